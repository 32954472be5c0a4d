import { useId, useState } from "react";
import type { LogoKind } from "../../api";
import { FONT_CHOICES } from "../../catalogue";
import { Button } from "../../components/Button";
import { FormField } from "../../forms/FormField";
import { INPUT_CLASSES } from "../../forms/inputClasses";
import { TextInput } from "../../forms/TextInput";
import { ChoiceButton, choiceFrameClasses } from "./ChoiceButton";
import { DefaultBadge } from "./DefaultBadge";
import { LibraryDialog } from "./LibraryDialog";
import { imageFileSize, logoShapeWarning } from "./logoShape";
import type { TemplateLibraryController } from "./useTemplateLibrary";

const LOGO_TYPES = "image/png,image/jpeg,image/svg+xml";
const FALLBACK_HEADING_FONT = "Poppins";
const FALLBACK_BODY_FONT = "Open Sans";

const FILE_INPUT_CLASSES =
  "block w-full text-sm file:mr-3 file:rounded-lg file:border-0 file:bg-[var(--theme-primary)] file:px-3 file:py-2 file:text-white";

// A stored font outside the list is offered too, so the list never shows a font it does not hold.
function fontChoices(current: string): readonly string[] {
  return (FONT_CHOICES as readonly string[]).includes(current)
    ? FONT_CHOICES
    : [current, ...FONT_CHOICES];
}

function FontSelect({
  id,
  value,
  onChange,
}: {
  id: string;
  value: string;
  onChange: (font: string) => void;
}) {
  return (
    <select
      id={id}
      className={INPUT_CLASSES}
      value={value}
      onChange={(event) => {
        onChange(event.target.value);
      }}
    >
      {fontChoices(value).map((font) => (
        <option key={font} value={font}>
          {font}
        </option>
      ))}
    </select>
  );
}

function LogoInput({
  id,
  label,
  currentText,
  hint,
  onChoose,
  warning = "",
}: {
  id: string;
  label: string;
  currentText: string;
  hint: string;
  onChoose: (file: File) => void;
  warning?: string;
}) {
  return (
    <FormField label={label} htmlFor={id}>
      <input
        id={id}
        type="file"
        accept={LOGO_TYPES}
        className={FILE_INPUT_CLASSES}
        onChange={(event) => {
          const file = event.target.files?.[0];
          // Cleared so that choosing the same file again uploads it again.
          event.target.value = "";
          if (file) onChoose(file);
        }}
      />
      {currentText && <p className="text-xs text-[var(--theme-text-muted)]">{currentText}</p>}
      {hint && <p className="text-xs text-[var(--theme-text-muted)]">{hint}</p>}
      {warning && (
        <p role="status" className="text-xs font-semibold text-amber-900">
          {warning}
        </p>
      )}
    </FormField>
  );
}

