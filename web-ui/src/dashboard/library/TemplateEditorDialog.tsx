import { useId } from "react";
import { Button } from "../../components/Button";
import { FormField } from "../../forms/FormField";
import { INPUT_CLASSES } from "../../forms/inputClasses";
import { TextInput } from "../../forms/TextInput";
import { LibraryDialog } from "./LibraryDialog";
import { PaletteEditor } from "./PaletteEditor";
import { SamplePacketPreview } from "./SamplePacketPreview";
import type { TemplateLibraryController } from "./useTemplateLibrary";

export function TemplateEditorDialog({ controller }: { controller: TemplateLibraryController }) {
  const idPrefix = useId();
  const { drafts, preview, selectedTemplate } = controller;
  const { draft } = drafts;
  const previewTitle = draft.name || selectedTemplate?.name || "Template";

  return (
    <LibraryDialog
      onClose={controller.closeEditor}
      title={selectedTemplate ? "Edit Template" : "Create Template"}
      description="Templates store layout and colors only, never student information. Use Update Preview to render a sample packet with the current template settings."
      failure={controller.failure}
      headerActions={
        <Button variant="outline" onClick={controller.closeEditor}>
          Close
        </Button>
      }
      footer={
        <>
          <Button variant="outline" onClick={controller.closeEditor}>
            Cancel
          </Button>
          <Button onClick={() => void controller.saveTemplate()}>Save Template</Button>
        </>
      }
    >
      <div className="grid grid-cols-1 gap-5 lg:grid-cols-[minmax(0,26rem)_minmax(0,1fr)]">
        <div className="flex flex-col gap-4">
          <FormField label="Template Name" htmlFor={`${idPrefix}-name`}>
            <TextInput
              id={`${idPrefix}-name`}
              value={draft.name}
              onChange={(event) => {
                drafts.setDraftText("name", event.target.value);
              }}
            />
          </FormField>
          <FormField label="Description" htmlFor={`${idPrefix}-description`}>
            <TextInput
              id={`${idPrefix}-description`}
              value={draft.description}
              onChange={(event) => {
                drafts.setDraftText("description", event.target.value);
              }}
            />
          </FormField>
          <FormField label="Color Palette" htmlFor={`${idPrefix}-palette`}>
            <select
              id={`${idPrefix}-palette`}
              className={INPUT_CLASSES}
              value={draft.theme_id}
              onChange={(event) => {
                drafts.choosePalette(event.target.value);
              }}
            >
              {controller.library.palettes.map((palette) => (
                <option key={palette.id} value={palette.id}>
                  {palette.name}
                </option>
              ))}
            </select>
          </FormField>
          <Button
            variant="outline"
            className="self-start"
            aria-expanded={controller.paletteEditorOpen}
            onClick={controller.togglePaletteEditor}
          >
            {controller.paletteEditorOpen ? "Close Palette Editor" : "Edit Color Palette"}
          </Button>
          {controller.paletteEditorOpen && <PaletteEditor controller={controller} />}
        </div>
        <SamplePacketPreview
          title={previewTitle}
          previewUrl={preview.url}
          loading={preview.rendering}
          error={preview.error}
          dirty={preview.stale}
          onUpdate={() => void preview.render(draft)}
        />
      </div>
    </LibraryDialog>
  );
}
