/*
 * Decides whether a text is exactly one CSS colour. It trims CSS white space, lowers ASCII case,
 * then tries three shapes in turn: a hex colour, a colour function whose arguments are all plain
 * numbers, and a keyword from a fixed list. Every check works on the lowered string, so each table
 * holds lower-case names only. The function check does not work out colour values; it only counts
 * the arguments and checks each one's form, which keeps anything but numbers out of a stylesheet.
 */
#include "text/css_colour.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "text/ascii.h"

namespace vellora::text {
namespace {

// The number of digits after '#': "#12345", with five, is refused.
constexpr std::array<std::size_t, 4> kHexLengths{3, 4, 6, 8};
// Arguments of a colour function: three, or four with the alpha.
constexpr std::size_t kMinArguments = 3;
constexpr std::size_t kMaxArguments = 4;

// The name before '(' must equal one of these exactly, so "url(", "var(" or a space before the
// parenthesis fails.
constexpr std::array<std::string_view, 4> kColourFunctions{"rgb", "rgba", "hsl", "hsla"};
// The empty unit lets a bare number pass. A unit must follow its number directly, as in "120deg"
// or "50%", and matches in any case because the text was lowered first.
constexpr std::array<std::string_view, 6> kNumberUnits{"%", "deg", "grad", "rad", "turn", ""};

// The named colours of CSS Color 4, with transparent and currentcolor.
constexpr std::array<std::string_view, 150> kKeywords{"aliceblue",
                                                      "antiquewhite",
                                                      "aqua",
                                                      "aquamarine",
                                                      "azure",
                                                      "beige",
                                                      "bisque",
                                                      "black",
                                                      "blanchedalmond",
                                                      "blue",
                                                      "blueviolet",
                                                      "brown",
                                                      "burlywood",
                                                      "cadetblue",
                                                      "chartreuse",
                                                      "chocolate",
                                                      "coral",
                                                      "cornflowerblue",
                                                      "cornsilk",
                                                      "crimson",
                                                      "cyan",
                                                      "darkblue",
                                                      "darkcyan",
                                                      "darkgoldenrod",
                                                      "darkgray",
                                                      "darkgreen",
                                                      "darkgrey",
                                                      "darkkhaki",
                                                      "darkmagenta",
                                                      "darkolivegreen",
                                                      "darkorange",
                                                      "darkorchid",
                                                      "darkred",
                                                      "darksalmon",
                                                      "darkseagreen",
                                                      "darkslateblue",
                                                      "darkslategray",
                                                      "darkslategrey",
                                                      "darkturquoise",
                                                      "darkviolet",
                                                      "deeppink",
                                                      "deepskyblue",
                                                      "dimgray",
                                                      "dimgrey",
                                                      "dodgerblue",
                                                      "firebrick",
                                                      "floralwhite",
                                                      "forestgreen",
                                                      "fuchsia",
                                                      "gainsboro",
                                                      "ghostwhite",
                                                      "gold",
                                                      "goldenrod",
                                                      "gray",
                                                      "green",
                                                      "greenyellow",
                                                      "grey",
                                                      "honeydew",
                                                      "hotpink",
                                                      "indianred",
                                                      "indigo",
                                                      "ivory",
                                                      "khaki",
                                                      "lavender",
                                                      "lavenderblush",
                                                      "lawngreen",
                                                      "lemonchiffon",
                                                      "lightblue",
                                                      "lightcoral",
                                                      "lightcyan",
                                                      "lightgoldenrodyellow",
                                                      "lightgray",
                                                      "lightgreen",
                                                      "lightgrey",
                                                      "lightpink",
                                                      "lightsalmon",
                                                      "lightseagreen",
                                                      "lightskyblue",
                                                      "lightslategray",
                                                      "lightslategrey",
                                                      "lightsteelblue",
                                                      "lightyellow",
                                                      "lime",
                                                      "limegreen",
                                                      "linen",
                                                      "magenta",
                                                      "maroon",
                                                      "mediumaquamarine",
                                                      "mediumblue",
                                                      "mediumorchid",
                                                      "mediumpurple",
                                                      "mediumseagreen",
                                                      "mediumslateblue",
                                                      "mediumspringgreen",
                                                      "mediumturquoise",
                                                      "mediumvioletred",
                                                      "midnightblue",
                                                      "mintcream",
                                                      "mistyrose",
                                                      "moccasin",
                                                      "navajowhite",
                                                      "navy",
                                                      "oldlace",
                                                      "olive",
                                                      "olivedrab",
                                                      "orange",
                                                      "orangered",
                                                      "orchid",
                                                      "palegoldenrod",
                                                      "palegreen",
                                                      "paleturquoise",
                                                      "palevioletred",
                                                      "papayawhip",
                                                      "peachpuff",
                                                      "peru",
                                                      "pink",
                                                      "plum",
                                                      "powderblue",
                                                      "purple",
                                                      "rebeccapurple",
                                                      "red",
                                                      "rosybrown",
                                                      "royalblue",
                                                      "saddlebrown",
                                                      "salmon",
                                                      "sandybrown",
                                                      "seagreen",
                                                      "seashell",
                                                      "sienna",
                                                      "silver",
                                                      "skyblue",
                                                      "slateblue",
                                                      "slategray",
                                                      "slategrey",
                                                      "snow",
                                                      "springgreen",
                                                      "steelblue",
                                                      "tan",
                                                      "teal",
                                                      "thistle",
                                                      "tomato",
                                                      "turquoise",
                                                      "violet",
                                                      "wheat",
                                                      "white",
                                                      "whitesmoke",
                                                      "yellow",
                                                      "yellowgreen",
                                                      "transparent",
                                                      "currentcolor"};

// Space, tab, line feed, carriage return and form feed; a vertical tab is not among them, stays in
// the text and then fails every check.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Only the two ends are trimmed; white space inside, as in "r ed", stays and makes the keyword
// lookup fail.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

bool is_hex_colour(std::string_view text) {
  if (!text.starts_with('#')) return false;
  // Everything after '#' must be a hex digit, so "#ff f" fails while "#fff " passes only because
  // trimming removed the space.
  const std::string_view digits = text.substr(1);
  // Example: "#00ff00" has six digits, all hex, and passes; "#ggg" has an allowed length but fails
  // the digit test.
  return std::find(kHexLengths.begin(), kHexLengths.end(), digits.size()) != kHexLengths.end() &&
         std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// A CSS number ("12", "-0.5", ".5", "1e3") followed by one of the units, or "none".
bool is_number_argument(std::string_view word) {
  // "none" stands alone and cannot carry a unit.
  if (word == "none") return true;
  std::size_t at = 0;
  // At most one leading sign is taken.
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
  const std::size_t integer_start = at;
  while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]))) ++at;
  // Digits are needed before or after the point: ".5" and "5." pass, while "." or "-" alone do
  // not.
  bool digits = at > integer_start;
  if (at < word.size() && word[at] == '.') {
    // The fraction start is taken after the point, so digits after it can be told apart from none.
    const std::size_t fraction_start = ++at;
    while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at]))) ++at;
    digits = digits || at > fraction_start;
  }
  if (!digits) return false;
  // Only a lower-case 'e' is checked, which is enough because the text was lowered before this
  // point.
  if (at < word.size() && word[at] == 'e') {
    std::size_t exponent = at + 1;
    if (exponent < word.size() && (word[exponent] == '+' || word[exponent] == '-')) ++exponent;
    const std::size_t exponent_digits = exponent;
    while (exponent < word.size() && std::isdigit(static_cast<unsigned char>(word[exponent])))
      ++exponent;
    // An 'e' without digits is not consumed and becomes part of the unit: "1e" leaves the unit "e"
    // and fails, "1e+" leaves "e+" and fails, while "1e3deg" leaves "deg" and passes.
    if (exponent > exponent_digits) at = exponent;
  }
  // The rest must be exactly one listed unit: "10px" fails because px is not listed, and "10%%"
  // fails because "%%" is not one unit.
  const std::string_view unit = word.substr(at);
  return std::find(kNumberUnits.begin(), kNumberUnits.end(), unit) != kNumberUnits.end();
}

