import { useEffect, useSyncExternalStore } from "react";
import { appSettings, type AppSettingsState } from "./appSettingsStore";

/** The settings store's state, following every read and save. */
export function useAppSettingsState(): AppSettingsState {
  return useSyncExternalStore(appSettings.subscribe, appSettings.getState);
}

/**
 * The settings store's state for a screen that needs the settings: it asks for them when it opens
 * (a read only when none has answered yet). A failed read leaves `settings` null: every screen
 * that uses this works without them.
 */
export function useAppSettings(): AppSettingsState {
  const state = useAppSettingsState();
  useEffect(() => {
    appSettings.load().catch(() => undefined);
  }, []);
  return state;
}
