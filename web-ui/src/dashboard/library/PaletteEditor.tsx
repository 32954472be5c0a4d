import { useId, useState } from "react";
import {
  MINIMAL_SERVICE_AREA_COLOR,
  MINIMAL_THEME_ID,
  serviceAreaColor,
  serviceAreaColorKeys,
  serviceAreaLabel,
} from "../../catalogue";
import { Button } from "../../components/Button";
import { FormField } from "../../forms/FormField";
import { TextInput } from "../../forms/TextInput";
import { ColorField } from "./ColorField";
import { PaletteNameDialog } from "./PaletteNameDialog";
import type { PacketColorField, PaletteTextField } from "./useTemplateDrafts";
import type { TemplateLibraryController } from "./useTemplateLibrary";

const COLOR_FIELDS: readonly { field: PacketColorField; label: string }[] = [
  { field: "primary_color", label: "Primary" },
  { field: "secondary_color", label: "Secondary" },
  { field: "accent_color", label: "Accent" },
  { field: "background_color", label: "Background" },
  { field: "card_color", label: "Cards" },
  { field: "text_color", label: "Text" },
];

const PALETTE_TEXT_FIELDS: readonly { field: PaletteTextField; label: string }[] = [
  { field: "name", label: "Palette Name" },
  { field: "category", label: "Palette Category" },
  { field: "description", label: "Palette Description" },
];

const BOX_CLASSES = "rounded-xl border border-[var(--theme-border)] p-4";

// The palette section of the template editor: the palette's texts, its six packet colours and
// the icon colour of each service area that the settings offer.
export function PaletteEditor({ controller }: { controller: TemplateLibraryController }) {
  const idPrefix = useId();
  const [naming, setNaming] = useState(false);
  const { drafts } = controller;
  const themeId = drafts.draft.theme_id;
  const minimal = themeId === MINIMAL_THEME_ID;
  const serviceAreaKeys = serviceAreaColorKeys(controller.library.settings.service_area_presets);
  const areaColors = drafts.draft.customization.service_area_colors;

  return (
    <div className="flex flex-col gap-4">
      <section aria-label="Palette Details" className={BOX_CLASSES}>
        <div className="flex items-start justify-between gap-3">
          <div>
            <h4 className="font-semibold">Palette Details</h4>
            <p className="text-sm text-[var(--theme-text-muted)]">
              Rename, recolor, or save reusable palettes for packet templates.
            </p>
          </div>
          {!minimal && (
            <Button variant="danger" onClick={() => void controller.deletePalette()}>
              Delete
            </Button>
          )}
        </div>
        <div className="mt-3 grid grid-cols-1 gap-3 sm:grid-cols-2">
          {PALETTE_TEXT_FIELDS.map(({ field, label }) => (
            <div key={field} className={field === "description" ? "sm:col-span-2" : ""}>
              <FormField label={label} htmlFor={`${idPrefix}-${field}`}>
                <TextInput
                  id={`${idPrefix}-${field}`}
                  value={drafts.paletteDraft[field]}
                  onChange={(event) => {
                    drafts.setPaletteText(field, event.target.value);
                  }}
                />
              </FormField>
            </div>
          ))}
        </div>
        <div className="mt-3 flex flex-wrap gap-2">
          <Button variant="outline" onClick={() => void controller.updatePalette()}>
            Update Palette
          </Button>
          <Button
            variant="outline"
            onClick={() => {
              setNaming(true);
            }}
          >
            Add New Palette
          </Button>
          {naming && (
            <PaletteNameDialog
              onAdd={(name) => {
                setNaming(false);
                void controller.addPalette(name);
              }}
              onCancel={() => {
                setNaming(false);
              }}
            />
          )}
        </div>
      </section>
      <fieldset className={`${BOX_CLASSES} grid grid-cols-2 gap-3`}>
        <legend className="px-1 text-sm font-semibold">Packet Colors</legend>
        {COLOR_FIELDS.map(({ field, label }) => (
          <ColorField
            key={field}
            label={label}
            value={drafts.draft.customization[field]}
            onChange={(value) => {
              drafts.setColor(field, value);
            }}
          />
        ))}
      </fieldset>
      <section aria-label="Service Area Icon Colors" className={BOX_CLASSES}>
        <h4 className="font-semibold">Service Area Icon Colors</h4>
        <p className="text-sm text-[var(--theme-text-muted)]">
          Used on goal summary, service information, and data collection pages. Cover icons keep the
          template cover styling.
        </p>
        {serviceAreaKeys.length === 0 ? (
          <p className="mt-3 text-sm text-[var(--theme-text-muted)]">
            Add service area options in Settings to customize their icon colors.
          </p>
        ) : (
          <div className="mt-3 grid grid-cols-1 gap-3 sm:grid-cols-2">
            {serviceAreaKeys.map((key) => (
              <ColorField
                key={key}
                label={serviceAreaLabel(key)}
                pickerName={`${key} icon color`}
                disabled={minimal}
                value={
                  minimal
                    ? MINIMAL_SERVICE_AREA_COLOR
                    : ((Object.hasOwn(areaColors, key) ? areaColors[key] : undefined) ??
                      serviceAreaColor(key))
                }
                onChange={(value) => {
                  drafts.setServiceAreaColor(key, value);
                }}
              />
            ))}
          </div>
        )}
      </section>
    </div>
  );
}
