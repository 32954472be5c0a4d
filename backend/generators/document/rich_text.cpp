#include "generators/document/rich_text.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_set>

#include "common/environment.h"
#include "generators/document/hyphenation.h"
#include "text/ascii.h"
#include "text/html_escape.h"

// The sanitiser reads the fragment with its own HTML tokenizer (the tokenization rules of the
// HTML standard for the states that a fragment meets) so that every tag is seen in the order
// written: a tree builder would re-nest tags, move text out of tables and swallow stray end tags.
// Character references are decoded by gumbo, which knows the whole table of named references.
namespace vellora::generators {
namespace {

constexpr std::array<std::string_view, 18> kAllowedTags{
    "b",  "i",  "p",  "u",   "br",   "em",    "li",    "ol",    "td",
    "th", "tr", "ul", "div", "span", "table", "tbody", "thead", "strong"};
constexpr std::string_view kVoidAllowedTag = "br";
constexpr std::array<std::string_view, 2> kCellTags{"td", "th"};
constexpr std::array<std::string_view, 2> kCellSpanAttributes{"colspan", "rowspan"};
constexpr std::string_view kMarkedSectionClose = "]>";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

template <std::size_t N>
bool is_one_of(std::string_view value, const std::array<std::string_view, N>& members) {
  return std::find(members.begin(), members.end(), value) != members.end();
}

bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_tag_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f';
}
char ascii_lower_char(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// How the tokenizer reads the content of an element (the tree builder's switch of state).
enum class ContentMode { kMarkup, kEscapableRawText, kRawText, kScriptData, kPlainText };

ContentMode content_mode(std::string_view tag) {
  if (tag == "title" || tag == "textarea") return ContentMode::kEscapableRawText;
  if (tag == "style" || tag == "xmp" || tag == "iframe" || tag == "noembed" || tag == "noframes" ||
      tag == "noscript")
    return ContentMode::kRawText;
  if (tag == "script") return ContentMode::kScriptData;
  if (tag == "plaintext") return ContentMode::kPlainText;
  return ContentMode::kMarkup;
}

// The input stream as the tokenizer sees it: line breaks normalised to line feeds and every NUL
// character replaced.
std::string preprocess(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < html.size() && html[i + 1] == '\n') ++i;
    } else if (c == '\0') {
      out += kReplacementCharacter;
    } else {
      out += c;
    }
  }
  return out;
}

struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};
using ParsedDocument = std::unique_ptr<GumboOutput, GumboOutputDeleter>;

ParsedDocument parse_document(const std::string& document) {
  return ParsedDocument(
      gumbo_parse_with_options(&kGumboDefaultOptions, document.data(), document.size()));
}

const GumboNode* body_of(const GumboOutput& output) {
  const GumboVector& children = output.root->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY) return child;
  }
  return nullptr;
}

// `raw` with every `special` character written as `reference`, so that the parser reads it as
// plain content.
std::string with_references_for(std::string_view raw, char special, std::string_view reference) {
  std::string out;
  for (const char c : raw) {
    if (c == special) {
      out += reference;
    } else {
      out += c;
    }
  }
  return out;
}

// Text with its character references decoded as in element content. The text holds no markup:
// every "<" of it is handed to the parser as a reference.
std::string decode_text_references(std::string_view raw) {
  if (raw.find('&') == std::string_view::npos) return std::string(raw);
  const ParsedDocument output = parse_document("<body>" + with_references_for(raw, '<', "&lt;"));
  std::string decoded;
  if (const GumboNode* body = body_of(*output)) {
    const GumboVector& children = body->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children.data[i]);
      if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
        decoded += child->v.text.text;
    }
  }
  return decoded;
}

// An attribute value with its character references decoded as in an attribute.
std::string decode_attribute_references(std::string_view raw) {
  if (raw.find('&') == std::string_view::npos) return std::string(raw);
  const ParsedDocument output =
      parse_document("<body><p a=\"" + with_references_for(raw, '"', "&quot;") + "\">");
  const GumboNode* body = body_of(*output);
  if (body == nullptr || body->v.element.children.length == 0) return {};
  const auto* paragraph = static_cast<const GumboNode*>(body->v.element.children.data[0]);
  if (paragraph->type != GUMBO_NODE_ELEMENT || paragraph->v.element.attributes.length == 0)
    return {};
  return static_cast<const GumboAttribute*>(paragraph->v.element.attributes.data[0])->value;
}

