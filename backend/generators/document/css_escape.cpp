#include "generators/document/css_escape.h"

#include <fmt/format.h>

namespace vellora::generators {
namespace {

constexpr std::string_view kEndingCharacters = ";{}\"'\\\n\r\f<*";

}  // namespace

std::string css_escape(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (const char character : value) {
    if (kEndingCharacters.find(character) == std::string_view::npos) {
      escaped += character;
    } else {
      // The space ends the escape, so a hexadecimal digit after it stays a character of its own.
      escaped += fmt::format("\\{:x} ", static_cast<unsigned char>(character));
    }
  }
  return escaped;
}

}  // namespace vellora::generators
