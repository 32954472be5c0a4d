// The backend's request and answer records, as JSON carries them (snake_case keys, ISO 8601 times).
// They are the schemas of the backend's own OpenAPI document (generated into openapi.gen.ts by the
// build), so a record the backend changes fails the type check of the code that uses it.
import type { components } from "./openapi.gen";

type Schemas = components["schemas"];

export type HealthResponse = Schemas["HealthResponse"];

/** One field error of a failed request; `field` is a dotted path such as "goals.0.title". */
export type ValidationIssue = Schemas["ValidationIssue"];
export type StepValidation = Schemas["StepValidation"];

export type StudentDraft = Schemas["StudentDraft"];
export type StudentResponse = Schemas["StudentResponse"];
export type ServiceAreaDraft = Schemas["ServiceAreaDraft"];
export type ServiceAreaResponse = Schemas["ServiceAreaResponse"];
export type AccommodationDraft = Schemas["AccommodationDraft"];
export type BehaviorPlanSectionDraft = Schemas["BehaviorPlanSectionDraft"];
export type RelatedServiceProviderDraft = Schemas["RelatedServiceProviderDraft"];
export type StudentSetupDraft = Schemas["StudentSetupDraft"];

export type GoalDraft = Schemas["GoalDraft"];
export type GoalResponse = Schemas["GoalResponse"];

export type AtAGlanceSectionDraft = Schemas["AtAGlanceSectionDraft"];

export type DataSheetColumnDraft = Schemas["DataSheetColumnDraft"];
export type DataSheetColumnType = DataSheetColumnDraft["column_type"];
export type DataSheetDraft = Schemas["DataSheetDraft"];
export type DataSheetType = NonNullable<DataSheetDraft["sheet_type"]>;
export type DataSheetResponse = Schemas["DataSheetResponse"];

export type PacketVersionResponse = Schemas["PacketVersionResponse"];
export type PacketVersionDraft = Schemas["PacketVersionDraft"];
export type PacketPageDraft = Schemas["PacketPageDraft"];
export type PacketVersionConfig = Schemas["PacketVersionConfig"];

/** Colours are "#" and six hexadecimal digits; service-area colours are keyed by service-area name. */
export type ThemeCustomization = Schemas["ThemeCustomization"];

export type BrandKit = Schemas["BrandKit"];

export type ExportSettings = Schemas["ExportSettings"];
export type ExportMode = ExportSettings["export_mode"];
export type ThreeHolePunchMode = ExportSettings["three_hole_punch_mode"];

export type ProjectDetail = Schemas["ProjectDetail"];
export type ProjectSummary = Schemas["ProjectSummary"];
export type ProjectStep = ProjectSummary["current_step"];
export type ProjectSearchFilters = Schemas["ProjectSearchFilters"];
export type DuplicateOptions = Schemas["DuplicateOptions"];

/** `duplicate_options` may be left out: the backend then copies everything. */
export type BulkProjectAction = Omit<Schemas["BulkProjectAction"], "duplicate_options"> &
  Partial<Pick<Schemas["BulkProjectAction"], "duplicate_options">>;
export type BulkActionName = BulkProjectAction["action"];
export type BulkProjectActionResponse = Schemas["BulkProjectActionResponse"];

export type ExportRequest = Schemas["ExportRequest"];
export type ExportResponse = Schemas["ExportResponse"];
export type BackupResponse = Schemas["BackupResponse"];

export type CaseManagerProfile = Schemas["CaseManagerProfile"];
/** `terminology_preference` is null until the user has chosen; read as "sped". */
export type AppSettings = Schemas["AppSettings"];
export type TerminologyPreference = NonNullable<AppSettings["terminology_preference"]>;
export type SignatureLineLayout = AppSettings["accommodations_signature_line_layout"];

/** A built-in palette's `default_customization` may give only some of the colours. */
export type ThemeOption = Schemas["ThemeOption"];
export type ThemePaletteDraft = Schemas["ThemePaletteDraft"];

export type PacketTemplateOption = Schemas["PacketTemplateOption"];
export type PacketTemplateLibraryItem = Schemas["PacketTemplateLibraryItem"];
export type PacketTemplateLibraryDraft = Schemas["PacketTemplateLibraryDraft"];
export type TemplatePreviewRequest = Schemas["TemplatePreviewRequest"];

export type BrandKitLibraryItem = Schemas["BrandKitLibraryItem"];
export type BrandKitLibraryDraft = Schemas["BrandKitLibraryDraft"];
export type BrandKitLogoUpload = Schemas["BrandKitLogoUpload"];
export type LogoKind = BrandKitLogoUpload["logo_kind"];
