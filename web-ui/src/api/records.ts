// The backend's request and answer records, as JSON carries them (snake_case keys, ISO 8601 times).

/** An ISO 8601 calendar date, "YYYY-MM-DD". */
export type IsoDate = string;
/** An ISO 8601 date and time in UTC. */
export type IsoDateTime = string;

export type ProjectStep = "student_setup" | "goals" | "at_a_glance" | "data_sheets" | "complete";
export type DataSheetType = "trial_count" | "frequency" | "duration" | "rubric" | "notes";
export type DataSheetColumnType = "text" | "number" | "date" | "checkbox" | "notes";
export type ExportMode = "single_pdf" | "zip_archive";
export type ThreeHolePunchMode = "one_sided" | "two_sided";
export type TerminologyPreference = "sped" | "ese" | "ess";
export type SignatureLineLayout = "teacher_coach_date" | "staff_position_date";
export type LogoKind = "cover" | "watermark";
export type BulkActionName =
  | "archive"
  | "restore"
  | "duplicate"
  | "assign_theme"
  | "update_template"
  | "update_school_year"
  | "assign_export_location"
  | "export"
  | "delete"
  | "rename";

export interface DatabaseStatus {
  status: "ready";
  dialect: "sqlite";
  schema_version: string;
}

export interface HealthResponse {
  status: "ok";
  service: string;
  app_version: string;
  api_version: string;
  database: DatabaseStatus;
  pdf_engine: string;
}

/** One field error of a failed request; `field` is a dotted path such as "goals.0.title". */
export interface ValidationIssue {
  field: string;
  message: string;
}

export interface StepValidation {
  is_complete: boolean;
  issues: ValidationIssue[];
}

export interface StudentDraft {
  name: string;
  initials: string;
  grade: string;
  school: string;
  case_manager: string;
  case_manager_first_name: string;
  case_manager_last_name: string;
  case_manager_phone: string;
  case_manager_email: string;
  case_manager_notes: string;
  iep_end_date: IsoDate | null;
}

export interface StudentResponse extends StudentDraft {
  id: string;
}

interface ServiceAreaFields {
  name: string;
  setting: string;
  minutes_per_week: number | null;
  notes: string;
  position: number;
}

export interface ServiceAreaDraft extends ServiceAreaFields {
  id: string | null;
}

export interface ServiceAreaResponse extends ServiceAreaFields {
  id: string;
}

export interface AccommodationDraft {
  id: string | null;
  content_area: string;
  custom_content_area: string;
  text: string;
  text_html: string;
  position: number;
}

export interface BehaviorPlanSectionDraft {
  id: string | null;
  title: string;
  text: string;
  text_html: string;
  position: number;
}

export interface RelatedServiceProviderDraft {
  id: string | null;
  name: string;
  email: string;
  phone: string;
  service_area: string;
  position: number;
}

export interface StudentSetupDraft {
  project_name: string;
  school_year: string;
  student: StudentDraft;
  service_areas: ServiceAreaDraft[];
  audiences: string[];
  accommodations: AccommodationDraft[];
  accommodations_parent_strengths_enabled: boolean;
  accommodations_parent_strengths: string;
  behavior_plan: string;
  behavior_plan_sections: BehaviorPlanSectionDraft[];
  related_service_providers: RelatedServiceProviderDraft[];
}

interface GoalFields {
  title: string;
  statement: string;
  data_sheet_summary: string;
  collection_schedule: string;
  service_area_id: string | null;
  mastery_criteria: string;
  progress_monitoring_method: string;
  instructional_notes: string;
  position: number;
}

export interface GoalDraft extends GoalFields {
  id: string | null;
}

export interface GoalResponse extends GoalFields {
  id: string;
}

export interface AtAGlanceSectionDraft {
  id: string;
  title: string;
  content: string;
  enabled: boolean;
  position: number;
}

export interface AtAGlanceResponse {
  /** Null while the project has no at-a-glance record yet. */
  id: string | null;
  sections: AtAGlanceSectionDraft[];
}

export interface DataSheetColumnDraft {
  id: string;
  title: string;
  column_type: DataSheetColumnType;
  position: number;
  width_percent: number | null;
}

