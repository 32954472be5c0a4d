#pragma once
// The brand-kit fields after `id` and `name`, declared once for the project's brand kit and
// for the library's brand-kit draft. Private to the record .cpp files.
#include "schemas/project_records.h"
#include "schemas/record_builder.h"

namespace vellora::schemas {

// Colours of packets and brand kits are CSS colour texts of at most this many characters.
inline constexpr std::size_t kBrandColorLength = 24;

template <class T>
RecordBuilder<T>& brand_kit_fields(RecordBuilder<T>& table) {
  return table.field("district_name", &T::district_name, max_length(200))
      .field("school_name", &T::school_name, max_length(200))
      .field("district_logo_label", &T::district_logo_label, max_length(200))
      .field("school_logo_label", &T::school_logo_label, max_length(200))
      .field("logo_relative_path", &T::logo_relative_path, max_length(1024))
      .field("logo_filename", &T::logo_filename, max_length(255))
      .field("watermark_logo_relative_path", &T::watermark_logo_relative_path, max_length(1024))
      .field("watermark_logo_filename", &T::watermark_logo_filename, max_length(255))
      .field("watermark_enabled", &T::watermark_enabled)
      .field("default_fonts", &T::default_fonts, max_length(200))
      .field("heading_font", &T::heading_font, max_length(200))
      .field("body_font", &T::body_font, max_length(200))
      .field("primary_color", &T::primary_color, max_length(kBrandColorLength), css_colour)
      .field("secondary_color", &T::secondary_color, max_length(kBrandColorLength), css_colour)
      .field("accent_color", &T::accent_color, max_length(kBrandColorLength), css_colour)
      .field("preferred_cover_style", &T::preferred_cover_style, max_length(80))
      .field("footer_text", &T::footer_text, max_length(300))
      .field("default_filename_template", &T::default_filename_template, max_length(240));
}

}  // namespace vellora::schemas
