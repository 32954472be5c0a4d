import { useEffect } from "react";
import { ApiClient, SETTINGS_CHANGED_EVENT, type AppSettings } from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import { errorMessage } from "../../errors/errorMessage";

export const SETTINGS_SAVE_FAILED = "Settings could not be saved.";

/**
 * Whether the working copy came from the backend. The dashboard holds the very fallback record
 * until a load or a save replaces it; saving that record would overwrite the stored settings with
 * the client's fallback values, so the settings dialogs wait for the real ones.
 */
export function hasLoadedSettings(settings: AppSettings): boolean {
  return settings !== DEFAULT_APP_SETTINGS;
}

export interface SettingsSaveTarget {
  settings: AppSettings;
  onSettingsChange: (settings: AppSettings) => void;
  onError: (text: string) => void;
}

/**
 * "Save Settings": sends the working copy and takes the stored record as the new working copy; a
 * failure leaves the working copy as it is and shows in the error line.
 */
export async function saveWorkingCopy({ settings, onSettingsChange, onError }: SettingsSaveTarget) {
  onError("");
  try {
    onSettingsChange(await ApiClient.saveSettings(settings));
  } catch (failure) {
    onError(errorMessage(failure, SETTINGS_SAVE_FAILED));
  }
}

/**
 * Settings saved elsewhere while the dashboard is open (the shell saves the first-run terminology
 * choice over it) become the working copy, so that a later save here cannot send older values back.
 */
export function useFollowSavedSettings(onSettingsChange: (settings: AppSettings) => void) {
  useEffect(() => {
    const takeSaved = (event: Event) => {
      onSettingsChange((event as CustomEvent<AppSettings>).detail);
    };
    window.addEventListener(SETTINGS_CHANGED_EVENT, takeSaved);
    return () => {
      window.removeEventListener(SETTINGS_CHANGED_EVENT, takeSaved);
    };
  }, [onSettingsChange]);
}
