/*
 * Builds the field tables of the export, backup and import records, each once on first use, into a
 * function-local static that is returned by reference. The two request tables mark at most one
 * field required and mainly limit text lengths. Every field of ExportResponse and BackupResponse
 * is required. ExportAllResponse's table holds only the exports list, whose items are
 * ExportResponse records.
 */
#include "schemas/export_records.h"

#include "schemas/record_builder.h"

namespace vellora::schemas {

const RecordSpec& ExportRequest::spec() {
  using T = ExportRequest;
  // No field is required here. export_mode and three_hole_punch_mode are checked with one_of
  // against EXPORT_MODES and THREE_HOLE_PUNCH_MODES. filename_template is capped at 240
  // characters, the same cap ExportSettings uses.
  static const RecordSpec spec =
      RecordBuilder<T>("ExportRequest")
          .field("packet_version_id", &T::packet_version_id)
          .field("theme_id", &T::theme_id)
          .field("packet_template_id", &T::packet_template_id)
          .field("filename_template", &T::filename_template, max_length(240))
          .field("export_mode", &T::export_mode, one_of(EXPORT_MODES))
          .field("three_hole_punch", &T::three_hole_punch)
          .field("three_hole_punch_mode", &T::three_hole_punch_mode, one_of(THREE_HOLE_PUNCH_MODES))
          .build();
  return spec;
}

const RecordSpec& ExportResponse::spec() {
  using T = ExportResponse;
  static const RecordSpec spec = RecordBuilder<T>("ExportResponse")
                                     .field("id", &T::id, required)
                                     .field("filename", &T::filename, required)
                                     .field("relative_path", &T::relative_path, required)
                                     .field("absolute_path", &T::absolute_path, required)
                                     .field("generated_at", &T::generated_at, required)
                                     .field("content_hash", &T::content_hash, required)
                                     .field("size_bytes", &T::size_bytes, required)
                                     .field("download_url", &T::download_url, required)
                                     .build();
  return spec;
}

const RecordSpec& ExportAllResponse::spec() {
  static const RecordSpec spec = RecordBuilder<ExportAllResponse>("ExportAllResponse")
                                     .field("exports", &ExportAllResponse::exports)
                                     .build();
  return spec;
}

const RecordSpec& BackupResponse::spec() {
  using T = BackupResponse;
  // All five fields are required: the same paths and size as ExportResponse, with created_at in
  // place of generated_at.
  static const RecordSpec spec = RecordBuilder<T>("BackupResponse")
                                     .field("filename", &T::filename, required)
                                     .field("relative_path", &T::relative_path, required)
                                     .field("absolute_path", &T::absolute_path, required)
                                     .field("created_at", &T::created_at, required)
                                     .field("size_bytes", &T::size_bytes, required)
                                     .build();
  return spec;
}

const RecordSpec& ProjectImportRequest::spec() {
  using T = ProjectImportRequest;
  // data is required and capped at kMaxImportDataLength, 64,000,000 characters. filename may be
  // left out and is capped at 255 characters.
  static const RecordSpec spec =
      RecordBuilder<T>("ProjectImportRequest")
          .field("filename", &T::filename, max_length(255))
          .field("data", &T::data, required, max_length(kMaxImportDataLength))
          .build();
  return spec;
}

}  // namespace vellora::schemas
