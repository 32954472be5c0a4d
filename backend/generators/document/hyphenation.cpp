#include "generators/document/hyphenation.h"

#include <hyphen.h>

#include <spdlog/spdlog.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "generators/document/whole_phrases.h"
#include "text/html_escape.h"

namespace vellora::generators {
namespace {

// Debian's hyphen-en-us dictionary (the patterns of TeX's US English hyphenation).
constexpr const char* kDictionaryPath = "/usr/share/hyphen/hyph_en_US.dic";
// Shorter words fit every narrow box of the packet on their own line.
constexpr std::size_t kShortestHyphenatedWord = 8;
// A token this long (a URL, an e-mail address, a code) may not fit a narrow box whatever it holds.
constexpr std::size_t kLongestUnmarkedToken = 20;
// English practice: at least two letters before a hyphen and three after it.
constexpr int kLettersBeforeHyphen = 2;
constexpr int kLettersAfterHyphen = 3;
// Room the library wants beyond the word in its result buffer.
constexpr std::size_t kHyphenBufferSlack = 5;
// A break opportunity that leaves no character in the text, unlike a soft hyphen.
constexpr std::string_view kBreakOpportunity = "<wbr>";

struct DictionaryFree {
  void operator()(HyphenDict* dictionary) const { hnj_hyphen_free(dictionary); }
};

class Dictionary {
 public:
  Dictionary() : dictionary_(hnj_hyphen_load(kDictionaryPath)) {
    if (!dictionary_) {
      spdlog::warn("No hyphenation dictionary at {}: long words in narrow boxes are not hyphenated",
                   kDictionaryPath);
    }
  }

  // Where a hyphen may follow a letter of `word` (lower-case ASCII letters): true at index i
  // means between word[i] and word[i + 1].
  std::vector<bool> points(const std::string& word) {
    std::vector<bool> result(word.size(), false);
    if (!dictionary_) return result;
    std::vector<char> hyphens(word.size() + kHyphenBufferSlack, '0');
    char** replacements = nullptr;
    int* positions = nullptr;
    int* cuts = nullptr;
    {
      // The library keeps no state between calls, but gives no word on sharing a dictionary.
      const std::lock_guard lock(mutex_);
      hnj_hyphen_hyphenate3(dictionary_.get(), word.c_str(), static_cast<int>(word.size()),
                            hyphens.data(), nullptr, &replacements, &positions, &cuts,
                            kLettersBeforeHyphen, kLettersAfterHyphen, kLettersBeforeHyphen,
                            kLettersAfterHyphen);
    }
    // Only non-standard hyphenation fills these, which the English patterns have none of.
    if (replacements != nullptr) {
      for (std::size_t i = 0; i < word.size(); ++i) std::free(replacements[i]);
      std::free(replacements);
    }
    std::free(positions);
    std::free(cuts);
    for (std::size_t i = 0; i + 1 < word.size(); ++i) result[i] = (hyphens[i] & 1) != 0;
    return result;
  }

