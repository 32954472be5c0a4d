import catalogueDefaults from "../../../contract/catalogueDefaults.json";
import type { AppSettings } from "../api";

/**
 * The settings the page works with before the backend's have loaded, or when they cannot be: the
 * backend's own defaults without their second data-sheet template and service-area presets. The
 * table types its texts as plain strings; the backend's tests read it as this very record.
 */
export const DEFAULT_APP_SETTINGS = catalogueDefaults.appSettings as Readonly<AppSettings>;
