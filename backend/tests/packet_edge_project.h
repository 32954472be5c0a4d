#pragma once
// The template-preview sample project with the shortest content that shows each known packet
// fault: staff notes of 15 short lines (a data page that takes two sheets), a note in Chinese,
// Japanese and Korean, one in Arabic, lines in the other scripts families write in and an emoji,
// "Communication" as a service area, "Ann Featherstonehaugh" as the case manager and a logo of
// 4000 x 300 pixels.
#include <algorithm>
#include <cstdint>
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

namespace png {

inline std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

inline void put_chunk(std::string& out, std::string_view type, std::string_view data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type) + std::string(data);
  out += body;
  put_u32(out, crc32(body));
}

// A one-colour (dark blue) 8-bit RGB PNG, its pixels in stored (uncompressed) deflate blocks.
inline std::string solid_png(int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no row filter
    for (int x = 0; x < width; ++x) raw += std::string("\x17\x34\x5f", 3);
  }
  constexpr std::size_t kStoredBlockLimit = 65535;
  std::string zlib = "\x78\x01";
  for (std::size_t at = 0; at < raw.size(); at += kStoredBlockLimit) {
    const std::size_t size = std::min(kStoredBlockLimit, raw.size() - at);
    zlib += static_cast<char>(at + size == raw.size() ? 1 : 0);
    zlib += static_cast<char>(size & 0xff);
    zlib += static_cast<char>(size >> 8);
    zlib += static_cast<char>(~size & 0xff);
    zlib += static_cast<char>((~size >> 8) & 0xff);
    zlib += raw.substr(at, size);
  }
  std::uint32_t a = 1, b = 0;
  for (const unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(zlib, (b << 16) | a);

  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string file = "\x89PNG\r\n\x1a\n";
  put_chunk(file, "IHDR", header);
  put_chunk(file, "IDAT", zlib);
  put_chunk(file, "IEND", "");
  return file;
}

}  // namespace png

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
    if (sheet.id == "reading_sheet") sheet.notes = short_lines(15);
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
