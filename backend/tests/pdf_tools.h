#pragma once
// Reading rendered PDFs in tests through the poppler command-line tools.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vellora::test_support {

// Output of a poppler tool ("pdfinfo", "pdffonts", "pdftotext", "pdfimages -list") run on a PDF
// whose path is one of the test's own temporary ones.
inline std::string run_pdf_tool(const std::string& tool, const std::filesystem::path& pdf) {
  const std::string to_stdout = tool == "pdftotext" ? " -" : "";
  const std::string command = tool + " '" + pdf.string() + "'" + to_stdout + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    output.append(buffer.data(), got);
  }
  return output;
}

// Widths x heights of the images embedded in a PDF, as "40x30".
inline std::vector<std::string> image_sizes(const std::filesystem::path& pdf) {
  std::istringstream lines(run_pdf_tool("pdfimages -list", pdf));
  std::vector<std::string> sizes;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, number, type, width, height;
    if (fields >> page >> number >> type >> width >> height && type == "image") {
      sizes.push_back(width + "x" + height);
    }
  }
  return sizes;
}

}  // namespace vellora::test_support
