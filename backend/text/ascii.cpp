/*
 * Lowers and compares byte by byte through std::tolower, casting to unsigned char first so that
 * bytes above 127 are valid arguments.
 */
#include "text/ascii.h"

#include <algorithm>
#include <cctype>

namespace vellora::text {
namespace {

char lower(unsigned char c) {
  return static_cast<char>(std::tolower(c));
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return lower(c); });
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Ranges of different length are unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

}  // namespace vellora::text
