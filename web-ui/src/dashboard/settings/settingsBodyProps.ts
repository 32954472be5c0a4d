import type { AppSettings } from "../../api";

// Every dialog body edits the dashboard's working copy of the settings.
export interface SettingsBodyProps {
  settings: AppSettings;
  onChange: (settings: AppSettings) => void;
}