interface DataSheetFields {
  title: string;
  sheet_type: DataSheetType | null;
  goal_ids: string[];
  collection_schedule: string;
  blank_instance_count: number;
  columns: DataSheetColumnDraft[];
  notes: string;
  template_name: string;
  is_template: boolean;
  is_observation_form: boolean;
  position: number;
}

export interface DataSheetDraft extends DataSheetFields {
  id: string | null;
}

export interface DataSheetResponse extends DataSheetFields {
  id: string;
}

export interface PacketVersionResponse {
  id: string;
  name: string;
  audience: string;
}

export interface PacketVersionDraft {
  id: string | null;
  name: string;
  audience: string;
}

export interface PacketPageDraft {
  id: string;
  title: string;
  page_type: string;
  enabled: boolean;
  position: number;
  body_text: string;
  body_html: string;
}

export interface AssetPlacementDraft {
  id: string;
  label: string;
  page_id: string;
  position: number;
  notes: string;
}

export interface PacketVersionConfig {
  packet_version_id: string;
  pages: PacketPageDraft[];
  asset_placements: AssetPlacementDraft[];
}

/** Colours are "#" and six hexadecimal digits; service-area colours are keyed by service-area name. */
export interface ThemeCustomization {
  primary_color: string;
  secondary_color: string;
  accent_color: string;
  background_color: string;
  card_color: string;
  text_color: string;
  service_area_colors: Record<string, string>;
}

export interface BrandKitFields {
  district_name: string;
  school_name: string;
  district_logo_label: string;
  school_logo_label: string;
  /** Relative to the application data folder, with "/" separators. */
  logo_relative_path: string;
  logo_filename: string;
  watermark_logo_relative_path: string;
  watermark_logo_filename: string;
  watermark_enabled: boolean;
  default_fonts: string;
  heading_font: string;
  body_font: string;
  primary_color: string;
  secondary_color: string;
  accent_color: string;
  preferred_cover_style: string;
  footer_text: string;
  default_filename_template: string;
}

export interface BrandKit extends BrandKitFields {
  id: string;
  name: string;
}

export interface ExportSettings {
  filename_template: string;
  last_export_location: string;
  export_mode: ExportMode;
  three_hole_punch: boolean;
  three_hole_punch_mode: ThreeHolePunchMode;
  show_page_numbers: boolean;
}

export interface ThemeSelection {
  theme_id: string;
  packet_template_id: string;
  customization: ThemeCustomization;
  brand_kit: BrandKit;
}

export interface ProjectDetail {
  id: string;
  name: string;
  school_year: string;
  default_export_filename: string;
  student: StudentResponse | null;
  service_areas: ServiceAreaResponse[];
  audiences: string[];
  accommodations: AccommodationDraft[];
  accommodations_parent_strengths_enabled: boolean;
  accommodations_parent_strengths: string;
  behavior_plan: string;
  behavior_plan_sections: BehaviorPlanSectionDraft[];
  related_service_providers: RelatedServiceProviderDraft[];
  packet_versions: PacketVersionResponse[];
  packet_builder: PacketVersionConfig[];
  observation_checklist: string[];
  theme_id: string;
  packet_template_id: string;
  theme_customization: ThemeCustomization;
  brand_kit: BrandKit;
  export_settings: ExportSettings;
  goals: GoalResponse[];
  at_a_glance: AtAGlanceResponse;
  data_sheets: DataSheetResponse[];
  student_setup_validation: StepValidation;
  goals_validation: StepValidation;
  at_a_glance_validation: StepValidation;
  data_sheets_validation: StepValidation;
  updated_at: IsoDateTime;
}

export interface ProjectSummary {
  id: string;
  name: string;
  student_name: string;
  school_year: string;
  grade: string;
  updated_at: IsoDateTime;
  archived: boolean;
  case_manager: string;
  /** The names of the project's service areas. */
  service_areas: string[];
  theme_id: string;
  missing_data_sheets: boolean;
  current_step: ProjectStep;
}

export interface ProjectSearchFilters {
  archived: boolean;
  search: string;
  grade: string;
  school_year: string;
  case_manager: string;
  service_area: string;
  theme_id: string;
  missing_data_sheets: boolean;
}

