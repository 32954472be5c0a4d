import { api } from "./appSession";

export interface Detail {
  id: string;
  packet_versions: { id: string; name: string; audience: string }[];
  service_areas: { id: string }[];
  goals: { id: string }[];
  theme_id: string;
  packet_template_id: string;
}

export const STUDENT_NAME = "Ana López";
export const PROJECT_NAME = "Ana López 2026-2027";

// A project whose four validated steps are complete, with two packet versions.
export async function completeProject(): Promise<Detail> {
  const created = await api<Detail>("POST", "/projects", { name: null });
  const path = `/projects/${created.id}`;
  const setup = await api<Detail>("PUT", `${path}/student-setup`, {
    project_name: PROJECT_NAME,
    school_year: "2026-2027",
    student: {
      name: STUDENT_NAME,
      initials: "AL",
      grade: "5",
      school: "Kettlebrook Elementary",
      case_manager: "Owen Brennick",
      case_manager_first_name: "Owen",
      case_manager_last_name: "Brennick",
      case_manager_phone: "",
      case_manager_email: "",
      case_manager_notes: "",
      iep_end_date: "2027-02-18",
    },
    service_areas: [
      {
        id: null,
        name: "Reading",
        setting: "Special Education",
        minutes_per_week: 120,
        notes: "",
        position: 0,
      },
    ],
    audiences: ["case_manager", "substitute"],
    accommodations: [],
    accommodations_parent_strengths_enabled: false,
    accommodations_parent_strengths: "",
    behavior_plan: "",
    behavior_plan_sections: [],
    related_service_providers: [],
  });
  await api("PUT", `${path}/at-a-glance`, {
    sections: [
      {
        id: "strengths",
        title: "Student Strengths",
        content: "Creative thinker",
        enabled: true,
        position: 0,
      },
    ],
  });
  const withGoals = await api<Detail>("PUT", `${path}/goals`, {
    goals: [
      {
        id: null,
        title: "Reading Fluency",
        statement: "Ana will read 95 words per minute with 95% accuracy.",
        data_sheet_summary: "95 WPM at 95% accuracy.",
        collection_schedule: "Weekly",
        service_area_id: setup.service_areas[0]?.id,
        mastery_criteria: "",
        progress_monitoring_method: "Weekly",
        instructional_notes: "",
        position: 0,
      },
    ],
  });
  await api("PUT", `${path}/data-sheets`, {
    data_sheets: [
      {
        id: null,
        title: "Reading Fluency Probe",
        sheet_type: "trial_count",
        goal_ids: [withGoals.goals[0]?.id],
        collection_schedule: "Weekly",
        blank_instance_count: 1,
        columns: [
          { id: "date", title: "Date", column_type: "date", position: 0, width_percent: null },
        ],
        notes: "",
        template_name: "",
        is_template: false,
        is_observation_form: false,
        position: 0,
      },
    ],
  });
  return api<Detail>("GET", path);
}
