import type { TemplateLibraryController } from "./useTemplateLibrary";

// The template editor, previews, hidden templates, removal confirmation and brand kits dialogs.
export function TemplateLibraryDialogs(_props: { controller: TemplateLibraryController }) {
  return null;
}
