import type { ReactNode } from "react";
import type {
  BrandKitLibraryItem,
  ExportMode,
  ExportSettings,
  PacketTemplateLibraryItem,
  PacketVersionResponse,
  ThreeHolePunchMode,
} from "../../api";
import { FormField } from "../../forms/FormField";
import { saveDialogWords } from "./saveDialogWords";
import { SectionCard } from "../../forms/SectionCard";
import { inputClassName } from "../../forms/inputClasses";

const NOTE_CLASSES = "text-xs text-[var(--theme-text-muted)]";
const SELECT_CLASSES = inputClassName(undefined);

function Note({ children }: { children: ReactNode }) {
  return <p className={NOTE_CLASSES}>{children}</p>;
}

export function PacketVersionCard({
  versions,
  versionId,
  settings,
  onVersionChange,
  onPunchChange,
  onPrintStyleChange,
}: {
  versions: PacketVersionResponse[];
  versionId: string;
  settings: ExportSettings;
  onVersionChange: (versionId: string) => void;
  onPunchChange: (punched: boolean) => void;
  onPrintStyleChange: (mode: ThreeHolePunchMode) => void;
}) {
  return (
    <SectionCard title="Packet version" description="Choose the staff audience to export.">
      <div className="flex flex-col gap-4">
        <FormField label="Packet version" htmlFor="review-packet-version">
          <select
            id="review-packet-version"
            className={SELECT_CLASSES}
            value={versionId}
            onChange={(event) => {
              onVersionChange(event.target.value);
            }}
          >
            <option value="">Base Packet</option>
            {versions.map((version) => (
              <option key={version.id} value={version.id}>
                {version.name}
              </option>
            ))}
          </select>
        </FormField>
        <div className="flex flex-col gap-1">
          <label className="flex items-center gap-2 text-sm font-semibold text-[var(--theme-text)]">
            <input
              type="checkbox"
              className="size-4 accent-[var(--theme-primary)]"
              checked={settings.three_hole_punch}
              onChange={(event) => {
                onPunchChange(event.target.checked);
              }}
            />
            3-hole-punch compatible
          </label>
          <Note>Adds extra left gutter space so punched pages keep content clear.</Note>
        </div>
        {settings.three_hole_punch && (
          <FormField label="Print style" htmlFor="review-print-style">
            <select
              id="review-print-style"
              className={SELECT_CLASSES}
              value={settings.three_hole_punch_mode}
              onChange={(event) => {
                onPrintStyleChange(event.target.value as ThreeHolePunchMode);
              }}
            >
              <option value="one_sided">1-sided printing</option>
              <option value="two_sided">2-sided printing</option>
            </select>
            <Note>2-sided alternates the gutter: left on front pages, right on back pages.</Note>
          </FormField>
        )}
      </div>
    </SectionCard>
  );
}

export function TemplateGalleryCard({
  templates,
  templateId,
  onChoose,
}: {
  templates: PacketTemplateLibraryItem[];
  templateId: string;
  onChoose: (templateId: string) => void;
}) {
  return (
    <SectionCard
      title="Template gallery"
      description="Templates change packet layout, not student data."
    >
      {templates.length > 0 && (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          {templates.map((template) => {
            const chosen = template.id === templateId;
            return (
              <button
                key={template.id}
                type="button"
                aria-pressed={chosen}
                onClick={() => {
                  onChoose(template.id);
                }}
                className={
                  "flex flex-col items-start gap-1 rounded-xl border px-4 py-3 text-left transition " +
                  "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] " +
                  (chosen
                    ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)] ring-2 ring-[var(--theme-primary)]"
                    : "border-[var(--theme-border)] bg-[var(--theme-surface)] hover:bg-[var(--theme-surface-muted)]")
                }
              >
                <span className="text-sm font-semibold text-[var(--theme-text)]">
                  {template.name}
                </span>
                <span className="text-xs text-[var(--theme-text-muted)]">
                  {template.description}
                </span>
              </button>
            );
          })}
        </div>
      )}
    </SectionCard>
  );
}

export function BrandKitCard({
  brandKits,
  brandKitId,
  onChoose,
}: {
  brandKits: BrandKitLibraryItem[];
  brandKitId: string;
  onChoose: (brandKitId: string) => void;
}) {
  const shown = brandKits.some((kit) => kit.id === brandKitId) ? brandKitId : "";
  return (
    <SectionCard
      title="Brand Kit"
      description="Optionally apply district identity, cover logo, and watermark settings."
    >
      <div className="flex flex-col gap-2">
        <FormField label="Brand Kit" htmlFor="review-brand-kit">
          <select
            id="review-brand-kit"
            className={SELECT_CLASSES}
            value={shown}
            onChange={(event) => {
              onChoose(event.target.value);
            }}
          >
            <option value="">None</option>
            {brandKits.map((kit) => (
              <option key={kit.id} value={kit.id}>
                {kit.name}
              </option>
            ))}
          </select>
        </FormField>
        {shown && (
          <Note>
            Selected kit will be applied to previews and exports. Colors still come from the
            selected template palette.
          </Note>
        )}
      </div>
    </SectionCard>
  );
}

export function ExportOptionsCard({
  exportMode,
  onExportModeChange,
}: {
  exportMode: ExportMode;
  onExportModeChange: (mode: ExportMode) => void;
}) {
  return (
    <SectionCard title="Export options" description={saveDialogWords().exportOptions}>
      <FormField label="Export mode" htmlFor="review-export-mode">
        <select
          id="review-export-mode"
          className={SELECT_CLASSES}
          value={exportMode}
          onChange={(event) => {
            onExportModeChange(event.target.value as ExportMode);
          }}
        >
          <option value="single_pdf">Single PDF</option>
          <option value="zip_archive">ZIP archive of all</option>
        </select>
      </FormField>
    </SectionCard>
  );
}

/** One labelled value of a result box, such as a saved path; long paths wrap anywhere. */
export function ResultLine({ label, value }: { label: string; value: string }) {
  return (
    <div className="text-sm">
      <dt className="font-semibold text-[var(--theme-text)]">{label}</dt>
      <dd className="break-all text-[var(--theme-text-muted)]">{value}</dd>
    </div>
  );
}
