import { templateDraft } from "../../catalogue";
import { Button } from "../../components/Button";
import { ChoiceButton, choiceFrameClasses } from "./ChoiceButton";
import { LibraryDialog } from "./LibraryDialog";
import { SamplePacketPreview } from "./SamplePacketPreview";
import type { TemplateLibraryController } from "./useTemplateLibrary";

export function HiddenTemplatesDialog({ controller }: { controller: TemplateLibraryController }) {
  const { preview, selectedHidden } = controller;
  const hidden = controller.library.hiddenTemplates;
  return (
    <LibraryDialog
      onClose={controller.closeHidden}
      title="Hidden Templates"
      description="Restore built-in templates you have hidden from the dashboard and export choices."
      failure={controller.failure}
      headerActions={
        <Button variant="outline" onClick={controller.closeHidden}>
          Close
        </Button>
      }
    >
      {hidden.length === 0 ? (
        <p className="text-sm text-[var(--theme-text-muted)]">No templates are hidden right now.</p>
      ) : (
        <div className="grid grid-cols-1 gap-5 lg:grid-cols-[minmax(0,20rem)_minmax(0,1fr)]">
          <div className="flex flex-col gap-3">
            <ul role="list" aria-label="Hidden templates" className="flex flex-col gap-2">
              {hidden.map((item) => {
                const isSelected = item.id === selectedHidden?.id;
                return (
                  <li key={item.id}>
                    <ChoiceButton
                      chosen={isSelected}
                      className={choiceFrameClasses(isSelected)}
                      onChoose={() => {
                        controller.chooseHidden(item);
                      }}
                    >
                      <span className="block font-semibold">{item.name}</span>
                      <span className="block text-sm text-[var(--theme-text-muted)]">
                        {item.description}
                      </span>
                    </ChoiceButton>
                  </li>
                );
              })}
            </ul>
            {selectedHidden && (
              <Button onClick={() => void controller.restoreTemplate()}>Restore Template</Button>
            )}
          </div>
          <SamplePacketPreview
            title={selectedHidden?.name ?? "Hidden Template"}
            previewUrl={preview.url}
            loading={preview.rendering}
            error={preview.error}
            dirty={preview.stale}
            onUpdate={() => {
              if (selectedHidden) void preview.render(templateDraft(selectedHidden));
            }}
          />
        </div>
      )}
    </LibraryDialog>
  );
}