bool is_ascii_digits(std::string_view value) {
  return !value.empty() &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Attribute {
  std::string name;
  std::string value;  // as written, references not yet decoded
};

struct Tag {
  std::string name;
  bool is_end = false;
  bool self_closing = false;
  std::vector<Attribute> attributes;
};

class Sanitizer {
 public:
  explicit Sanitizer(std::string_view html) : input_(preprocess(html)) {}

  std::vector<std::string> run() {
    while (position_ < input_.size()) {
      switch (mode_) {
        case ContentMode::kMarkup:
          read_markup();
          break;
        case ContentMode::kEscapableRawText:
        case ContentMode::kRawText:
          read_raw_text();
          break;
        case ContentMode::kScriptData:
          read_script_data();
          break;
        case ContentMode::kPlainText:
          write_text(input_.substr(position_), false);
          position_ = input_.size();
          break;
      }
    }
    return std::move(pieces_);
  }

 private:
  char at(std::size_t index) const { return index < input_.size() ? input_[index] : '\0'; }
  bool has(std::size_t index) const { return index < input_.size(); }

  bool starts_with_ignoring_case(std::size_t index, std::string_view word) const {
    return index + word.size() <= input_.size() &&
           text::equals_ignoring_ascii_case(std::string_view(input_).substr(index, word.size()),
                                            word);
  }

  void write_text(std::string_view raw, bool decode) {
    if (raw.empty()) return;
    std::string piece = text::html_escape(decode ? decode_text_references(raw) : raw);
    if (!piece.empty()) pieces_.push_back(std::move(piece));
  }

  // Data state: text up to a "<" that opens markup, then that markup.
  void read_markup() {
    std::size_t scan = position_;
    while (true) {
      const std::size_t open = input_.find('<', scan);
      if (open == std::string::npos) {
        write_text(std::string_view(input_).substr(position_), true);
        position_ = input_.size();
        return;
      }
      const char next = at(open + 1);
      const bool opens_markup =
          has(open + 1) && (is_ascii_alpha(next) || next == '!' || next == '/' || next == '?');
      // "</" at the very end is text.
      if (!opens_markup || (next == '/' && !has(open + 2))) {
        scan = open + 1;
        continue;
      }
      write_text(std::string_view(input_).substr(position_, open - position_), true);
      position_ = open;
      read_markup_at_open();
      return;
    }
  }

  void read_markup_at_open() {
    const std::size_t open = position_;
    const char next = at(open + 1);
    if (is_ascii_alpha(next)) {
      read_tag(open + 1, false);
    } else if (next == '/') {
      const char after = at(open + 2);
      if (is_ascii_alpha(after)) {
        read_tag(open + 2, true);
      } else if (after == '>') {
        position_ = open + 3;  // "</>" is dropped
      } else {
        skip_past_next(">", open + 2);  // a bogus comment
      }
    } else if (next == '?') {
      skip_past_next(">", open + 1);  // a processing instruction: a bogus comment
    } else {
      read_declaration(open);
    }
  }

  // Skips to just after the next `close` from `from`, or to the end.
  void skip_past_next(std::string_view close, std::size_t from) {
    const std::size_t found = input_.find(close, from);
    position_ = found == std::string::npos ? input_.size() : found + close.size();
  }

  // "<!": a comment, a marked section, or a declaration (a document type or a bogus comment).
  void read_declaration(std::size_t open) {
    // A marked section is dropped whole: a CDATA section up to "]]>", a conditional marker
    // such as "<![if !supportLists]>" (pasted word-processor markup) up to "]>".
    if (starts_with_ignoring_case(open + 2, "[CDATA[")) return skip_past_next("]]>", open + 2);
    if (input_.compare(open + 2, 1, "[") == 0) {
      if (const std::size_t close = next_marked_section_close(open + 3);
          close != std::string::npos) {
        position_ = close + kMarkedSectionClose.size();
        return;
      }
    }
    if (input_.compare(open + 2, 2, "--") == 0) return skip_comment(open);
    skip_past_next(">", open + 2);
  }

  // The first "]>" from `from`. Searches only move forward, so the answer is kept: a run of
  // "<![" that no "]>" closes is then read in one pass.
  std::size_t next_marked_section_close(std::size_t from) {
    if (!marked_section_close_searched_ ||
        (marked_section_close_ != std::string::npos && marked_section_close_ < from)) {
      marked_section_close_ = input_.find(kMarkedSectionClose, from);
      marked_section_close_searched_ = true;
    }
    return marked_section_close_;
  }

  // A comment ends at the first "-->" (which may share the dashes of "<!--", as in "<!-->" and
  // "<!--->") or "--!>" after the opening, or at the end of the input. One forward scan over
  // its dashes finds whichever comes first.
  void skip_comment(std::size_t open) {
    const std::size_t content = open + 4;
    for (std::size_t dashes = input_.find("--", open + 2); dashes != std::string::npos;
         dashes = input_.find("--", dashes + 1)) {
      if (at(dashes + 2) == '>') {
        position_ = dashes + 3;
        return;
      }
      if (dashes >= content && at(dashes + 2) == '!' && at(dashes + 3) == '>') {
        position_ = dashes + 4;
        return;
      }
    }
    position_ = input_.size();
  }

  // The tag whose name starts at `name_start`; a tag cut off by the end of the input is dropped.
  void read_tag(std::size_t name_start, bool is_end) {
    enum class State {
      kName,
      kBeforeAttributeName,
      kAttributeName,
      kAfterAttributeName,
      kBeforeAttributeValue,
      kValueDoubleQuoted,
      kValueSingleQuoted,
      kValueUnquoted,
      kAfterValueQuoted,
      kSelfClosing,
    };
    Tag tag;
    tag.is_end = is_end;
    Attribute attribute;
    bool in_attribute = false;
    bool attribute_is_duplicate = false;
    const auto start_attribute = [&] {
      attribute = Attribute{};
      in_attribute = true;
      attribute_is_duplicate = false;
    };
    // The first of several attributes with one name counts; a set keeps long tags linear.
    std::unordered_set<std::string> names_seen;
    const auto end_attribute_name = [&] {
      attribute_is_duplicate = !names_seen.insert(attribute.name).second;
    };
    const auto finish_attribute = [&] {
      if (in_attribute && !attribute_is_duplicate) tag.attributes.push_back(std::move(attribute));
      in_attribute = false;
    };
    // The ">" at `close` ends the tag.
    const auto finish_tag = [&](std::size_t close) {
      finish_attribute();
      position_ = close + 1;
      emit(tag);
    };

    State state = State::kName;
    std::size_t i = name_start;
    while (i < input_.size()) {
      const char c = input_[i];
      switch (state) {
        case State::kName:
          if (is_tag_space(c)) {
            state = State::kBeforeAttributeName;
          } else if (c == '/') {
            state = State::kSelfClosing;
          } else if (c == '>') {
            return finish_tag(i);
          } else {
            tag.name += ascii_lower_char(c);
          }
          ++i;
          break;
        case State::kBeforeAttributeName:
          if (is_tag_space(c)) {
            ++i;
          } else if (c == '/' || c == '>') {
            state = State::kAfterAttributeName;
          } else {
            start_attribute();
            if (c == '=') {
              attribute.name += c;
              ++i;
            }
            state = State::kAttributeName;
          }
          break;
        case State::kAttributeName:
          if (is_tag_space(c) || c == '/' || c == '>') {
            end_attribute_name();
            state = State::kAfterAttributeName;
          } else if (c == '=') {
            end_attribute_name();
            state = State::kBeforeAttributeValue;
            ++i;
          } else {
            attribute.name += ascii_lower_char(c);
            ++i;
          }
          break;
        case State::kAfterAttributeName:
          if (is_tag_space(c)) {
            ++i;
          } else if (c == '/') {
            finish_attribute();
            state = State::kSelfClosing;
            ++i;
          } else if (c == '=') {
            state = State::kBeforeAttributeValue;
            ++i;
          } else if (c == '>') {
            return finish_tag(i);
          } else {
            finish_attribute();
            start_attribute();
            state = State::kAttributeName;
          }
          break;
        case State::kBeforeAttributeValue:
          if (is_tag_space(c)) {
            ++i;
          } else if (c == '"') {
            state = State::kValueDoubleQuoted;
            ++i;
          } else if (c == '\'') {
            state = State::kValueSingleQuoted;
            ++i;
          } else if (c == '>') {
            return finish_tag(i);
          } else {
            state = State::kValueUnquoted;
          }
          break;
        case State::kValueDoubleQuoted:
        case State::kValueSingleQuoted:
          if (c == (state == State::kValueDoubleQuoted ? '"' : '\'')) {
            finish_attribute();
            state = State::kAfterValueQuoted;
          } else {
            attribute.value += c;
          }
          ++i;
          break;
        case State::kValueUnquoted:
          if (is_tag_space(c)) {
            finish_attribute();
            state = State::kBeforeAttributeName;
            ++i;
          } else if (c == '>') {
            return finish_tag(i);
          } else {
            attribute.value += c;
            ++i;
          }
          break;
        case State::kAfterValueQuoted:
          if (is_tag_space(c)) {
            state = State::kBeforeAttributeName;
            ++i;
          } else if (c == '/') {
            state = State::kSelfClosing;
            ++i;
          } else if (c == '>') {
            return finish_tag(i);
          } else {
            state = State::kBeforeAttributeName;
          }
          break;
        case State::kSelfClosing:
          if (c == '>') {
            tag.self_closing = true;
            return finish_tag(i);
          }
          state = State::kBeforeAttributeName;
          break;
      }
    }
    position_ = input_.size();
  }

  // The content of a title, textarea or raw-text element, up to its own end tag.
  void read_raw_text() {
    const std::size_t end = find_end_tag(position_);
    write_text(std::string_view(input_).substr(position_, end - position_),
               mode_ == ContentMode::kEscapableRawText);
    position_ = end;
    if (end < input_.size()) {
      mode_ = ContentMode::kMarkup;
      read_tag(end + 2, true);
    }
  }

  // Whether an end tag of the open raw-text element begins at `index`.
  bool is_own_end_tag_at(std::size_t index) const {
    if (at(index) != '<' || at(index + 1) != '/' ||
        !starts_with_ignoring_case(index + 2, raw_text_tag_))
      return false;
    const std::size_t after = index + 2 + raw_text_tag_.size();
    return has(after) && (is_tag_space(at(after)) || at(after) == '/' || at(after) == '>');
  }

  std::size_t find_end_tag(std::size_t from) const {
    for (std::size_t open = input_.find('<', from); open != std::string::npos;
         open = input_.find('<', open + 1)) {
      if (is_own_end_tag_at(open)) return open;
    }
    return input_.size();
  }

  // The letters from `index` lower-cased, and the position after them.
  std::pair<std::string, std::size_t> letters_at(std::size_t index) const {
    std::string word;
    while (has(index) && is_ascii_alpha(at(index))) word += ascii_lower_char(at(index++));
    return {word, index};
  }

  bool is_script_delimiter(std::size_t index) const {
    return has(index) && (is_tag_space(at(index)) || at(index) == '/' || at(index) == '>');
  }

  // The script's content ends at its end tag, except inside "<!--" ... "-->" where a nested
  // "<script>" shields the next "</script>" (the script data escape states).
  std::size_t find_script_end(std::size_t from) const {
    enum class State {
      kData,
      kEscaped,
      kEscapedDash,
      kEscapedDashDash,
      kDouble,
      kDoubleDash,
      kDoubleDashDash
    };
    State state = State::kData;
    std::size_t i = from;
    while (i < input_.size()) {
      const char c = input_[i];
      switch (state) {
        case State::kData:
          if (c == '<' && is_own_end_tag_at(i)) return i;
          if (input_.compare(i, 4, "<!--") == 0) {
            state = State::kEscapedDashDash;
            i += 4;
          } else {
            ++i;
          }
          break;
        case State::kEscaped:
        case State::kEscapedDash:
        case State::kEscapedDashDash:
          if (c == '-') {
            state = state == State::kEscaped ? State::kEscapedDash : State::kEscapedDashDash;
            ++i;
          } else if (c == '<') {
            if (is_own_end_tag_at(i)) return i;
            state = State::kEscaped;
            const auto [word, after] = letters_at(i + 1);
            if (word.empty()) {
              ++i;
            } else if (word == "script" && is_script_delimiter(after)) {
              state = State::kDouble;
              i = after + 1;
            } else {
              i = after;
            }
          } else {
            if (c == '>' && state == State::kEscapedDashDash) {
              state = State::kData;
            } else {
              state = State::kEscaped;
            }
            ++i;
          }
          break;
        case State::kDouble:
        case State::kDoubleDash:
        case State::kDoubleDashDash:
          if (c == '-') {
            state = state == State::kDouble ? State::kDoubleDash : State::kDoubleDashDash;
            ++i;
          } else if (c == '<') {
            state = State::kDouble;
            if (at(i + 1) == '/') {
              const auto [word, after] = letters_at(i + 2);
              if (word == "script" && is_script_delimiter(after)) {
                state = State::kEscaped;
                i = after + 1;
              } else {
                i = after;
              }
            } else {
              ++i;
            }
          } else {
            if (c == '>' && state == State::kDoubleDashDash) {
              state = State::kData;
            } else {
              state = State::kDouble;
            }
            ++i;
          }
          break;
      }
    }
    return input_.size();
  }

  void read_script_data() {
    const std::size_t end = find_script_end(position_);
    write_text(std::string_view(input_).substr(position_, end - position_), false);
    position_ = end;
    if (end < input_.size()) {
      mode_ = ContentMode::kMarkup;
      read_tag(end + 2, true);
    }
  }

  void emit(const Tag& tag) {
    const bool allowed = is_one_of(tag.name, kAllowedTags);
    if (tag.is_end) {
      if (allowed && tag.name != kVoidAllowedTag) pieces_.push_back("</" + tag.name + ">");
      return;
    }
    if (allowed) {
      std::string piece = "<" + tag.name;
      if (is_one_of(tag.name, kCellTags)) {
        for (const Attribute& attribute : tag.attributes) {
          if (!is_one_of(attribute.name, kCellSpanAttributes)) continue;
          const std::string value = decode_attribute_references(attribute.value);
          if (is_ascii_digits(value))
            piece += " " + attribute.name + "=\"" + text::html_escape(value) + "\"";
        }
      }
      pieces_.push_back(piece + ">");
      if (tag.self_closing && tag.name != kVoidAllowedTag) pieces_.push_back("</" + tag.name + ">");
    }
    const ContentMode mode = content_mode(tag.name);
    if (mode != ContentMode::kMarkup) {
      mode_ = mode;
      raw_text_tag_ = tag.name;
    }
  }

  const std::string input_;
  std::size_t position_ = 0;
  ContentMode mode_ = ContentMode::kMarkup;
  std::string raw_text_tag_;
  std::vector<std::string> pieces_;
  bool marked_section_close_searched_ = false;
  std::size_t marked_section_close_ = std::string::npos;
};

}  // namespace

