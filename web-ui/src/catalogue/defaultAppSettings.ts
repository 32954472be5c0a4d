import type { AppSettings, PacketPageDraft } from "../api";
import { DEFAULT_DATA_SHEET_COLUMNS } from "./dataSheetTemplates";

function packetPage(
  id: string,
  title: string,
  pageType: string,
  position: number,
): PacketPageDraft {
  return { id, title, page_type: pageType, enabled: true, position, body_text: "", body_html: "" };
}

/**
 * The settings the page works with before the backend's have loaded, or when they cannot be. The
 * backend's own defaults also have a second data-sheet template and service-area presets.
 */
export const DEFAULT_APP_SETTINGS: Readonly<AppSettings> = {
  terminology_preference: null,
  default_school_year: "",
  default_theme_id: "teacher_friendly",
  default_packet_template_id: "modern_professional",
  default_export_settings: {
    filename_template: "",
    last_export_location: "",
    export_mode: "single_pdf",
    three_hole_punch: false,
    three_hole_punch_mode: "one_sided",
    show_page_numbers: true,
  },
  packet_versions: [
    { id: null, name: "Case Manager", audience: "case_manager" },
    { id: null, name: "General Education", audience: "general_education" },
    { id: null, name: "Paraeducator", audience: "paraeducator" },
    { id: null, name: "Related Services", audience: "related_services" },
    { id: null, name: "Substitute", audience: "substitute" },
  ],
  default_packet_pages: [
    packetPage("cover", "Cover Page", "cover", 0),
    packetPage("at_a_glance", "At-a-Glance", "at_a_glance", 1),
    packetPage("accommodations", "Accommodations/Modifications", "placeholder", 2),
    packetPage("accommodations_signature", "Accommodations Signature Page", "placeholder", 3),
    packetPage("behavior", "Behavior Plans", "placeholder", 4),
    packetPage("goal_summary", "Goal Summary", "goal_summary", 5),
    packetPage("services", "Service Areas", "services", 6),
    packetPage("data_collection", "Data Collection", "data_collection", 7),
    packetPage("observations", "Observations & Notes", "observations", 8),
  ],
  default_packet_pages_by_audience: {},
  default_observation_checklist: [
    "Consistently struggling despite accommodations",
    "Social concerns",
    "Accommodations are not sufficient",
    "Student requests additional help",
    "New behavior concerns",
    "Student refusing accommodations",
    "Significant academic improvement",
    "Medical / health concerns",
    "Concerns from parents",
    "Other observations",
  ],
  accommodations_teacher_note_enabled: true,
  accommodations_teacher_note_title: "Teacher Responsibilities",
  accommodations_teacher_note:
    "In order to help this student be successful, you need to be informed of your specific responsibilities related to this student and the accommodations, modifications and supports that must be provided for this student. If you have any questions or need further information, please talk to the case manager.",
  accommodations_signature_page_enabled: false,
  accommodations_signature_page_title: "Accommodations Signature Page",
  accommodations_signature_page_note:
    "The following staff have been informed of their specific responsibilities related to this student and the accommodations, modifications and supports that must be provided.",
  accommodations_signature_line_layout: "teacher_coach_date",
  default_data_sheet_columns: [...DEFAULT_DATA_SHEET_COLUMNS],
  data_sheet_templates: [
    {
      id: "template_trial_probe",
      title: "Skill Probe",
      template_name: "Skill Probe",
      sheet_type: "trial_count",
      goal_ids: [],
      collection_schedule: "Weekly",
      blank_instance_count: 1,
      columns: [...DEFAULT_DATA_SHEET_COLUMNS],
      notes: "Use one row per probe or trial.",
      is_template: true,
      is_observation_form: false,
      position: 0,
    },
  ],
  service_area_presets: [],
  case_manager_profile: {
    first_name: "",
    last_name: "",
    phone: "",
    email: "",
    school: "",
    notes: "",
  },
};
