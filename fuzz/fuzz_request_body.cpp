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
#include "dictionary_flag.h"
#include "json/json_text.h"
#include "schemas/dashboard_records.h"
#include "schemas/export_records.h"
#include "schemas/library_records.h"
#include "schemas/project_records.h"
#include "schemas/settings_records.h"
#include "schemas/validation_error.h"

namespace {

using namespace vellora;

// The body's JSON value read into T: refused, or accepted and read back the same.
template <schemas::Record T>
void read_value_as(const nlohmann::ordered_json& value) {
  T record;
  try {
    record = schemas::parse<T>(value, {"body"});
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

// The first record through the routes' whole path; the text is then read once for all the
// others, which is what makes each run cheap enough to run many.
template <schemas::Record First, schemas::Record... Others>
void read_body_as_each(const api::HttpRequest& request) {
  try {
    api::parse_body<First>(request);
  } catch (const schemas::ValidationError&) {
    // the 422 answer; the other records may still accept the value
  }
  auto read = json::read_ordered_json_text(request.body);
  const auto* value = std::get_if<nlohmann::ordered_json>(&read);
  if (value == nullptr) return;
  read_value_as<First>(*value);
  (read_value_as<Others>(*value), ...);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vellora::fuzz::use_dictionary(argc, argv, "json.dict");
  return 0;
}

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