std::vector<std::string> sanitize_rich_text(std::string_view html) {
  return Sanitizer(html).run();
}

std::string _rich_text_html(std::string_view html, std::string_view plain_fallback) {
  if (!trim_white_space(html).empty()) {
    std::string joined;
    // Text pieces (never starting with "<": it is escaped) get their long words marked.
    for (const std::string& piece : sanitize_rich_text(html))
      joined += piece.starts_with('<') ? piece : hyphenated_html(piece);
    const std::string sanitized = trim_white_space(joined);
    if (!sanitized.empty()) return "<div class=\"rich-text\">" + sanitized + "</div>";
  }
  if (!trim_white_space(plain_fallback).empty()) return _preserved_text_html(plain_fallback);
  return "";
}

std::string _preserved_text_html(std::string_view text) {
  return "<p class=\"preserve-format\">" + html_with_whole_dates(text) + "</p>";
}

std::string _accommodation_area_label(const schemas::AccommodationDraft& accommodation) {
  constexpr std::string_view kOtherArea = "Other";
  constexpr std::string_view kDefaultArea = "Instructional";
  if (accommodation.content_area == kOtherArea) {
    std::string custom = trim_white_space(accommodation.custom_content_area);
    return custom.empty() ? std::string(kOtherArea) : custom;
  }
  std::string area = trim_white_space(accommodation.content_area);
  return area.empty() ? std::string(kDefaultArea) : area;
}

}  // namespace vellora::generators
