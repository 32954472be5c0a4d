/*
 * Proves that the packaged renderer works end to end. It checks that the bundled test font is
 * present, writes a small PNG into the temp folder, renders an HTML page that uses the font, a CSS
 * gradient, inline SVG and that image, and keeps the resulting PDF in the cache folder. The font
 * check runs first, so a missing font fails before anything is written.
 */
#include "self_test.h"

#include "common/file_writes.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "generators/document/base64.h"
#include "generators/engine/file_url.h"
#include "generators/engine/pdf_renderer.h"

namespace vellora {
namespace fs = std::filesystem;

namespace {

// 1 x 1 pixel, 8-bit greyscale with alpha, 68 bytes.
constexpr std::string_view kTestImagePng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR4nGNo+A8AAgIBgG5WixMAAAAASUVORK5CYII=";
// Every PDF file begins with this header, and its presence is the only check made on the
// renderer's output.
constexpr std::string_view kPdfSignature = "%PDF";

// The font and the image are referenced by file URLs built from their paths, so the page does not
// depend on the base URL to find them.
std::string self_test_page(const fs::path& font, const fs::path& image) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>\n"
         "@font-face { font-family: \"VelloraTest\"; src: url(\"" +
         generators::file_url_from_path(font) +
         "\") format(\"truetype\"); }\n"
         "body { font-family: \"VelloraTest\", sans-serif; }\n"
         ".gradient { width: 120px; height: 40px;"
         " background: linear-gradient(135deg, #17345f, #2bb5c4); }\n"
         "</style></head><body>\n"
         "<h1>RiVu Vellora</h1>\n"
         "<div class=\"gradient\"></div>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"40\">"
         "<circle cx=\"20\" cy=\"20\" r=\"18\" fill=\"#e56b2f\"/></svg>\n"
         "<img src=\"" +
         generators::file_url_from_path(image) +
         "\" width=\"16\" height=\"16\" alt=\"\">\n"
         "</body></html>\n";
}

}  // namespace

fs::path run_self_test(const SelfTestPaths& paths) {
  const fs::path font = paths.builtin_assets_dir / "fonts" / "VelloraTest.ttf";
  std::error_code error;
  // The error_code overload does not throw, so a failed status query also counts as a missing
  // font.
  if (!fs::is_regular_file(font, error)) {
    throw std::runtime_error("Packaged custom font is missing: " + font.string());
  }

  const fs::path image = paths.temp_dir / "sidecar-self-test.png";
  write_file_atomically(image, generators::decode_base64(kTestImagePng).value());

  generators::PdfRenderRequest request;
  request.html = self_test_page(font, image);
  request.base_url = paths.resource_dir.string();
  // Both files are named by this code, not by the page's author.
  request.extra_allowed_paths = {font, image};
  const std::string pdf = generators::render_pdf(request);
  if (!pdf.starts_with(kPdfSignature)) {
    throw std::runtime_error("Packaged PDF renderer did not produce a PDF.");
  }

  fs::path output = paths.cache_dir / "sidecar-self-test.pdf";
  write_file_atomically(output, pdf);
  return output;
}

}  // namespace vellora
