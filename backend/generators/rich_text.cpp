#include "generators/rich_text.h"

#include "text/html_escape.h"

// Placeholder until the sanitiser lands: everything is shown as escaped plain text.
namespace vellora::generators {

std::vector<std::string> sanitize_rich_text(std::string_view html) {
  return {text::html_escape(html)};
}
std::string _rich_text_html(std::string_view, std::string_view plain_fallback) {
  return plain_fallback.empty() ? "" : _preserved_text_html(plain_fallback);
}
std::string _preserved_text_html(std::string_view text) {
  return "<p class=\"preserve-format\">" + text::html_escape(text) + "</p>";
}
std::string _accommodation_area_label(const schemas::AccommodationDraft& accommodation) {
  return accommodation.content_area;
}

}  // namespace vellora::generators
