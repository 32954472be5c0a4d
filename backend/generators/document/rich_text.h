#pragma once
// The allow-list sanitiser for user rich text entering a packet, and the preserved-text
// paragraph for plain multi-line text.
#include <string>
#include <string_view>
#include <vector>

#include "schemas/project_records.h"

namespace vellora::generators {

// The output pieces of one sanitised HTML fragment, in order (joined by the caller).
std::vector<std::string> sanitize_rich_text(std::string_view html);

// A div.rich-text with the sanitised HTML; else the preserved-text paragraph of the fallback;
// else empty.
std::string _rich_text_html(std::string_view html, std::string_view plain_fallback = "");
// <p class="preserve-format"> holding the text escaped.
std::string _preserved_text_html(std::string_view text);
// The heading of an accommodation's section.
std::string _accommodation_area_label(const schemas::AccommodationDraft& accommodation);

}  // namespace vellora::generators
