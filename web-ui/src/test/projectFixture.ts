import type {
  DataSheetResponse,
  GoalResponse,
  ProjectDetail,
  ServiceAreaResponse,
  StepValidation,
} from "../api";
import { DEFAULT_CUSTOMIZATION, brandKitDraft } from "../catalogue";
import { DEFAULT_APP_SETTINGS } from "../catalogue";

const INCOMPLETE: StepValidation = { is_complete: false, issues: [] };

export function serviceArea(id: string, name: string, position = 0): ServiceAreaResponse {
  return { id, name, setting: "", minutes_per_week: null, notes: "", position };
}

export function storedGoal(id: string, fields: Partial<GoalResponse> = {}): GoalResponse {
  return {
    id,
    title: "",
    statement: "",
    data_sheet_summary: "",
    collection_schedule: "",
    service_area_id: null,
    mastery_criteria: "",
    progress_monitoring_method: "",
    instructional_notes: "",
    position: 0,
    ...fields,
  };
}

export function storedDataSheet(id: string, fields: Partial<DataSheetResponse> = {}) {
  const sheet: DataSheetResponse = {
    id,
    title: "",
    sheet_type: "trial_count",
    goal_ids: [],
    collection_schedule: "",
    blank_instance_count: 1,
    columns: [],
    notes: "",
    template_name: "",
    is_template: false,
    is_observation_form: false,
    position: 0,
    ...fields,
  };
  return sheet;
}

// A whole project as the backend answers it: empty steps unless the caller fills some.
export function projectDetail(fields: Partial<ProjectDetail> = {}): ProjectDetail {
  return {
    id: "project-1",
    name: "Project",
    school_year: "",
    default_export_filename: "",
    student: null,
    service_areas: [],
    audiences: [],
    accommodations: [],
    accommodations_parent_strengths_enabled: false,
    accommodations_parent_strengths: "",
    behavior_plan: "",
    behavior_plan_sections: [],
    related_service_providers: [],
    packet_versions: [],
    packet_builder: [],
    observation_checklist: [],
    theme_id: "teacher_friendly",
    packet_template_id: "modern_professional",
    theme_customization: DEFAULT_CUSTOMIZATION,
    brand_kit: { id: "brand", ...brandKitDraft(null) },
    export_settings: DEFAULT_APP_SETTINGS.default_export_settings,
    goals: [],
    at_a_glance: { id: null, sections: [] },
    data_sheets: [],
    student_setup_validation: INCOMPLETE,
    goals_validation: INCOMPLETE,
    at_a_glance_validation: INCOMPLETE,
    data_sheets_validation: INCOMPLETE,
    updated_at: "2026-01-01T00:00:00Z",
    ...fields,
  };
}
