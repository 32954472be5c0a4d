#pragma once
// The export, preview, backup and import records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schemas/project_records.h"
#include "schemas/record.h"

namespace vellora::schemas {

// The optional body of the PDF export, the packet preview and the export of all versions.
struct ExportRequest {
  std::optional<std::string> packet_version_id;
  std::string theme_id = "teacher_friendly";
  std::optional<std::string> packet_template_id;
  std::optional<std::string> filename_template;
  std::string export_mode = "single_pdf";
  std::optional<bool> three_hole_punch;
  std::optional<std::string> three_hole_punch_mode;

  static const RecordSpec& spec();
  bool operator==(const ExportRequest&) const = default;
};

// One stored export.
struct ExportResponse {
  std::string id;
  std::string filename;
  std::string relative_path;
  std::string absolute_path;
  DateTime generated_at{};
  std::string content_hash;  // SHA-256 of the file, lower-case hexadecimal
  std::int64_t size_bytes = 0;
  std::string download_url;

  static const RecordSpec& spec();
  bool operator==(const ExportResponse&) const = default;
};

struct ExportAllResponse {
  std::vector<ExportResponse> exports;

  static const RecordSpec& spec();
  bool operator==(const ExportAllResponse&) const = default;
};

// One written backup file.
struct BackupResponse {
  std::string filename;
  std::string relative_path;
  std::string absolute_path;
  DateTime created_at{};
  std::int64_t size_bytes = 0;

  static const RecordSpec& spec();
  bool operator==(const BackupResponse&) const = default;
};

// Characters of the backup text that an import takes: room for the backup of a project whose
// step holds the largest body a save takes (32 MiB) with all that its backup adds (the indent,
// every field written out), so that what a save accepts and a backup writes, the import takes.
inline constexpr std::size_t kMaxImportDataLength = 64'000'000;

struct ProjectImportRequest {
  std::string filename = "project-backup.json";
  std::string data;  // required: the whole text of a backup file

  static const RecordSpec& spec();
  bool operator==(const ProjectImportRequest&) const = default;
};

}  // namespace vellora::schemas
