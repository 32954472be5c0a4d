import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { ChoiceButton, choiceFrameClasses } from "./ChoiceButton";
import { DefaultBadge } from "./DefaultBadge";
import type { TemplateLibraryController } from "./useTemplateLibrary";

export function TemplateLibraryCard({ controller }: { controller: TemplateLibraryController }) {
  const selected = controller.selectedTemplate;
  return (
    <SectionCard
      title="Template Library"
      description="Create and manage reusable packet templates without student data."
      actions={
        <Button
          onClick={() => {
            controller.openEditor(null);
          }}
        >
          Create Template
        </Button>
      }
    >
      {selected && (
        <div
          role="toolbar"
          aria-label="Selected template"
          className="mb-3 flex flex-wrap gap-2 rounded-xl bg-[var(--theme-surface-muted)] p-2"
        >
          <Button
            variant="outline"
            onClick={() => {
              controller.openEditor(selected);
            }}
          >
            Edit Template
          </Button>
          <Button
            variant="outline"
            onClick={() => {
              controller.openPreview(selected);
            }}
          >
            Preview Template
          </Button>
          <Button variant="outline" onClick={() => void controller.setDefaultTemplate()}>
            Set Default Template
          </Button>
          <Button
            variant="danger"
            onClick={() => {
              controller.askToRemove(selected);
            }}
          >
            Delete Template
          </Button>
        </div>
      )}
      <ul
        role="list"
        aria-label="Templates"
        className="flex max-h-[28rem] flex-col gap-2 overflow-y-auto pr-1"
      >
        {controller.shownTemplates.map((item) => {
          const isSelected = item.id === selected?.id;
          return (
            <li key={item.id} className={choiceFrameClasses(isSelected)}>
              <ChoiceButton
                chosen={isSelected}
                onChoose={() => {
                  controller.selectTemplate(item);
                }}
              >
                <span className="flex items-center gap-2">
                  <span className="font-semibold text-[var(--theme-text)]">{item.name}</span>
                  {item.is_default && <DefaultBadge />}
                </span>
                <span className="mt-0.5 block text-sm text-[var(--theme-text-muted)]">
                  {item.description}
                </span>
              </ChoiceButton>
              {isSelected && (
                <div className="flex flex-wrap gap-1 px-3 pb-3">
                  <Button
                    aria-label={`Edit ${item.name}`}
                    variant="text"
                    onClick={() => {
                      controller.openEditor(item);
                    }}
                  >
                    Edit
                  </Button>
                  <Button
                    aria-label={`Preview ${item.name}`}
                    variant="text"
                    onClick={() => {
                      controller.openPreview(item);
                    }}
                  >
                    Preview
                  </Button>
                  <Button
                    aria-label={`Delete ${item.name}`}
                    variant="danger"
                    onClick={() => {
                      controller.askToRemove(item);
                    }}
                  >
                    Delete
                  </Button>
                </div>
              )}
            </li>
          );
        })}
      </ul>
    </SectionCard>
  );
}
