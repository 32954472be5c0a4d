/*
 * Measures the first user-perceived character of UTF-8 text with ICU's character break iterator,
 * opened over the bytes through a UText; deleters close both on every return. Where ICU cannot be
 * used, the first code point's length is given instead, or one byte when that is not valid UTF-8.
 */
#include "text/graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <limits>
#include <memory>

#include "text/utf8.h"

namespace vellora::text {
namespace {

struct TextClose {
  void operator()(UText* text) const { utext_close(text); }
};
struct BreakIteratorClose {
  void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// The first code point's length, where the break rules cannot be run.
std::size_t first_code_point_length(std::string_view text) {
  const auto first = decode_code_point(text, 0);
  return first ? first->length : 1;
}

}  // namespace

std::size_t first_grapheme_length(std::string_view text) {
  if (text.empty()) return 0;
  // ICU break offsets are 32-bit, so longer text cannot be measured by it.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return first_code_point_length(text);
  }
  UErrorCode status = U_ZERO_ERROR;
  // A UTF-8 text's native indexes are byte offsets.
  const std::unique_ptr<UText, TextClose> utf8(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
  const std::unique_ptr<UBreakIterator, BreakIteratorClose> characters(
      ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  if (U_FAILURE(status)) return first_code_point_length(text);
  ubrk_setUText(characters.get(), utf8.get(), &status);
  // The first boundary after offset 0 is the byte length of the first cluster.
  const int32_t end = ubrk_following(characters.get(), 0);
  if (U_FAILURE(status) || end == UBRK_DONE || end <= 0) return first_code_point_length(text);
  return static_cast<std::size_t>(end);
}

}  // namespace vellora::text