bool is_colour_function(std::string_view text) {
  // The first '(' is taken, so "rgb(calc(1))" yields the argument "calc(1)", which fails the
  // number check.
  const std::size_t open = text.find('(');
  // The text must end with ')', so anything after the closing parenthesis is refused.
  if (open == std::string_view::npos || !text.ends_with(')')) return false;
  const std::string_view name = text.substr(0, open);
  if (std::find(kColourFunctions.begin(), kColourFunctions.end(), name) == kColourFunctions.end())
    return false;
  // The length drops the name, '(' and the last ')': for "rgb(1,2,3)", open is 3 and the size 10,
  // giving the 5 characters "1,2,3".
  const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  std::size_t arguments = 0;
  std::size_t at = 0;
  while (at < inside.size()) {
    const char c = inside[at];
    // Separators are skipped wherever they appear and in any run, so commas, spaces and '/' may be
    // mixed; only the arguments' count and form are checked.
    if (is_space(c) || c == ',' || c == '/') {
      ++at;
      continue;
    }
    // An argument runs to the next separator, so a stray ')' or '(' inside it stays in the word
    // and fails the number check.
    std::size_t end = at;
    while (end < inside.size() && !is_space(inside[end]) && inside[end] != ',' &&
           inside[end] != '/')
      ++end;
    // One bad argument refuses the whole colour at once.
    if (!is_number_argument(inside.substr(at, end - at))) return false;
    ++arguments;
    at = end;
  }
  // Example: "rgba(0 0 0 / 50%)" holds four arguments and passes; "rgb(0 0)" holds two and
  // "rgb(1,2,3,4,5)" five, and both fail.
  return arguments >= kMinArguments && arguments <= kMaxArguments;
}

}  // namespace

// Empty or all-space text lowers to "", has no '#' or '(', and is in no list, so it is refused.
bool is_css_colour(std::string_view text) {
  // Lowering lets "#FFF", "RGB(1,2,3)" and "Red" match the lower-case tables; trimming first lets
  // " red " pass.
  const std::string lower = ascii_lower(trimmed(text));
  if (is_hex_colour(lower) || is_colour_function(lower)) return true;
  // A linear search for a whole match, so "redd" or "red blue" fail.
  return std::find(kKeywords.begin(), kKeywords.end(), lower) != kKeywords.end();
}

}  // namespace vellora::text
