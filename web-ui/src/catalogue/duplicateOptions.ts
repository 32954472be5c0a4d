import type { DuplicateOptions } from "../api";

/** The duplicate wizard's starting choices, the same as the backend's defaults. */
export const DEFAULT_DUPLICATE_OPTIONS: Readonly<DuplicateOptions> = {
  student_information: true,
  service_areas: true,
  goals: true,
  at_a_glance: false,
  observation_notes: false,
  data_sheets: false,
  theme: true,
  template: true,
  packet_layout: true,
};

/** The wizard's label of each choice, in the wizard's order. */
export const DUPLICATE_OPTION_LABELS: Readonly<Record<keyof DuplicateOptions, string>> = {
  student_information: "Student Information",
  service_areas: "Service Areas",
  goals: "Goals",
  at_a_glance: "At-a-Glance",
  observation_notes: "Observation Notes",
  data_sheets: "Data Sheets",
  theme: "Theme",
  template: "Template",
  packet_layout: "Packet Layout",
};