export interface DuplicateOptions {
  student_information: boolean;
  service_areas: boolean;
  goals: boolean;
  at_a_glance: boolean;
  observation_notes: boolean;
  data_sheets: boolean;
  theme: boolean;
  template: boolean;
  packet_layout: boolean;
}

export interface BulkProjectAction {
  project_ids: string[];
  action: BulkActionName;
  theme_id: string | null;
  packet_template_id: string | null;
  school_year: string | null;
  export_location: string | null;
  project_name: string | null;
  duplicate_options?: DuplicateOptions;
}

export interface ExportRequest {
  packet_version_id: string | null;
  /** The empty text stands for the project's own palette. */
  theme_id: string;
  packet_template_id: string | null;
  filename_template: string | null;
  export_mode: ExportMode;
  three_hole_punch: boolean | null;
  three_hole_punch_mode: ThreeHolePunchMode | null;
}

export interface ExportResponse {
  id: string;
  filename: string;
  relative_path: string;
  absolute_path: string;
  generated_at: IsoDateTime;
  /** SHA-256 of the file, lower-case hexadecimal. */
  content_hash: string;
  size_bytes: number;
  /** A path below the API base. */
  download_url: string;
}

export interface BulkProjectActionResponse {
  projects: ProjectSummary[];
  duplicated_projects: ProjectDetail[];
  exports: ExportResponse[];
  deleted_project_ids: string[];
}

export interface BackupResponse {
  filename: string;
  relative_path: string;
  absolute_path: string;
  created_at: IsoDateTime;
  size_bytes: number;
}

export interface ProjectImportRequest {
  filename: string;
  /** The whole text of a backup file. */
  data: string;
}

export interface CaseManagerProfile {
  first_name: string;
  last_name: string;
  phone: string;
  email: string;
  school: string;
  notes: string;
}

export interface AppSettings {
  /** Null until the user has chosen; read as "sped". */
  terminology_preference: TerminologyPreference | null;
  default_school_year: string;
  default_theme_id: string;
  default_packet_template_id: string;
  default_export_settings: ExportSettings;
  packet_versions: PacketVersionDraft[];
  default_packet_pages: PacketPageDraft[];
  /** Keyed by audience. */
  default_packet_pages_by_audience: Record<string, PacketPageDraft[]>;
  default_observation_checklist: string[];
  accommodations_teacher_note_enabled: boolean;
  accommodations_teacher_note_title: string;
  accommodations_teacher_note: string;
  accommodations_signature_page_enabled: boolean;
  accommodations_signature_page_title: string;
  accommodations_signature_page_note: string;
  accommodations_signature_line_layout: SignatureLineLayout;
  default_data_sheet_columns: DataSheetColumnDraft[];
  data_sheet_templates: DataSheetDraft[];
  service_area_presets: ServiceAreaDraft[];
  case_manager_profile: CaseManagerProfile;
}

export interface ThemeOption {
  id: string;
  name: string;
  description: string;
  category: string;
  /** The palette's colours; a built-in palette may give only some of them. */
  default_customization: Partial<ThemeCustomization>;
  is_builtin: boolean;
}

export interface ThemePaletteDraft {
  name: string;
  description: string;
  category: string;
  customization: ThemeCustomization;
}

export interface PacketTemplateOption {
  id: string;
  name: string;
  description: string;
  page_count_hint: string;
}

export interface PacketTemplateLibraryItem extends PacketTemplateOption {
  base_template_id: string;
  theme_id: string;
  customization: ThemeCustomization;
  is_builtin: boolean;
  is_default: boolean;
  is_hidden: boolean;
}

export interface PacketTemplateLibraryDraft {
  name: string;
  description: string;
  base_template_id: string;
  theme_id: string;
  customization: ThemeCustomization;
}

export type TemplatePreviewRequest = PacketTemplateLibraryDraft;

export interface BrandKitLibraryItem extends BrandKit {
  is_default: boolean;
}

export interface BrandKitLibraryDraft extends BrandKitFields {
  name: string;
}

export interface BrandKitLogoUpload {
  brand_kit_id: string;
  filename: string;
  content_type: string;
  /** The file's bytes in standard Base64. */
  data_base64: string;
  logo_kind: LogoKind;
}
