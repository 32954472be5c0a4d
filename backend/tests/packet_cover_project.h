#pragma once
// The template-preview sample project with what a cover's district mark and the page watermark
// must hold: a district name of 120 or 200 characters beside the stress project's long student
// name, and as the watermark a logo of 300 x 4000 pixels. Its packet is the cover and the
// At-a-Glance page alone, so it renders quickly.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_writes.h"
#include "packet_stress_project.h"
#include "services/template_preview_sample.h"

namespace vellora::test_samples {

inline constexpr std::string_view kCoverBrandFolder = "brand-kits/cover_brand";
inline constexpr std::string_view kThinWatermarkFile = "thin-watermark.png";
inline constexpr int kThinWatermarkWidth = 300;
inline constexpr int kThinWatermarkHeight = 4000;
inline constexpr std::size_t kLongestDistrictNameLength = 200;
// Names longer than the left edge of a cover holds even in small type.
inline constexpr std::size_t kLongDistrictNameLengths[] = {120, kLongestDistrictNameLength};

// Writes the thin watermark logo into the application data folder `app_data_dir`.
inline void write_thin_watermark(const std::filesystem::path& app_data_dir) {
  std::filesystem::create_directories(app_data_dir / kCoverBrandFolder);
  write_file_atomically(app_data_dir / kCoverBrandFolder / kThinWatermarkFile,
                        png::solid_png(kThinWatermarkWidth, kThinWatermarkHeight));
}

// A district name of exactly `length` characters, in words, ending in a letter.
inline std::string long_district_name(std::size_t length) {
  std::string name = text_of_length(
      "Kettlebrook Valley and Northern Counties Consolidated Independent Unified School "
      "District",
      length);
  name.resize(length);
  if (name.back() == ' ') name.back() = 'S';
  return name;
}

inline schemas::ProjectDetail packet_cover_project(const std::string& template_id,
                                                   const std::string& theme_id,
                                                   std::size_t district_name_length) {
  schemas::TemplatePreviewRequest request;
  request.base_template_id = template_id;
  schemas::ProjectDetail detail = services::_sample_template_project_detail(request, theme_id);
  detail.student->name = "Maximiliana Evangelina " + std::string(kLongFamilyName);
  detail.brand_kit.district_name = long_district_name(district_name_length);
  detail.brand_kit.watermark_logo_relative_path =
      std::string(kCoverBrandFolder) + "/" + std::string(kThinWatermarkFile);
  detail.brand_kit.watermark_enabled = true;
  for (auto& page : detail.packet_builder.front().pages)
    page.enabled = page.id == "cover" || page.id == "at_a_glance";
  return detail;
}

}  // namespace vellora::test_samples
