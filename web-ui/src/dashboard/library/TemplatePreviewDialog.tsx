import type { PacketTemplateLibraryItem } from "../../api";
import { templateDraft } from "../../catalogue";
import { Button } from "../../components/Button";
import { LibraryDialog } from "./LibraryDialog";
import { SamplePacketPreview } from "./SamplePacketPreview";
import type { TemplateLibraryController } from "./useTemplateLibrary";

export function TemplatePreviewDialog({
  controller,
  item,
}: {
  controller: TemplateLibraryController;
  item: PacketTemplateLibraryItem;
}) {
  const { preview } = controller;
  return (
    <LibraryDialog
      onClose={controller.closePreview}
      title="Preview Template"
      description={`${item.name} with sample packet data.`}
      failure={controller.failure}
      headerActions={
        <Button variant="outline" onClick={controller.closePreview}>
          Close
        </Button>
      }
    >
      <SamplePacketPreview
        title={item.name}
        previewUrl={preview.url}
        loading={preview.rendering}
        error={preview.error}
        dirty={preview.stale}
        onUpdate={() => void preview.render(templateDraft(item))}
      />
    </LibraryDialog>
  );
}
