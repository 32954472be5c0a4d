import { useEffect, useRef, useState } from "react";
import { DesktopBridge } from "../../api";
import type {
  AppSettings,
  ExportMode,
  ExportSettings,
  PacketTemplateLibraryItem,
  ThemeOption,
  ThreeHolePunchMode,
} from "../../api";
import { Button } from "../../components/Button";
import { NoticeBox } from "../../components/NoticeBox";
import { errorMessage } from "../../errors/errorMessage";
import { FilenameTokenEditor } from "../../filenameTokens/FilenameTokenEditor";
import { FormField } from "../../forms/FormField";
import { SettingsCheckbox } from "./SettingsCheckbox";
import { SettingsSelect } from "./SettingsSelect";
import type { SettingsBodyProps } from "./settingsBodyProps";

export const FOLDER_PICKER_FAILED = "The export folder picker could not be opened.";

const EXPORT_MODE_OPTIONS: readonly { value: ExportMode; label: string }[] = [
  { value: "single_pdf", label: "Single PDF" },
  { value: "zip_archive", label: "ZIP Archive of All" },
];

const PRINT_STYLE_OPTIONS: readonly { value: ThreeHolePunchMode; label: string }[] = [
  { value: "one_sided", label: "1-sided printing" },
  { value: "two_sided", label: "2-sided printing" },
];

export interface ExportDefaultsBodyProps extends SettingsBodyProps {
  templateLibrary: PacketTemplateLibraryItem[];
  palettes: ThemeOption[];
  onError: (text: string) => void;
}

export function ExportDefaultsBody({
  settings,
  onChange,
  templateLibrary,
  palettes,
  onError,
}: ExportDefaultsBodyProps) {
  const exportDefaults = settings.default_export_settings;
  const [pickerError, setPickerError] = useState("");
  // The folder dialog answers later; its path joins the working copy as it is then.
  const latest = useRef(settings);
  useEffect(() => {
    latest.current = settings;
  });

  function withExport(base: AppSettings, changes: Partial<ExportSettings>): AppSettings {
    return { ...base, default_export_settings: { ...base.default_export_settings, ...changes } };
  }

  function setExport(changes: Partial<ExportSettings>) {
    onChange(withExport(settings, changes));
  }

  async function pickFolder() {
    onError("");
    setPickerError("");
    try {
      const folder = await DesktopBridge.selectFolder();
      if (folder) onChange(withExport(latest.current, { last_export_location: folder }));
    } catch (failure) {
      const text = errorMessage(failure, FOLDER_PICKER_FAILED);
      setPickerError(text);
      onError(text);
    }
  }

  const folder = exportDefaults.last_export_location;
  return (
    <>
      <div className="grid gap-4 sm:grid-cols-2">
        <FormField label="Default packet template" htmlFor="settings-default-template">
          <SettingsSelect
            id="settings-default-template"
            value={settings.default_packet_template_id}
            options={templateLibrary.map((item) => ({ value: item.id, label: item.name }))}
            onValueChange={(value) => {
              onChange({ ...settings, default_packet_template_id: value });
            }}
          />
        </FormField>
        <FormField label="Default palette" htmlFor="settings-default-palette">
          <SettingsSelect
            id="settings-default-palette"
            value={settings.default_theme_id}
            options={palettes.map((palette) => ({ value: palette.id, label: palette.name }))}
            onValueChange={(value) => {
              onChange({ ...settings, default_theme_id: value });
            }}
          />
        </FormField>
      </div>
      <FilenameTokenEditor
        id="default-export-filename-template"
        value={exportDefaults.filename_template}
        onChange={(value) => {
          setExport({ filename_template: value });
        }}
      />
      <section aria-labelledby="settings-export-folder" className="flex flex-col gap-2">
        <h3 id="settings-export-folder" className="text-sm font-semibold">
          Default export folder
        </h3>
        <div className="flex flex-wrap items-center gap-2">
          <p
            className={`min-w-0 flex-1 rounded-xl bg-[var(--theme-surface-muted)] px-3 py-2 text-sm break-all ${
              folder ? "font-mono" : "text-[var(--theme-text-muted)]"
            }`}
          >
            {folder || "No default folder selected."}
          </p>
          <Button variant="outline" onClick={() => void pickFolder()}>
            Save to...
          </Button>
          {folder && (
            <Button
              variant="text"
              onClick={() => {
                setExport({ last_export_location: "" });
              }}
            >
              Clear
            </Button>
          )}
        </div>
        <NoticeBox tone="error" text={pickerError} />
      </section>
      <FormField label="Export mode" htmlFor="settings-export-mode">
        <SettingsSelect
          id="settings-export-mode"
          value={exportDefaults.export_mode}
          options={EXPORT_MODE_OPTIONS}
          onValueChange={(value) => {
            setExport({ export_mode: value as ExportMode });
          }}
        />
      </FormField>
      <SettingsCheckbox
        label="Default to 3-hole-punch compatible exports"
        hint="New projects can use an extra left gutter so binder holes do not cut into packet content."
        checked={exportDefaults.three_hole_punch}
        onChange={(checked) => {
          // The print style stays as it is, also while the box is off (a stored record always has one).
          setExport({ three_hole_punch: checked });
        }}
      />
      <SettingsCheckbox
        label="Show page numbers on exported packets"
        hint="Adds the page count footer to generated PDFs. Turn this off for packets where the template should stay footer-free."
        checked={exportDefaults.show_page_numbers}
        onChange={(checked) => {
          setExport({ show_page_numbers: checked });
        }}
      />
      {exportDefaults.three_hole_punch && (
        <FormField label="Default print style" htmlFor="settings-print-style">
          <SettingsSelect
            id="settings-print-style"
            value={exportDefaults.three_hole_punch_mode}
            options={PRINT_STYLE_OPTIONS}
            onValueChange={(value) => {
              setExport({
                three_hole_punch: true,
                three_hole_punch_mode: value as ThreeHolePunchMode,
              });
            }}
          />
        </FormField>
      )}
    </>
  );
}
