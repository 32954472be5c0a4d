// A request body read into every record that a body route reads, through the routes' own path
// (media type check, JSON text, record rules). A body may be refused; it may never crash. A body
// that is accepted must also be writable and read back the same: the answer and the stored copy
// are written from it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/request_body.h"
#include "schemas/dashboard_records.h"
#include "schemas/export_records.h"
#include "schemas/library_records.h"
#include "schemas/project_records.h"
#include "schemas/settings_records.h"
#include "schemas/validation_error.h"

namespace {

using namespace vellora;

template <schemas::Record T>
void read_body_as(const api::HttpRequest& request) {
  T record;
  try {
    record = api::parse_body<T>(request);
  } catch (const schemas::ValidationError&) {
    return;  // the 422 answer
  }
  const std::string written = schemas::to_json_text(record);
  if (!(schemas::parse_json_text<T>(written) == record)) {
    std::fprintf(stderr, "%s reads back differently from %s\n",
                 std::string(schemas::record_name<T>()).c_str(), written.c_str());
    std::abort();
  }
}

template <schemas::Record... Records>
void read_body_as_each(const api::HttpRequest& request) {
  (read_body_as<Records>(request), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  api::HttpRequest request;
  request.method = "PUT";
  request.headers["content-type"] = "application/json";
  request.body.assign(reinterpret_cast<const char*>(data), size);
  read_body_as_each<
      schemas::AppSettings, schemas::BrandKitLibraryDraft, schemas::BrandKitLogoUpload,
      schemas::DuplicateOptions, schemas::ExportRequest, schemas::PacketTemplateLibraryDraft,
      schemas::ProjectCreate, schemas::BulkProjectAction, schemas::ProjectImportRequest,
      schemas::TemplatePreviewRequest, schemas::ThemePaletteDraft, schemas::StudentSetupDraft,
      schemas::GoalsDraft, schemas::AtAGlanceDraft, schemas::DataSheetsDraft,
      schemas::ThemeSelection, schemas::BrandLogoUpload, schemas::ExportSettingsSelection,
      schemas::ObservationChecklistDraft, schemas::PacketBuilderDraft>(request);
  return 0;
}
