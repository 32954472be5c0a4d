import type { useDashboardLibrary } from "../useDashboardLibrary";

export type DashboardLibrary = ReturnType<typeof useDashboardLibrary>;

// What the template library, palette and brand-kit dialogs share with the rest of the dashboard.
export interface TemplateLibraryController {
  library: DashboardLibrary;
  setError: (text: string) => void;
  openBrandKits: () => void;
  openHiddenTemplates: () => void;
}

export function useTemplateLibrary(
  library: DashboardLibrary,
  setError: (text: string) => void,
): TemplateLibraryController {
  return {
    library,
    setError,
    openBrandKits: () => undefined,
    openHiddenTemplates: () => undefined,
  };
}
