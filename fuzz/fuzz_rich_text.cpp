// User rich text through the packet sanitiser. Whatever the input, every piece of the output is
// either text with no markup characters or one tag of the allow-list, whose only attributes are
// the cell spans with digits for values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "dictionary_flag.h"
#include "generators/document/rich_text.h"

namespace {

constexpr std::array<std::string_view, 18> kAllowedTags{
    "b",  "i",  "p",  "u",   "br",   "em",    "li",    "ol",    "td",
    "th", "tr", "ul", "div", "span", "table", "tbody", "thead", "strong"};

bool is_allowed_piece(const std::string& piece) {
  if (piece.find_first_of("<>\"'") == std::string::npos) return !piece.empty();
  static const std::unordered_set<std::string> kPlainTags = [] {
    std::unordered_set<std::string> tags;
    for (const std::string_view name : kAllowedTags) {
      tags.insert("<" + std::string(name) + ">");
      if (name != "br") tags.insert("</" + std::string(name) + ">");
    }
    return tags;
  }();
  if (kPlainTags.contains(piece)) return true;
  // Only the cells keep attributes; the expression is kept for them, as it is slow.
  static const std::regex kCellWithSpans("<t[dh]( (colspan|rowspan)=\"[0-9]+\")+>");
  return std::regex_match(piece, kCellWithSpans);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vellora::fuzz::use_dictionary(argc, argv, "html.dict");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  for (const std::string& piece : vellora::generators::sanitize_rich_text(html)) {
    if (!is_allowed_piece(piece)) {
      std::fprintf(stderr, "the sanitiser let through: %s\n", piece.c_str());
      std::abort();
    }
  }
  vellora::generators::_rich_text_html(html);
  return 0;
}
