// The one list of every record of the HTTP interface, for the OpenAPI document.
#include <nlohmann/json.hpp>

#include "schemas/dashboard_records.h"
#include "schemas/export_records.h"
#include "schemas/health_records.h"
#include "schemas/library_records.h"
#include "schemas/project_records.h"
#include "schemas/record.h"
#include "schemas/settings_records.h"

namespace vellora::schemas {
namespace {

// Builds one JSON object that maps each record's name to that record's schema, with the fold
// expression assigning them in the order of the template arguments. Two records with the same name
// would leave only the later one, because assigning to a key that already exists overwrites it.
template <Record... Records>
nlohmann::json schemas_of() {
  // The result starts as an empty object so that an empty pack still gives {} rather than null.
  nlohmann::json schemas = nlohmann::json::object();
  ((schemas[std::string(record_name<Records>())] = record_schema<Records>()), ...);
  return schemas;
}

}  // namespace

nlohmann::json all_record_schemas() {
  // This list is kept by hand. A nested record's field schema is schema_ref<R>(), so any type
  // referred to that way but left out here has no schema entry of its own in the result.
  return schemas_of<
      // health
      DatabaseStatus, HealthResponse,
      // project
      ValidationIssue, StepValidation, ProjectCreate, StudentDraft, StudentResponse,
      ServiceAreaDraft, ServiceAreaResponse, AccommodationDraft, BehaviorPlanSectionDraft,
      RelatedServiceProviderDraft, StudentSetupDraft, GoalDraft, GoalResponse, GoalsDraft,
      AtAGlanceSectionDraft, AtAGlanceDraft, AtAGlanceResponse, DataSheetColumnDraft,
      DataSheetDraft, DataSheetResponse, DataSheetsDraft, PacketVersionResponse, PacketVersionDraft,
      PacketPageDraft, AssetPlacementDraft, PacketVersionConfig, PacketBuilderDraft,
      ThemeCustomization, BrandKit, ExportSettings, ThemeSelection, BrandLogoUpload,
      ExportSettingsSelection, ObservationChecklistDraft, ProjectDetail,
      // library and settings
      ThemeOption, ThemePaletteDraft, PacketTemplateOption, PacketTemplateLibraryItem,
      PacketTemplateLibraryDraft, TemplatePreviewRequest, BrandKitLibraryItem, BrandKitLibraryDraft,
      BrandKitLogoUpload, CaseManagerProfile, AppSettings,
      // exports, backups, dashboard and bulk actions
      ExportRequest, ExportResponse, ExportAllResponse, BackupResponse, ProjectImportRequest,
      ProjectSummary, ProjectSearchFilters, DuplicateOptions, BulkProjectAction,
      BulkProjectActionResponse>();
}

}  // namespace vellora::schemas
