import type { ProjectDetail, ServiceAreaResponse, StepValidation } from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";

const INCOMPLETE: StepValidation = { is_complete: false, issues: [] };

export function serviceArea(id: string, name: string, position: number): ServiceAreaResponse {
  return { id, name, setting: "", minutes_per_week: null, notes: "", position };
}

/** A project as the backend answers a new one, with the fields a test sets laid over it. */
export function projectDetail(overrides: Partial<ProjectDetail> = {}): ProjectDetail {
  return {
    id: "project-1",
    name: "Untitled Student Project",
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
    theme_customization: {} as ProjectDetail["theme_customization"],
    brand_kit: {} as ProjectDetail["brand_kit"],
    export_settings: DEFAULT_APP_SETTINGS.default_export_settings,
    goals: [],
    at_a_glance: { id: null, sections: [] },
    data_sheets: [],
    student_setup_validation: INCOMPLETE,
    goals_validation: INCOMPLETE,
    at_a_glance_validation: INCOMPLETE,
    data_sheets_validation: INCOMPLETE,
    updated_at: "2026-01-01T00:00:00Z",
    ...overrides,
  };
}
