import { Button } from "../components/Button";
import { NoticeBox } from "../components/NoticeBox";
import { SettingsDialogFrame } from "./settings/SettingsDialogFrame";
import { IMPORT_EXPORT_DIALOG_TITLE } from "./settings/settingsDialogs";

export interface ProjectImportExportBodyProps {
  selectedCount: number;
  importing: boolean;
  exporting: boolean;
  notice: string;
  onImport: (files: File[]) => void;
  onExport: () => void;
}

export interface ProjectImportExportDialogProps extends ProjectImportExportBodyProps {
  onClose: () => void;
  // The frame's "Save Settings"; absent while there are no loaded settings to save.
  onSaveSettings?: (() => void) | undefined;
}

// The import and bulk-export boxes.
export function ProjectImportExportBody({
  selectedCount,
  importing,
  exporting,
  notice,
  onImport,
  onExport,
}: ProjectImportExportBodyProps) {
  return (
    <>
      <NoticeBox tone="success" text={notice} />
      <section className="rounded-xl border border-[var(--theme-border)] p-4">
        <h3 className="font-semibold text-[var(--theme-text)]">Import project JSON</h3>
        <p className="mt-1 text-sm text-[var(--theme-text-muted)]">
          Import JSON backup files created by RiVu Vellora. Imported files create new projects and
          do not overwrite existing projects.
        </p>
        <input
          type="file"
          multiple
          accept="application/json,.json"
          aria-label="Choose project JSON files"
          disabled={importing}
          onChange={(event) => {
            const files = Array.from(event.target.files ?? []);
            event.target.value = "";
            onImport(files);
          }}
          className="mt-3 block w-full text-sm file:mr-3 file:rounded-lg file:border-0 file:bg-[var(--theme-primary)] file:px-3 file:py-2 file:text-white"
        />
      </section>
      <section className="rounded-xl border border-[var(--theme-border)] p-4">
        <h3 className="font-semibold text-[var(--theme-text)]">Bulk export project JSON</h3>
        <p className="mt-1 text-sm text-[var(--theme-text-muted)]">
          Select projects on the dashboard, then export each selected project as its own JSON backup
          file.
        </p>
        <p className="mt-3 rounded-lg bg-[var(--theme-surface-muted)] px-3 py-2 text-sm text-[var(--theme-text)]">
          {selectedCount} project{selectedCount === 1 ? "" : "s"} selected
        </p>
        <Button className="mt-3" disabled={exporting || selectedCount === 0} onClick={onExport}>
          {exporting ? "Exporting..." : "Export Selected JSON Files"}
        </Button>
      </section>
    </>
  );
}

// The settings card's "Import / Export Projects" dialog, held by the dashboard with its runs.
export function ProjectImportExportDialog({
  onClose,
  onSaveSettings,
  ...body
}: ProjectImportExportDialogProps) {
  return (
    <SettingsDialogFrame
      title={IMPORT_EXPORT_DIALOG_TITLE}
      onClose={onClose}
      onSave={() => onSaveSettings?.()}
      saveDisabled={!onSaveSettings}
    >
      <ProjectImportExportBody {...body} />
    </SettingsDialogFrame>
  );
}
