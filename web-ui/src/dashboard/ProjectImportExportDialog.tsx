import { useEffect, useId, useRef } from "react";
import { Button } from "../components/Button";
import { NoticeBox } from "../components/NoticeBox";

export interface ProjectImportExportDialogProps {
  selectedCount: number;
  importing: boolean;
  exporting: boolean;
  notice: string;
  onImport: (files: File[]) => void;
  onExport: () => void;
  onClose: () => void;
}

export function ProjectImportExportDialog({
  selectedCount,
  importing,
  exporting,
  notice,
  onImport,
  onExport,
  onClose,
}: ProjectImportExportDialogProps) {
  const titleId = useId();
  const closeRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    closeRef.current?.focus();
  }, []);

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-slate-950/60 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className="flex max-h-full w-full max-w-2xl flex-col gap-4 overflow-y-auto rounded-2xl bg-[var(--theme-surface)] p-6 shadow-2xl"
      >
        <div className="flex items-start justify-between gap-4">
          <div>
            <h2 id={titleId} className="text-xl font-bold text-[var(--theme-text)]">
              Import / Export Projects
            </h2>
            <p className="mt-1 text-sm text-[var(--theme-text-muted)]">
              These defaults are applied to new projects and packet generation.
            </p>
          </div>
          <Button ref={closeRef} variant="outline" onClick={onClose}>
            Close
          </Button>
        </div>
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
            Select projects on the dashboard, then export each selected project as its own JSON
            backup file.
          </p>
          <p className="mt-3 rounded-lg bg-[var(--theme-surface-muted)] px-3 py-2 text-sm text-[var(--theme-text)]">
            {selectedCount} project{selectedCount === 1 ? "" : "s"} selected
          </p>
          <Button className="mt-3" disabled={exporting || selectedCount === 0} onClick={onExport}>
            {exporting ? "Exporting..." : "Export Selected JSON Files"}
          </Button>
        </section>
      </div>
    </div>
  );
}
