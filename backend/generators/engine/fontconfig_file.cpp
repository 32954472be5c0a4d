#include "generators/engine/fontconfig_file.h"

#include <array>
#include <string>
#include <string_view>

#include "generators/engine/private_temp_dir.h"

namespace vellora::generators {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSystemConfiguration = "/etc/fonts/fonts.conf";
constexpr std::string_view kFileName = "fonts.conf";
constexpr std::string_view kCacheFolderName = "fontconfig-cache";

// Families the packet stylesheet names that this system does not have, each drawn by the packet
// font of its design: Noto Serif for Georgia (a serif of the same large-eyed, screen-born kind),
// Open Sans for Segoe UI (its designer's own open sibling). Both hold the Vietnamese and other
// Latin letters that Poppins and the system's metric stand-ins lack, so such letters print in
// the template's serif, or fall back from Poppins to a matching sans, never to a system font of
// another kind inside a word.
struct FamilyStandIn {
  std::string_view family;
  std::string_view stand_in;
};
constexpr std::array<FamilyStandIn, 2> kFamilyStandIns{{
    {"Georgia", "Noto Serif"},
    {"Segoe UI", "Open Sans"},
}};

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

// Binding "same" makes the stand-in count as the family itself, so the browser takes it for that
// name instead of moving on to the next family of the list. It is preferred even where the
// family is installed: every machine prints a packet in the same fonts.
std::string family_stand_ins() {
  std::string aliases;
  for (const FamilyStandIn& entry : kFamilyStandIns) {
    aliases += "  <alias binding=\"same\"><family>" + xml_escaped(entry.family) +
               "</family><prefer><family>" + xml_escaped(entry.stand_in) +
               "</family></prefer></alias>\n";
  }
  return aliases;
}

}  // namespace

fs::path write_fontconfig_file(const OpenFolder& folder, const fs::path& fonts_dir) {
  // The first writable cache folder takes the new cache entries: ours comes first so that the
  // packet fonts' cache stays in the private folder and nothing is written elsewhere.
  const std::string contents =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n"
      "  <cachedir>" +
      xml_escaped((folder.through_descriptor() / kCacheFolderName).string()) +
      "</cachedir>\n"
      "  <include ignore_missing=\"yes\">" +
      std::string(kSystemConfiguration) +
      "</include>\n"
      "  <dir>" +
      xml_escaped(fs::absolute(fonts_dir).string()) + "</dir>\n" + family_stand_ins() +
      "</fontconfig>\n";
  return write_private_file(folder, std::string(kFileName), contents);
}

}  // namespace vellora::generators
