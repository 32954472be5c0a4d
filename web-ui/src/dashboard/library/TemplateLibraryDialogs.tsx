import { BrandKitsDialog } from "./BrandKitsDialog";
import { HiddenTemplatesDialog } from "./HiddenTemplatesDialog";
import { RemoveTemplateDialog } from "./RemoveTemplateDialog";
import { TemplateEditorDialog } from "./TemplateEditorDialog";
import { TemplatePreviewDialog } from "./TemplatePreviewDialog";
import type { TemplateLibraryController } from "./useTemplateLibrary";

// The template editor, previews, hidden templates, removal confirmation and brand kits dialogs.
export function TemplateLibraryDialogs({ controller }: { controller: TemplateLibraryController }) {
  return (
    <>
      {controller.editorOpen && <TemplateEditorDialog controller={controller} />}
      {controller.previewedTemplate && (
        <TemplatePreviewDialog controller={controller} item={controller.previewedTemplate} />
      )}
      {controller.hiddenDialogOpen && <HiddenTemplatesDialog controller={controller} />}
      {controller.kits.open && <BrandKitsDialog controller={controller} />}
      {controller.templateToRemove && (
        <RemoveTemplateDialog controller={controller} item={controller.templateToRemove} />
      )}
    </>
  );
}
