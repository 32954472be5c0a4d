import { useEffect, useState, type Dispatch, type SetStateAction } from "react";
import { ApiClient, type AppSettings } from "../api";

/**
 * The application settings, read once when the screen opens; null until they arrive. A failed
 * read leaves null: every screen that uses this works without them.
 */
export function useAppSettingsOnce(): [
  AppSettings | null,
  Dispatch<SetStateAction<AppSettings | null>>,
] {
  const [settings, setSettings] = useState<AppSettings | null>(null);

  useEffect(() => {
    let open = true;
    ApiClient.readSettings().then(
      (loaded) => {
        if (open) setSettings(loaded);
      },
      () => undefined,
    );
    return () => {
      open = false;
    };
  }, []);

  return [settings, setSettings];
}
