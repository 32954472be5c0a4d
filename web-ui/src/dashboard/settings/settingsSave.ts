import type { AppSettings } from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import { appSettings } from "../../settings/appSettingsStore";

export const SETTINGS_SAVE_FAILED = "Settings could not be saved.";

/**
 * Whether the working copy came from the backend. The dashboard holds the very fallback record
 * until the settings arrive; saving that record would overwrite the stored settings with the
 * client's fallback values, so the settings dialogs wait for the real ones.
 */
export function hasLoadedSettings(settings: AppSettings): boolean {
  return settings !== DEFAULT_APP_SETTINGS;
}

/**
 * "Save Settings": sends the working copy; the stored record comes back as the new working copy.
 * A failure leaves the working copy as it is and shows from the settings store until a save
 * stores (one that got no answer is tried again meanwhile).
 */
export async function saveWorkingCopy(settings: AppSettings, onError: (text: string) => void) {
  onError("");
  await appSettings.save(settings).catch(() => undefined);
}
