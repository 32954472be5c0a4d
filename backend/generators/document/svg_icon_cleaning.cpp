/*
 * Turns an icon's SVG text into a self-contained image of one colour by plain text edits, without
 * parsing the XML. clean_svg_icon first cuts XML declarations, doctypes and script elements with
 * remove_spans. It then strips namespace, width/height and paint attributes with
 * remove_attributes. Finally insert_root_colouring puts colour attributes, a namespace and a style
 * element on the first real `<svg>` start tag. The order matters: a double-quoted xmlns is removed
 * before the root one is inserted, so that attribute does not appear twice.
 */
#include "generators/document/svg_icon_cleaning.h"

#include <array>
#include <regex>

#include "common/environment.h"
#include "text/ascii.h"
#include "text/html_escape.h"

namespace vellora::generators {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
// Shapes of this class get fill:none when keep_cls1_unfilled is set.
constexpr std::string_view kUnfilledClass = "cls-1";
constexpr std::array<std::string_view, 7> kShapeElements{"path",   "polygon", "polyline", "rect",
                                                         "circle", "ellipse", "line"};

bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A `from` past the end fails the loop test at once, so the result is npos.
std::size_t find_ignoring_case(std::string_view text, std::string_view needle, std::size_t from) {
  for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
    if (text::equals_ignoring_ascii_case(text.substr(at, needle.size()), needle)) return at;
  }
  return std::string_view::npos;
}

// Removes every span from `opening` (ASCII case ignored) through the first ">" after the next
// `closing_marker` (case ignored; an empty marker means the first ">" after the opening), and
// with `with_following_space` the white space after it. An opening that `accept_opening` refuses
// (a longer name that only begins like it) is skipped; an unfinished span is left as it is.
template <typename AcceptOpening>
void remove_spans(std::string& text, std::string_view opening, std::string_view closing_marker,
                  bool with_following_space, AcceptOpening accept_opening) {
  std::size_t from = 0;
  while (true) {
    const std::size_t start = find_ignoring_case(text, opening, from);
    if (start == std::string::npos) return;
    const std::size_t after_opening = start + opening.size();
    // A refused opening resumes the search just past it, so the same match is not found again.
    if (!accept_opening(after_opening)) {
      from = after_opening;
      continue;
    }
    std::size_t close_from = after_opening;
    if (!closing_marker.empty()) {
      close_from = find_ignoring_case(text, closing_marker, after_opening);
      // With no closing marker left, the loop stops and the rest of the text is kept as it is.
      if (close_from == std::string::npos) return;
      close_from += closing_marker.size();
    }
    const std::size_t close = text.find('>', close_from);
    if (close == std::string::npos) return;
    std::size_t end = close + 1;
    if (with_following_space) {
      while (end < text.size() && is_xml_space(text[end])) ++end;
    }
    text.erase(start, end - start);
    // Searching resumes at `start`, because the erase moved the following text to that position.
    from = start;
  }
}

