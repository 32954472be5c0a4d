import { useCallback, useState } from "react";
import type { AppSettings, ExportSettings } from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import { errorMessage } from "../../errors/errorMessage";
import { useAppSettings } from "../../settings/useAppSettings";
import { SETTINGS_SAVE_FAILED } from "./settingsSave";

// Older settings files may lack the page-number switch; it defaults to on.
function withPageNumberDefault(settings: AppSettings): AppSettings {
  const exportDefaults: Partial<ExportSettings> = settings.default_export_settings;
  if (exportDefaults.show_page_numbers !== undefined) return settings;
  return {
    ...settings,
    default_export_settings: { ...settings.default_export_settings, show_page_numbers: true },
  };
}

function workingCopyOf(stored: AppSettings | null): AppSettings {
  return stored ? withPageNumberDefault(stored) : DEFAULT_APP_SETTINGS;
}

/**
 * The dashboard's working copy of the settings, which its dialogs edit and "Save Settings" sends;
 * the client's fallback record until the stored settings arrive. Settings stored anywhere (the
 * first-run terminology choice too) become the working copy, so that a later save here cannot
 * send older values back. `saveError` is the failure of the newest settings save until one stores.
 */
export function useSettingsWorkingCopy() {
  const { settings: stored, saveFailure } = useAppSettings();
  const [copy, setCopy] = useState(() => ({ of: stored, settings: workingCopyOf(stored) }));
  let working = copy;
  if (copy.of !== stored) {
    working = { of: stored, settings: workingCopyOf(stored) };
    setCopy(working);
  }
  const setSettings = useCallback((settings: AppSettings) => {
    setCopy((current) => ({ ...current, settings }));
  }, []);
  const saveError = saveFailure === null ? "" : errorMessage(saveFailure, SETTINGS_SAVE_FAILED);
  return { settings: working.settings, setSettings, saveError };
}