 private:
  std::unique_ptr<HyphenDict, DictionaryFree> dictionary_;
  std::mutex mutex_;
};

Dictionary& dictionary() {
  static Dictionary instance;
  return instance;
}

bool is_ascii_letter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// One run of letters as HTML (letters need no escaping), with break opportunities at its
// hyphenation points when it is a long English word.
void append_letters(std::string& html, std::string_view letters) {
  if (letters.size() < kShortestHyphenatedWord) {
    html += letters;
    return;
  }
  std::string lower(letters);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::vector<bool> points = dictionary().points(lower);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    html += letters[i];
    if (points[i]) html += kBreakOpportunity;
  }
}

// The end of the character reference that starts at `at` in escaped text, or `at` + 1 for a
// lone "&".
std::size_t reference_end(std::string_view escaped, std::size_t at) {
  const std::size_t semicolon = escaped.find(';', at);
  const std::size_t space = escaped.find_first_of(" \t\n\r\f", at);
  return semicolon != std::string_view::npos && semicolon < space ? semicolon + 1 : at + 1;
}

// A token (a run of escaped text without white space) as HTML, and whether it is long: it holds
// an English word long enough to be hyphenated, or is long enough on its own (a URL, a code) to
// be at risk of not fitting a narrow box.
std::pair<std::string, bool> token_html(std::string_view token) {
  std::string html;
  bool long_word = false;
  std::size_t characters = 0;  // a character reference counts as the one character it stands for
  std::size_t at = 0;
  while (at < token.size()) {
    ++characters;
    if (token[at] == '&') {
      const std::size_t end = reference_end(token, at);
      html += token.substr(at, end - at);
      at = end;
      continue;
    }
    if (!is_ascii_letter(token[at])) {
      html += token[at];
      // A browser breaks after a typed hyphen or dash, not after a slash between two words.
      if (token[at] == '/' && at > 0 && is_ascii_letter(token[at - 1]) && at + 1 < token.size() &&
          is_ascii_letter(token[at + 1]))
        html += kBreakOpportunity;
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < token.size() && is_ascii_letter(token[end])) ++end;
    // A letter run glued to other letters (accented or of another script) is not an English
    // word: it stays whole.
    const bool glued = (at > 0 && static_cast<unsigned char>(token[at - 1]) >= 0x80) ||
                       (end < token.size() && static_cast<unsigned char>(token[end]) >= 0x80);
    const std::string_view letters = token.substr(at, end - at);
    characters += letters.size() - 1;
    if (glued) {
      html += letters;
    } else {
      long_word = long_word || letters.size() >= kShortestHyphenatedWord;
      append_letters(html, letters);
    }
    at = end;
  }
  return {std::move(html), long_word || characters >= kLongestUnmarkedToken};
}

// A phrase kept whole in its span, which keeps it on one line with the punctuation it carries.
void append_whole_phrase(std::string& html, std::string_view phrase) {
  html.append("<span class=\"").append(kDateClass).append("\">").append(phrase).append("</span>");
}

// Escaped text with each phrase kept whole in its span and each other token (run without white
// space) written by `write_token`.
template <typename WriteToken>
std::string with_tokens_written(std::string_view escaped, const WriteToken& write_token) {
  std::string html;
  html.reserve(escaped.size());
  std::size_t at = 0;
  while (at < escaped.size()) {
    const std::size_t phrase =
        is_white_space(escaped[at]) ? 0 : whole_phrase_length(escaped.substr(at));
    if (phrase > 0) {
      append_whole_phrase(html, escaped.substr(at, phrase));
      at += phrase;
      continue;
    }
    std::size_t end = at;
    const bool space = is_white_space(escaped[at]);
    while (end < escaped.size() && is_white_space(escaped[end]) == space) ++end;
    const std::string_view run = escaped.substr(at, end - at);
    if (space) {
      html += run;
    } else {
      write_token(html, run);
    }
    at = end;
  }
  return html;
}

}  // namespace

std::string hyphenated_html(std::string_view escaped) {
  return with_tokens_written(escaped, [](std::string& html, std::string_view token) {
    if (auto [marked, long_word] = token_html(token); long_word) {
      // The whole token, with the punctuation and hyphens it holds, is one piece: a line never
      // starts with the hyphen of a joined name.
      html += "<span class=\"" + std::string(kLongWordClass) + "\">" + marked + "</span>";
    } else {
      // A short token fits every box: it stays as typed, without break opportunities.
      html += token;
    }
  });
}

std::string html_with_hyphenation(std::string_view text) {
  return hyphenated_html(text::html_escape(text));
}

std::string html_with_whole_dates(std::string_view text) {
  return with_tokens_written(text::html_escape(text),
                             [](std::string& html, std::string_view token) { html += token; });
}

std::string html_with_whole_dates_and_line_breaks(std::string_view text) {
  return text::html_line_breaks(html_with_whole_dates(text));
}

}  // namespace vellora::generators