export function BrandKitsDialog({ controller }: { controller: TemplateLibraryController }) {
  const idPrefix = useId();
  const { kits } = controller;
  const { draft, selectedKit } = kits;
  const list = controller.library.brandKits;
  const upload = (kind: LogoKind) => (file: File) => void kits.uploadLogo(file, kind);
  const [coverShapeWarning, setCoverShapeWarning] = useState("");
  const chooseCoverLogo = (file: File) => {
    setCoverShapeWarning("");
    void imageFileSize(file).then((size) => {
      setCoverShapeWarning(size ? logoShapeWarning(size.width, size.height) : "");
    });
    upload("cover")(file);
  };

  const textField = (
    field: "name" | "district_name" | "school_name" | "footer_text",
    label: string,
  ) => (
    <FormField label={label} htmlFor={`${idPrefix}-${field}`}>
      <TextInput
        id={`${idPrefix}-${field}`}
        value={draft[field]}
        onChange={(event) => {
          kits.editDraft({ [field]: event.target.value });
        }}
      />
    </FormField>
  );

  return (
    <LibraryDialog
      onClose={kits.close}
      title="Brand Kits"
      description="Choose, create, edit, and remove reusable district identity kits. Colors are managed through palettes."
      failure={controller.failure}
      headerActions={
        <Button variant="outline" onClick={kits.close}>
          Close
        </Button>
      }
      footer={
        <>
          {selectedKit && (
            <div className="mr-auto flex flex-wrap gap-2">
              <Button variant="outline" onClick={() => void kits.duplicate()}>
                Duplicate
              </Button>
              <Button variant="outline" onClick={() => void kits.makeDefault()}>
                Set Default
              </Button>
              <Button variant="danger" onClick={() => void kits.remove()}>
                Delete
              </Button>
            </div>
          )}
          <Button variant="outline" onClick={kits.close}>
            Cancel
          </Button>
          <Button onClick={() => void kits.save()}>Save Brand Kit</Button>
        </>
      }
    >
      <div className="grid grid-cols-1 gap-5 md:grid-cols-[minmax(0,18rem)_minmax(0,1fr)]">
        <div className="flex flex-col gap-2">
          <Button
            variant="outline"
            onClick={() => {
              kits.chooseKit(null);
            }}
          >
            Add Brand Kit
          </Button>
          {list.length === 0 ? (
            <p className="text-sm text-[var(--theme-text-muted)]">No saved Brand Kits yet.</p>
          ) : (
            <ul role="list" aria-label="Saved Brand Kits" className="flex flex-col gap-2">
              {list.map((kit) => {
                const isSelected = kit.id === selectedKit?.id;
                return (
                  <li key={kit.id}>
                    <ChoiceButton
                      chosen={isSelected}
                      className={choiceFrameClasses(isSelected)}
                      onChoose={() => {
                        kits.chooseKit(kit);
                      }}
                    >
                      <span className="flex items-center gap-2">
                        <span className="font-semibold wrap-anywhere">{kit.name}</span>
                        {kit.is_default && <DefaultBadge />}
                      </span>
                      <span className="block text-sm text-[var(--theme-text-muted)]">
                        {kit.district_name || kit.school_name || "No district or school label yet."}
                      </span>
                    </ChoiceButton>
                  </li>
                );
              })}
            </ul>
          )}
        </div>
        <div className="grid grid-cols-1 content-start gap-4 sm:grid-cols-2">
          {textField("name", "Brand Kit Name")}
          <div className="hidden sm:block" />
          <FormField label="Heading Font" htmlFor={`${idPrefix}-heading-font`}>
            <FontSelect
              id={`${idPrefix}-heading-font`}
              value={draft.heading_font || draft.default_fonts || FALLBACK_HEADING_FONT}
              onChange={(font) => {
                kits.editDraft({ heading_font: font });
              }}
            />
          </FormField>
          <FormField label="Body Font" htmlFor={`${idPrefix}-body-font`}>
            <FontSelect
              id={`${idPrefix}-body-font`}
              value={draft.body_font || draft.default_fonts || FALLBACK_BODY_FONT}
              onChange={(font) => {
                kits.editDraft({ body_font: font, default_fonts: font });
              }}
            />
          </FormField>
          {textField("district_name", "District")}
          {textField("school_name", "School")}
          <div className="sm:col-span-2">{textField("footer_text", "Footer Text")}</div>
          <LogoInput
            id={`${idPrefix}-cover-logo`}
            label="Cover logo"
            currentText={draft.logo_filename ? `Current cover logo: ${draft.logo_filename}` : ""}
            hint={selectedKit ? "" : "Uploading will save this Brand Kit first."}
            onChoose={chooseCoverLogo}
            warning={coverShapeWarning}
          />
          <LogoInput
            id={`${idPrefix}-watermark-logo`}
            label="Watermark logo"
            currentText={
              draft.watermark_logo_filename
                ? `Current watermark logo: ${draft.watermark_logo_filename}`
                : ""
            }
            hint=""
            onChoose={upload("watermark")}
          />
          <label className="flex items-center gap-2 text-sm sm:col-span-2">
            <input
              type="checkbox"
              checked={draft.watermark_enabled}
              onChange={(event) => {
                kits.editDraft({ watermark_enabled: event.target.checked });
              }}
              className="size-4 accent-[var(--theme-primary)]"
            />
            Use uploaded watermark logo on interior pages
          </label>
        </div>
      </div>
    </LibraryDialog>
  );
}
