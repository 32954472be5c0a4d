#pragma once
// Reading rendered PDFs in tests through the poppler command-line tools.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vellora::test_support {

// Output of a poppler tool ("pdfinfo", "pdffonts", "pdftotext", "pdfimages -list") run on a PDF
// whose path is one of the test's own temporary ones.
inline std::string run_pdf_tool(const std::string& tool, const std::filesystem::path& pdf) {
  const std::string to_stdout = tool == "pdftotext" || tool.starts_with("pdftotext ") ? " -" : "";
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

// One row of `pdfimages -list`: an image drawn in the PDF, with its drawn resolution.
struct DrawnImage {
  std::string page;
  std::string width;
  std::string height;
  double x_ppi = 0;
  double y_ppi = 0;
  std::string line;
};

inline std::vector<DrawnImage> drawn_images(const std::filesystem::path& pdf) {
  std::istringstream lines(run_pdf_tool("pdfimages -list", pdf));
  std::vector<DrawnImage> images;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    DrawnImage image;
    std::string number, type, colour, components, bits, encoding, interp, object, id;
    if (!(fields >> image.page >> number >> type >> image.width >> image.height >> colour >>
          components >> bits >> encoding >> interp >> object >> id >> image.x_ppi >> image.y_ppi))
      continue;  // the heading lines
    image.line = line;
    images.push_back(std::move(image));
  }
  return images;
}

struct WordBox {
  std::string text;
  double x_min, y_min, x_max, y_max;  // points from the sheet's top-left corner
};

struct PageWords {
  double width, height;  // points
  std::vector<WordBox> words;
};

// Every word of every sheet with its bounding box, from poppler's bounding-box output.
inline std::vector<PageWords> word_boxes(const std::filesystem::path& pdf) {
  const std::string html = run_pdf_tool("pdftotext -bbox", pdf);
  static const std::regex item(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<PageWords> pages;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator();
       ++it) {
    const std::smatch& match = *it;
    if (match[1].matched) {
      pages.push_back({std::stod(match[1]), std::stod(match[2]), {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back({match[7], std::stod(match[3]), std::stod(match[4]),
                                    std::stod(match[5]), std::stod(match[6])});
    }
  }
  return pages;
}

// The lines of every sheet in reading order, each its words joined by single spaces, from
// poppler's layout output (words as it writes them, XML references undecoded).
inline std::vector<std::vector<std::string>> text_lines(const std::filesystem::path& pdf) {
  const std::string html = run_pdf_tool("pdftotext -bbox-layout", pdf);
  static const std::regex item(R"re(<page |<line |<word [^>]*>([^<]*)</word>)re");
  std::vector<std::vector<std::string>> pages;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator();
       ++it) {
    const std::smatch& match = *it;
    if (match[1].matched) {
      if (pages.empty() || pages.back().empty()) continue;
      std::string& line = pages.back().back();
      line += (line.empty() ? "" : " ") + match[1].str();
    } else if (match.str() == "<page ") {
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().emplace_back();
    }
  }
  return pages;
}

// One sheet of a PDF as an RGB picture.
struct PageImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel

  std::uint32_t pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[at]} << 16) | (std::uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
  }
};

// Reads one binary PPM picture; an empty picture when it is not one.
inline PageImage read_ppm(const std::filesystem::path& file) {
  std::ifstream ppm(file, std::ios::binary);
  std::string magic;
  int max_value = 0;
  PageImage image;
  ppm >> magic >> image.width >> image.height >> max_value;
  ppm.get();  // the one white-space byte before the samples
  if (magic != "P6" || max_value != 255) return {};
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  ppm.read(reinterpret_cast<char*>(image.rgb.data()),
           static_cast<std::streamsize>(image.rgb.size()));
  return image;
}

// A part of every sheet, in pixels at the pictures' resolution from the sheet's top-left corner.
struct SheetCrop {
  int x = 0, y = 0, width = 0, height = 0;
};

// Every sheet of a PDF at `dpi`, in order, from one pdftoppm run whose pictures are written
// beside the PDF; with a crop, only that part of each sheet.
inline std::vector<PageImage> page_images(const std::filesystem::path& pdf, int dpi,
                                          const SheetCrop* crop = nullptr) {
  const std::filesystem::path prefix = pdf.parent_path() / (pdf.stem().string() + "-sheet");
  const std::string cropping =
      crop == nullptr
          ? ""
          : " -x " + std::to_string(crop->x) + " -y " + std::to_string(crop->y) + " -W " +
                std::to_string(crop->width) + " -H " + std::to_string(crop->height);
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + cropping + " '" +
                              pdf.string() + "' '" + prefix.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  pipe.reset();  // waits for pdftoppm to end
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(pdf.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix.filename().string() + "-") && entry.path().extension() == ".ppm")
      files.push_back(entry.path());
  }
  // pdftoppm pads the sheet numbers to one width, so the names sort in sheet order.
  std::sort(files.begin(), files.end());
  std::vector<PageImage> images;
  for (const auto& file : files) images.push_back(read_ppm(file));
  return images;
}

// A part of one sheet (counted from 1) of a PDF at `dpi`: `width` x `height` pixels from (`x`,
// `y`) of the sheet's picture, from one pdftoppm run whose picture is written beside the PDF.
inline PageImage page_region_image(const std::filesystem::path& pdf, int sheet, int dpi, int x,
                                   int y, int width, int height) {
  const std::filesystem::path prefix = pdf.parent_path() / (pdf.stem().string() + "-region");
  const std::string command = "pdftoppm -singlefile -f " + std::to_string(sheet) + " -l " +
                              std::to_string(sheet) + " -r " + std::to_string(dpi) + " -x " +
                              std::to_string(x) + " -y " + std::to_string(y) + " -W " +
                              std::to_string(width) + " -H " + std::to_string(height) + " '" +
                              pdf.string() + "' '" + prefix.string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  pipe.reset();  // waits for pdftoppm to end
  return read_ppm(prefix.string() + ".ppm");
}

}  // namespace vellora::test_support
