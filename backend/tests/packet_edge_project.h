#pragma once
// The template-preview sample project with the shortest content that shows each known packet
// fault: staff notes of 30 short lines (a data page that takes two sheets), a note in Chinese,
// Japanese and Korean, one in Arabic, lines in the other scripts families write in and an emoji,
// "Communication" as a service area, "Ann Featherstonehaugh" as the case manager and a logo of
// 4000 x 300 pixels.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_writes.h"
#include "packet_stress_project.h"
#include "services/template_preview_sample.h"

namespace vellora::test_samples {

inline constexpr std::string_view kEdgeBrandFolder = "brand-kits/edge_brand";
inline constexpr std::string_view kEdgeLogoFile = "wide-logo.png";
inline constexpr int kWideLogoWidth = 4000;
inline constexpr int kWideLogoHeight = 300;

inline constexpr std::string_view kCjkNote =
    "每次练习后记录提示级别。練習のあとに記録します。연습 후에 기록하세요.";
inline constexpr std::string_view kArabicNote = "يرجى تسجيل مستوى المساعدة بعد كل محاولة.";
// Hebrew, Cyrillic, Greek, Devanagari, Vietnamese, and an emoji.
inline constexpr std::string_view kOtherScriptsNote =
    "שלום לכולם.\nДобрый день.\nΚαλημέρα σας.\nनमस्ते दोस्तों।\nChúc một ngày tốt lành.\n"
    "Great work today \xF0\x9F\x8C\x9F";
inline constexpr std::string_view kCaseManagerFirst = "Ann";
inline constexpr std::string_view kCaseManagerLast = "Featherstonehaugh";

// Writes the wide logo into the application data folder `app_data_dir`.
inline void write_wide_logo(const std::filesystem::path& app_data_dir) {
  std::filesystem::create_directories(app_data_dir / kEdgeBrandFolder);
  write_file_atomically(app_data_dir / kEdgeBrandFolder / kEdgeLogoFile,
                        png::solid_png(kWideLogoWidth, kWideLogoHeight));
}

inline schemas::ProjectDetail packet_edge_project(const std::string& template_id,
                                                  const std::string& theme_id) {
  schemas::TemplatePreviewRequest request;
  request.base_template_id = template_id;
  schemas::ProjectDetail detail = services::_sample_template_project_detail(request, theme_id);

  detail.student->case_manager =
      std::string(kCaseManagerFirst) + " " + std::string(kCaseManagerLast);
  detail.student->case_manager_first_name = std::string(kCaseManagerFirst);
  detail.student->case_manager_last_name = std::string(kCaseManagerLast);
  for (auto& area : detail.service_areas) {
    if (area.id == "written_expression") area.name = "Communication";
  }
  for (auto& sheet : detail.data_sheets) {
    if (sheet.id == "reading_sheet") sheet.notes = short_lines(30);
    if (sheet.id == "math_sheet") sheet.notes = std::string(kCjkNote);
    if (sheet.is_observation_form) sheet.notes = std::string(kArabicNote);
  }
  detail.behavior_plan = std::string(kOtherScriptsNote);
  detail.behavior_plan_sections.clear();

  detail.brand_kit.logo_relative_path =
      std::string(kEdgeBrandFolder) + "/" + std::string(kEdgeLogoFile);
  return detail;
}

}  // namespace vellora::test_samples
