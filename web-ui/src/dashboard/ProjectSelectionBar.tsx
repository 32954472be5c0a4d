import { Button } from "../components/Button";
import { TextInput } from "../forms/TextInput";

/** The rename field, which a card's "Rename" gives the focus to. */
export const RENAME_FIELD_ID = "project-rename";

export interface ProjectSelectionBarProps {
  count: number;
  archivedView: boolean;
  exporting: boolean;
  renameText: string;
  onRenameTextChange: (text: string) => void;
  onArchiveOrRestore: () => void;
  onDuplicate: () => void;
  onExport: () => void;
  onRename: () => void;
  onDelete: () => void;
}

export function ProjectSelectionBar({
  count,
  archivedView,
  exporting,
  renameText,
  onRenameTextChange,
  onArchiveOrRestore,
  onDuplicate,
  onExport,
  onRename,
  onDelete,
}: ProjectSelectionBarProps) {
  const single = count === 1;
  return (
    <div
      role="region"
      aria-label="Selected projects"
      className="flex flex-wrap items-center gap-2 rounded-2xl border border-[var(--theme-primary)] bg-[var(--theme-primary-soft)] p-3"
    >
      <p className="mr-2 text-sm font-semibold text-[var(--theme-primary)]">{count} selected</p>
      <Button variant="outline" onClick={onArchiveOrRestore}>
        {archivedView ? "Restore Selected" : "Archive Selected"}
      </Button>
      <Button variant="outline" onClick={onDuplicate}>
        Duplicate Selected
      </Button>
      <Button variant="outline" disabled={exporting} onClick={onExport}>
        {exporting ? "Exporting..." : "Export Selected JSON"}
      </Button>
      <div className="flex min-w-64 flex-1 items-center gap-2">
        <TextInput
          id={RENAME_FIELD_ID}
          placeholder="Rename selected project"
          aria-label="Project rename"
          value={renameText}
          disabled={!single}
          onChange={(event) => {
            onRenameTextChange(event.target.value);
          }}
        />
        <Button
          variant="secondary"
          disabled={!single || renameText.trim() === ""}
          onClick={onRename}
        >
          Rename
        </Button>
      </div>
      <Button variant="danger" onClick={onDelete}>
        Delete Selected
      </Button>
    </div>
  );
}
