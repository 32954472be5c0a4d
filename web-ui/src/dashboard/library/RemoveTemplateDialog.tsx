import type { PacketTemplateLibraryItem } from "../../api";
import { Button } from "../../components/Button";
import { LibraryDialog } from "./LibraryDialog";
import type { TemplateLibraryController } from "./useTemplateLibrary";

// A built-in template can only be hidden; the user's own is deleted.
export function RemoveTemplateDialog({
  controller,
  item,
}: {
  controller: TemplateLibraryController;
  item: PacketTemplateLibraryItem;
}) {
  const action = item.is_builtin ? "Hide Template" : "Delete Template";
  return (
    <LibraryDialog
      onClose={controller.cancelRemoval}
      width="narrow"
      eyebrow={action}
      title={item.name}
      failure={controller.failure}
      footer={
        <>
          <Button variant="outline" onClick={controller.cancelRemoval}>
            Cancel
          </Button>
          <Button variant="danger" onClick={() => void controller.confirmRemoval()}>
            {action}
          </Button>
        </>
      }
    >
      {item.is_builtin ? (
        <>
          <p className="text-sm">
            This hides the built-in template from your dashboard and export choices. Existing
            projects keep their saved packet settings, and you can restore the template later from
            Hidden Templates.
          </p>
          <p className="rounded-xl bg-[var(--theme-surface-muted)] px-3 py-2 text-sm text-[var(--theme-text-muted)]">
            The template code stays in the app. This only removes the template from your visible
            library.
          </p>
        </>
      ) : (
        <p className="text-sm">
          This removes the custom template from the dashboard library. Existing projects keep their
          saved packet settings, but this template will no longer be available for new previews or
          exports.
        </p>
      )}
    </LibraryDialog>
  );
}
