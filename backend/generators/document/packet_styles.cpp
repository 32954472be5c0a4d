#include "generators/document/packet_styles.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "generators/document/css_escape.h"
#include "service_rules/builtin_palettes.h"
#include "text/css_colour.h"

namespace vellora::generators {
namespace {

constexpr std::string_view kEvenPageMargin = "0.45in";
// The 0.75in gutter leaves room for the punched holes on the binding side.
constexpr std::string_view kLeftGutterMargin = "0.45in 0.25in 0.45in 0.75in";
constexpr std::string_view kRightGutterMargin = "0.45in 0.75in 0.45in 0.25in";
constexpr std::string_view kTwoSidedMode = "two_sided";
// The width of a printed line on a letter sheet (8.5in) less the margins above.
constexpr std::string_view kEvenMarginLineWidth = "7.6in";
constexpr std::string_view kGutterMarginLineWidth = "7.5in";
// The height of a sheet's page area: a letter sheet (11in) less the 0.45in top and bottom margins
// that every layout above keeps.
constexpr std::string_view kPageAreaHeight = "10.1in";

constexpr std::string_view kPageNumberFooter =
    "@bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); "
    "color: #8393a8; font-size: 9px; }";

// Defaults of the tokens that some palettes lack.
constexpr std::string_view kDefaultGreen = "#73b85a";
constexpr std::string_view kDefaultGreenSoft = "#f1faed";
constexpr std::string_view kDefaultPurple = "#7d66b7";
constexpr std::string_view kDefaultPurpleSoft = "#f5f1fb";
constexpr std::string_view kDefaultOrange = "#ef7900";
constexpr std::string_view kDefaultOrangeSoft = "#fff4e7";
constexpr std::string_view kDefaultText = "#12213a";
constexpr std::string_view kDefaultCard = "#ffffff";

struct FontStack {
  std::string_view name;
  std::string_view families;
};

constexpr std::string_view kOpenSansStack = R"("Open Sans", "Segoe UI", Arial, sans-serif)";
constexpr std::array<FontStack, 6> kFontStacks{{
    {"Open Sans", kOpenSansStack},
    {"Poppins", R"("Poppins", "Segoe UI", Arial, sans-serif)"},
    {"Segoe UI", R"("Segoe UI", Arial, sans-serif)"},
    {"Arial", "Arial, sans-serif"},
    {"Georgia", R"(Georgia, "Times New Roman", serif)"},
    {"Times New Roman", R"("Times New Roman", Georgia, serif)"},
}};

// The palette's tokens as owned text, with the customization's colours laid over them.
struct ColorTokens {
  std::string primary, accent, blue, teal, green, green_soft, purple, purple_soft, orange,
      orange_soft, soft, card, border, text;
};

ColorTokens color_tokens(const PacketStyleOptions& options) {
  const services::ThemeTokens& palette = services::theme_tokens(options.theme_id);
  ColorTokens tokens{
      std::string(palette.primary), std::string(palette.accent),
      std::string(palette.blue),    std::string(palette.teal),
      std::string(palette.green),   std::string(palette.green_soft),
      std::string(palette.purple),  std::string(palette.purple_soft),
      std::string(palette.orange),  std::string(palette.orange_soft),
      std::string(palette.soft),    std::string(palette.card),
      std::string(palette.border),  std::string(palette.text),
  };
  if (const auto& custom = options.customization) {
    // A stored value that is not a colour (saved before colours were checked) is left out, and
    // the palette's own colour stays.
    const auto lay_over = [](std::string_view colour, std::initializer_list<std::string*> tokens) {
      if (!text::is_css_colour(colour)) return;
      for (std::string* token : tokens) *token = colour;
    };
    lay_over(custom->primary_color, {&tokens.primary});
    lay_over(custom->secondary_color, {&tokens.accent, &tokens.blue, &tokens.teal});
    lay_over(custom->accent_color, {&tokens.orange});
    lay_over(custom->background_color, {&tokens.soft});
    lay_over(custom->card_color, {&tokens.card});
    lay_over(custom->text_color, {&tokens.text});
  }
  return tokens;
}

std::string_view or_default(const std::string& token, std::string_view fallback) {
  return token.empty() ? std::string_view(fallback) : std::string_view(token);
}

// Placeholders are written "@@NAME@@" in the template.
constexpr std::string_view kPlaceholderMark = "@@";

std::string page_margin(const PacketStyleOptions& options) {
  if (!options.three_hole_punch || options.three_hole_punch_mode == kTwoSidedMode) {
    return std::string(kEvenPageMargin);
  }
  return std::string(kLeftGutterMargin);
}

std::string printed_line_width(const PacketStyleOptions& options) {
  return std::string(options.three_hole_punch ? kGutterMarginLineWidth : kEvenMarginLineWidth);
}

std::string duplex_page_rules(const PacketStyleOptions& options) {
  if (!options.three_hole_punch || options.three_hole_punch_mode != kTwoSidedMode) return "";
  // A right-hand page is bound on its left edge, a left-hand page on its right.
  return fmt::format("@page :right {{ margin: {}; }}\n@page :left {{ margin: {}; }}",
                     kLeftGutterMargin, kRightGutterMargin);
}

}  // namespace

std::string _font_stack(std::string_view font_name) {
  for (const FontStack& stack : kFontStacks) {
    if (stack.name == font_name) return std::string(stack.families);
  }
  return std::string(kOpenSansStack);
}

std::vector<std::pair<std::string, std::string>> _packet_style_values(
    const PacketStyleOptions& options) {
  const ColorTokens tokens = color_tokens(options);
  const auto colour = [](std::string_view value) { return css_escape(value); };
  return {
      {"PAGE_MARGIN", page_margin(options)},
      {"PAGE_NUMBER_FOOTER", options.show_page_numbers ? std::string(kPageNumberFooter) : ""},
      {"DUPLEX_PAGE_RULES", duplex_page_rules(options)},
      {"PRINTED_LINE_WIDTH", printed_line_width(options)},
      {"PRINTED_SHEET_HEIGHT", std::string(kPageAreaHeight)},
      {"PRIMARY", colour(tokens.primary)},
      {"ACCENT", colour(tokens.accent)},
      {"BLUE", colour(or_default(tokens.blue, tokens.primary))},
      {"TEAL", colour(or_default(tokens.teal, tokens.accent))},
      {"GREEN", colour(or_default(tokens.green, kDefaultGreen))},
      {"GREEN_SOFT", colour(or_default(tokens.green_soft, kDefaultGreenSoft))},
      {"PURPLE", colour(or_default(tokens.purple, kDefaultPurple))},
      {"PURPLE_SOFT", colour(or_default(tokens.purple_soft, kDefaultPurpleSoft))},
      {"ORANGE", colour(or_default(tokens.orange, kDefaultOrange))},
      {"ORANGE_SOFT", colour(or_default(tokens.orange_soft, kDefaultOrangeSoft))},
      {"TEXT", colour(or_default(tokens.text, kDefaultText))},
      {"BORDER", colour(tokens.border)},
      {"SOFT", colour(tokens.soft)},
      {"CARD", colour(or_default(tokens.card, kDefaultCard))},
      {"BODY_FONT", _font_stack(options.body_font_name)},
      {"HEADING_FONT", _font_stack(options.heading_font_name)},
  };
}

std::string _packet_styles(const PacketStyleOptions& options) {
  // One pass over the template: a value put in is never searched for placeholders again, so a
  // value that happens to spell a placeholder cannot pull in another value.
  const auto values = _packet_style_values(options);
  const std::string_view source = packet_stylesheet_template();
  std::string stylesheet;
  stylesheet.reserve(source.size() * 2);
  std::size_t at = 0;
  while (at < source.size()) {
    const std::size_t open = source.find(kPlaceholderMark, at);
    if (open == std::string_view::npos) break;
    const std::size_t name_start = open + kPlaceholderMark.size();
    const std::size_t close = source.find(kPlaceholderMark, name_start);
    if (close == std::string_view::npos) break;
    const std::string_view name = source.substr(name_start, close - name_start);
    const auto value = std::find_if(values.begin(), values.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (value == values.end()) {
      stylesheet.append(source, at, name_start - at);
      at = name_start;
      continue;
    }
    stylesheet.append(source, at, open - at);
    stylesheet += value->second;
    at = close + kPlaceholderMark.size();
  }
  stylesheet.append(source, std::min(at, source.size()));
  return stylesheet;
}

}  // namespace vellora::generators
