#include "generators/hyphenation.h"

#include <hyphen.h>

#include <spdlog/spdlog.h>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "text/html_escape.h"

namespace vellora::generators {
namespace {

// Debian's hyphen-en-us dictionary (the patterns of TeX's US English hyphenation).
constexpr const char* kDictionaryPath = "/usr/share/hyphen/hyph_en_US.dic";
// Shorter words fit every narrow box of the packet on their own line.
constexpr std::size_t kShortestHyphenatedWord = 8;
// English practice: at least two letters before a hyphen and three after it.
constexpr int kLettersBeforeHyphen = 2;
constexpr int kLettersAfterHyphen = 3;
// Room the library wants beyond the word in its result buffer.
constexpr std::size_t kHyphenBufferSlack = 5;
constexpr std::string_view kSoftHyphen = "&shy;";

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

// The custom property in which the page names the width of its printed line; a page without it
// keeps every soft hyphen, since its printed boxes cannot be measured.
constexpr std::string_view kPrintedLineWidthProperty = "--printed-line-width";

// Words whose text lies on one line lose their soft hyphens; one that then no longer fits (a
// table's columns follow their widest words) gets them back.
constexpr std::string_view kRemovalScriptTemplate = R"js(
(() => {
  const softHyphen = "\u00AD";
  const root = document.documentElement;
  const printed = getComputedStyle(root).getPropertyValue("@WIDTH@").trim();
  if (!printed) return 0;
  const width = root.style.width;
  root.style.width = printed;
  const lines = (node) => {
    const range = document.createRange();
    range.selectNodeContents(node);
    return new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top))).size;
  };
  const whole = [];
  for (const word of document.querySelectorAll(".@CLASS@")) {
    const node = word.firstChild;
    if (word.childNodes.length !== 1 || node.nodeType !== Node.TEXT_NODE) continue;
    if (node.data.includes(softHyphen) && lines(node) === 1) whole.push([node, node.data]);
  }
  for (const [node] of whole) node.data = node.data.replaceAll(softHyphen, "");
  let kept = 0;
  for (const [node, hyphenated] of whole) {
    if (lines(node) === 1) ++kept;
    else node.data = hyphenated;
  }
  root.style.width = width;
  return kept;
})())js";

std::string removal_script() {
  std::string script(kRemovalScriptTemplate);
  const auto fill = [&](std::string_view mark, std::string_view value) {
    script.replace(script.find(mark), mark.size(), value);
  };
  fill("@WIDTH@", kPrintedLineWidthProperty);
  fill("@CLASS@", kLongWordClass);
  return script;
}

}  // namespace

std::string_view unbroken_word_hyphens_removal_script() {
  static const std::string script = removal_script();
  return script;
}

std::string html_with_hyphenation(std::string_view text) {
  std::string html;
  html.reserve(text.size());
  std::size_t plain_from = 0;  // start of the text not yet written
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_ascii_letter(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && is_ascii_letter(text[end])) ++end;
    // A letter run glued to other letters (accented or of another script) is not an English
    // word: it stays whole.
    const bool glued = (at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0x80) ||
                       (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80);
    const std::string_view word = text.substr(at, end - at);
    if (!glued && word.size() >= kShortestHyphenatedWord) {
      html += text::html_escape(text.substr(plain_from, at - plain_from));
      std::string lower(word);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::vector<bool> points = dictionary().points(lower);
      html += "<span class=\"" + std::string(kLongWordClass) + "\">";
      for (std::size_t i = 0; i < word.size(); ++i) {
        html += word[i];
        if (points[i]) html += kSoftHyphen;
      }
      html += "</span>";
      plain_from = end;
    }
    at = end;
  }
  html += text::html_escape(text.substr(plain_from));
  return html;
}

}  // namespace vellora::generators
