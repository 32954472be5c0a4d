/** The label of a project's current step on a dashboard card. */
export const STEP_LABELS: Readonly<Record<string, string>> = {
  student_setup: "Student Setup",
  at_a_glance: "At-a-Glance",
  goals: "Goal Builder",
  data_sheets: "Data Sheets",
  observation_sheets: "Observation Sheets",
  packet_designer: "Packet Designer",
  review: "Review & Export",
  complete: "Packet complete",
};
