// The shared UTF-8 reading: what counts as one character, what is refused, and the case
// folding and code-point lists built on it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/unicode_case.h"
#include "text/utf8.h"

namespace vellora::text {
namespace {

TEST(Utf8, CountsCharactersAndRefusesWhatIsNotUtf8) {
  struct Case {
    std::string text;
    std::optional<std::size_t> count;
  };
  const Case cases[] = {
      {"", 0},
      {"plain ascii text, longer than one word", 38},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3},  // é € 😀
      {"\xF4\x8F\xBF\xBF", 1},                      // U+10FFFF
      {"\xC0\x80", std::nullopt},                   // overlong NUL
      {"\xE0\x80\xAF", std::nullopt},               // overlong "/"
      {"\xED\xA0\x80", std::nullopt},               // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},           // past U+10FFFF
      {"ok\xE2\x82", std::nullopt},                 // cut short
      {"\x80", std::nullopt},                       // a stray continuation byte
      {"\xFF", std::nullopt},
  };
  for (const auto& [text, count] : cases) {
    EXPECT_EQ(count_code_points(text), count) << text;
  }
}

TEST(Utf8, CodePointListsRoundTripAndKeepStrayBytes) {
  const std::string text = "A\xC3\xA9\xF0\x9F\x98\x80";
  EXPECT_EQ(code_points_of(text), (std::u32string{U'A', U'\u00E9', U'\U0001F600'}));
  EXPECT_EQ(utf8_of(code_points_of(text)), text);
  EXPECT_EQ(code_points_of("a\x80"), (std::u32string{U'a', char32_t{0x80}}));
  EXPECT_EQ(truncate_code_points(text, 2), "A\xC3\xA9");
}

TEST(UnicodeCase, LowersEveryScriptAndKeepsBytesThatAreNotUtf8) {
  EXPECT_EQ(lower_case("\xC3\x89LODIE"), "\xC3\xA9lodie");                        // ÉLODIE
  EXPECT_EQ(lower_case("\xCE\xA3\xCE\x9F\xCE\xA6"), "\xCF\x83\xCE\xBF\xCF\x86");  // ΣΟΦ
  EXPECT_EQ(lower_case("AB\xFF\xC0\x80"), "ab\xFF\xC0\x80");
  EXPECT_TRUE(is_letter_or_digit(U'\u00E9'));
  EXPECT_FALSE(is_letter_or_digit(U'-'));
}

}  // namespace
}  // namespace vellora::text
