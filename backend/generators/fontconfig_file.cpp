#include "generators/fontconfig_file.h"

#include <string>
#include <string_view>

#include "generators/private_temp_dir.h"

namespace vellora::generators {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSystemConfiguration = "/etc/fonts/fonts.conf";
constexpr std::string_view kFileName = "fonts.conf";
constexpr std::string_view kCacheFolderName = "fontconfig-cache";

std::string xml_escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

fs::path write_fontconfig_file(const fs::path& folder, const fs::path& fonts_dir) {
  // The first writable cache folder takes the new cache entries: ours comes first so that the
  // packet fonts' cache stays in the private folder and nothing is written elsewhere.
  const std::string contents =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <cachedir>" +
      xml_escaped((folder / kCacheFolderName).string()) +
      "</cachedir>\n"
      "  <include ignore_missing=\"yes\">" +
      std::string(kSystemConfiguration) +
      "</include>\n"
      "  <dir>" +
      xml_escaped(fs::absolute(fonts_dir).string()) +
      "</dir>\n"
      "</fontconfig>\n";
  fs::path path = folder / kFileName;
  write_private_file(path, contents);
  return path;
}

}  // namespace vellora::generators