// The attribute matches of `pattern` removed when `remove` says so for the value in group 1 or 2.
template <typename Remove>
std::string remove_attributes(const std::string& text, const std::regex& pattern, Remove remove) {
  std::string out;
  std::size_t copied = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& match = *it;
    // Group 1 holds a double-quoted value and group 2 a single-quoted one. For a pattern without
    // groups, both are unmatched and the value is empty.
    const std::string value = match[1].matched ? match[1].str() : match[2].str();
    // A match that is kept is copied later as part of the gap before the next removed match.
    if (!remove(value)) continue;
    const auto position = static_cast<std::size_t>(match.position(0));
    out.append(text, copied, position - copied);
    copied = position + static_cast<std::size_t>(match.length(0));
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// For example, fill_rule("", "red") gives "path,polygon,polyline,rect,circle,ellipse,line{fill:red
// !important;}".
std::string fill_rule(std::string_view selector_suffix, const std::string& color) {
  std::string selectors;
  for (const std::string_view shape : kShapeElements) {
    if (!selectors.empty()) selectors += ",";
    selectors += std::string(shape) + std::string(selector_suffix);
  }
  return selectors + "{fill:" + color + " !important;}";
}

std::string recolouring_style(const std::string& color, bool keep_cls1_unfilled) {
  // Appended piece by piece: GCC 12 at -O3 raises a false -Wrestrict on "literal" + std::string.
  const std::string unfilled_selector = std::string(".").append(kUnfilledClass);
  // With keep_cls1_unfilled, each selector becomes, for example, "path:not(.cls-1)", so class
  // cls-1 shapes escape the fill.
  std::string rules =
      keep_cls1_unfilled
          ? fill_rule(std::string(":not(").append(unfilled_selector).append(")"), color)
          : fill_rule("", color);
  rules.append("[stroke]:not([stroke=\"none\" i]){stroke:").append(color).append(" !important;}");
  if (keep_cls1_unfilled) rules.append(unfilled_selector).append("{fill:none !important;}");
  return std::string("<style>").append(rules).append("</style>");
}

// The end of the start tag that begins at `start` (the position after its ">"), quotes respected.
std::size_t start_tag_end(std::string_view text, std::size_t start) {
  // `quote` holds the open quote character, so a ">" inside an attribute value does not end the
  // tag.
  char quote = 0;
  for (std::size_t at = start; at < text.size(); ++at) {
    const char c = text[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return at + 1;
    }
  }
  return std::string_view::npos;
}

void insert_root_colouring(std::string& text, const std::string& color, bool keep_cls1_unfilled) {
  constexpr std::string_view kRootOpening = "<svg";
  // This search is case-sensitive, unlike the span removal.
  std::size_t root = text.find(kRootOpening);
  while (root != std::string::npos) {
    const std::size_t after = root + kRootOpening.size();
    // The match is accepted only when the name ends there, so "<svgx" is skipped and searching
    // continues after it.
    if (after == text.size() || is_xml_space(text[after]) || text[after] == '>' ||
        text[after] == '/')
      break;
    root = text.find(kRootOpening, after);
  }
  if (root == std::string::npos) return;
  const std::size_t after_name = root + kRootOpening.size();
  text.insert(after_name, " preserveAspectRatio=\"xMidYMid meet\" fill=\"" + color + "\" color=\"" +
                              color + "\" xmlns=\"" + std::string(kSvgNamespace) + "\"");
  const std::size_t tag_end = start_tag_end(text, after_name);
  // If the tag never closes, the inserted attributes stay but no style element is added.
  if (tag_end == std::string::npos) return;
  // The style becomes the first thing inside the root element.
  text.insert(tag_end, recolouring_style(color, keep_cls1_unfilled));
}

}  // namespace

std::string clean_svg_icon(std::string_view svg, std::string_view color, bool keep_cls1_unfilled) {
  std::string text(svg);
  const auto any_opening = [](std::size_t) { return true; };
  // Declarations are removed along with the white space after them, so no blank lead remains.
  remove_spans(text, "<?xml", "", true, any_opening);
  remove_spans(text, "<!doctype", "", true, any_opening);
  // "<script" counts only as a whole name, so "<scripts" is left alone. Each span is cut through
  // the ">" after "</script".
  remove_spans(text, "<script", "</script", false, [&text](std::size_t after) {
    return after == text.size() || is_xml_space(text[after]) || text[after] == '>' ||
           text[after] == '/';
  });

  static const std::regex kPlainNamespace(R"re(\s+xmlns="[^"]*")re");
  static const std::regex kFixedSize(R"re(\s+(?:width|height)="[^"]*")re");
  // Case is ignored, values may use either quote style, and white space may surround "=".
  static const std::regex kPaint(R"re(\s+(?:fill|stroke)\s*=\s*(?:"([^"]*)"|'([^']*)'))re",
                                 std::regex::icase);
  const auto always = [](const std::string&) { return true; };
  text = remove_attributes(text, kPlainNamespace, always);
  text = remove_attributes(text, kFixedSize, always);
  // A paint value of "none" is kept, so parts meant to be unpainted stay unpainted.
  text = remove_attributes(text, kPaint, [](const std::string& value) {
    return !text::equals_ignoring_ascii_case(value, "none");
  });

  // The colour is escaped because it is placed inside attribute values and style text.
  insert_root_colouring(text, text::html_escape(color), keep_cls1_unfilled);
  return trim_white_space(text);
}

}  // namespace vellora::generators
