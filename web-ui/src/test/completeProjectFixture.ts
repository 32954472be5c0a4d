import type { PacketPageDraft, PacketVersionConfig, ProjectDetail } from "../api";
import { DEFAULT_APP_SETTINGS, DEFAULT_CUSTOMIZATION, brandKitDraft } from "../catalogue";

const COMPLETE = { is_complete: true, issues: [] };

/** The application's default pages, as a new packet version carries them. */
export function defaultPages(): PacketPageDraft[] {
  return DEFAULT_APP_SETTINGS.default_packet_pages.map((page) => ({ ...page }));
}

/** One page plan per version id, each with the default pages. */
export function packetPlans(...versionIds: string[]): PacketVersionConfig[] {
  return versionIds.map((id) => ({
    packet_version_id: id,
    pages: defaultPages(),
    asset_placements: [],
  }));
}

/** A project as the backend answers it: every step complete, two packet versions, no content. */
export function completeProjectDetail(overrides: Partial<ProjectDetail> = {}): ProjectDetail {
  return {
    id: "project-1",
    name: "Ana Lopez - 2026-2027",
    school_year: "2026-2027",
    default_export_filename: "Ana Lopez - Service Packet - 2026-2027.pdf",
    student: {
      id: "student-1",
      name: "Ana Lopez",
      initials: "AL",
      grade: "4",
      school: "",
      case_manager: "",
      case_manager_first_name: "",
      case_manager_last_name: "",
      case_manager_phone: "",
      case_manager_email: "",
      case_manager_notes: "",
      iep_end_date: "2027-02-18",
    },
    service_areas: [
      { id: "area-math", name: "Math", setting: "", minutes_per_week: 60, notes: "", position: 0 },
    ],
    audiences: ["case_manager", "substitute"],
    accommodations: [],
    accommodations_parent_strengths_enabled: false,
    accommodations_parent_strengths: "",
    behavior_plan: "",
    behavior_plan_sections: [],
    related_service_providers: [],
    packet_versions: [
      { id: "version-cm", name: "Case Manager", audience: "case_manager" },
      { id: "version-sub", name: "Substitute", audience: "substitute" },
    ],
    packet_builder: packetPlans("version-cm", "version-sub"),
    observation_checklist: [...DEFAULT_APP_SETTINGS.default_observation_checklist],
    theme_id: "teacher_friendly",
    packet_template_id: "modern_professional",
    theme_customization: { ...DEFAULT_CUSTOMIZATION },
    brand_kit: { id: "", ...brandKitDraft() },
    export_settings: { ...DEFAULT_APP_SETTINGS.default_export_settings },
    goals: [],
    at_a_glance: { id: null, sections: [] },
    data_sheets: [],
    student_setup_validation: COMPLETE,
    goals_validation: COMPLETE,
    at_a_glance_validation: COMPLETE,
    data_sheets_validation: COMPLETE,
    updated_at: "2026-12-16T01:00:00Z",
    ...overrides,
  };
}
