export const IMPORT_EXPORT_DIALOG_TITLE = "Import / Export Projects";

// The settings card's dialogs, in the order of the card's buttons.
export const SETTINGS_DIALOGS = [
  { key: "terminology", button: "District Terminology", title: "District Terminology" },
  { key: "school_year", button: "Default School Year", title: "Default School Year" },
  { key: "export", button: "Export Defaults", title: "Export Defaults" },
  { key: "import_export", button: IMPORT_EXPORT_DIALOG_TITLE, title: IMPORT_EXPORT_DIALOG_TITLE },
  { key: "packet_versions", button: "Packet Audiences", title: "Packet Audiences" },
  { key: "packet_pages", button: "Default Packet Pages", title: "Default Packet Pages" },
  { key: "accommodations", button: "Accommodations Settings", title: "Accommodations Settings" },
  {
    key: "observation_checklist",
    button: "Observation Checklist",
    title: "Default Observation Checklist",
  },
  { key: "data_sheet_templates", button: "Data Sheet Templates", title: "Data Sheet Templates" },
  { key: "service_presets", button: "Service Area Presets", title: "Service Area Presets" },
  { key: "case_manager", button: "Case Manager Profile", title: "Case Manager Profile" },
] as const;

export type SettingsDialogKey = (typeof SETTINGS_DIALOGS)[number]["key"];
