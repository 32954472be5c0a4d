import type { ProjectSummary } from "../api";
import { STEP_LABELS } from "../catalogue";
import { Button } from "../components/Button";

export interface ProjectCardProps {
  project: ProjectSummary;
  archivedView: boolean;
  selected: boolean;
  onToggleSelected: () => void;
  onOpen: () => void;
  onDuplicate: () => void;
  onRename: () => void;
  onArchiveOrRestore: () => void;
  onDelete: () => void;
}

/** A card's Duplicate, which the focus returns to when its wizard is cancelled. */
export function duplicateButtonId(projectId: string): string {
  return `project-duplicate-${projectId}`;
}

// A chip is an item of the card's list of chips: WebKitGTK leaves out of its accessibility tree
// the text of a bare span laid out as a flex item.
function Chip({ children }: { children: string }) {
  return (
    <li className="rounded-full bg-[var(--theme-surface-muted)] px-2.5 py-0.5 text-xs text-[var(--theme-text)]">
      {children}
    </li>
  );
}

export function ProjectCard({
  project,
  archivedView,
  selected,
  onToggleSelected,
  onOpen,
  onDuplicate,
  onRename,
  onArchiveOrRestore,
  onDelete,
}: ProjectCardProps) {
  const nameId = `project-name-${project.id}`;
  const openLabel = project.current_step === "student_setup" ? "Start setup" : "Continue";
  const archiveLabel = archivedView ? "Restore" : "Archive";
  return (
    <article
      aria-labelledby={nameId}
      className={
        "flex flex-col gap-3 rounded-2xl border bg-[var(--theme-surface)] p-4 shadow-sm " +
        // Laid out and painted only near the view; a complete project's card stands in until drawn.
        "[contain-intrinsic-size:auto_18rem] [content-visibility:auto] " +
        (selected
          ? "border-[var(--theme-primary)] ring-2 ring-[var(--theme-primary-soft)]"
          : "border-[var(--theme-border)]")
      }
    >
      <div className="flex items-start gap-3">
        <input
          type="checkbox"
          aria-label={`Select ${project.name}`}
          checked={selected}
          onChange={onToggleSelected}
          className="mt-1 size-4 accent-[var(--theme-primary)]"
        />
        <div className="min-w-0 flex-1">
          <p className="text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
            {STEP_LABELS[project.current_step] ?? project.current_step}
          </p>
          <h3
            id={nameId}
            className="mt-0.5 text-base font-semibold wrap-anywhere text-[var(--theme-text)]"
          >
            {project.name}
          </h3>
        </div>
        {project.grade && (
          <p className="shrink-0 rounded-full bg-[var(--theme-primary-soft)] px-2.5 py-0.5 text-xs font-semibold text-[var(--theme-primary)]">
            {`Grade ${project.grade}`}
          </p>
        )}
      </div>
      <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm">
        <dt className="text-[var(--theme-text-muted)]">Student</dt>
        <dd className="text-[var(--theme-text)]">{project.student_name || "Not entered"}</dd>
        <dt className="text-[var(--theme-text-muted)]">School year</dt>
        <dd className="text-[var(--theme-text)]">{project.school_year || "Not entered"}</dd>
      </dl>
      {(project.case_manager ||
        project.service_areas.length > 0 ||
        project.missing_data_sheets) && (
        <ul role="list" className="flex flex-wrap gap-1.5">
          {project.case_manager && <Chip>{project.case_manager}</Chip>}
          {project.service_areas.map((area, index) => (
            <Chip key={`${area}-${index}`}>{area}</Chip>
          ))}
          {project.missing_data_sheets && (
            <li className="rounded-full bg-amber-100 px-2.5 py-0.5 text-xs text-amber-900">
              Needs data sheets
            </li>
          )}
        </ul>
      )}
      {/* Every card has these buttons: each name ends with the project's. */}
      <div className="mt-auto flex flex-wrap gap-2">
        <Button aria-label={`${openLabel} ${project.name}`} onClick={onOpen}>
          {openLabel}
        </Button>
        {!archivedView && (
          <Button
            id={duplicateButtonId(project.id)}
            variant="outline"
            aria-label={`Duplicate ${project.name}`}
            onClick={onDuplicate}
          >
            Duplicate
          </Button>
        )}
        <Button variant="outline" aria-label={`Rename ${project.name}`} onClick={onRename}>
          Rename
        </Button>
        <Button
          variant="text"
          aria-label={`${archiveLabel} ${project.name}`}
          onClick={onArchiveOrRestore}
        >
          {archiveLabel}
        </Button>
        {archivedView && (
          <Button variant="danger" aria-label={`Delete ${project.name}`} onClick={onDelete}>
            Delete
          </Button>
        )}
      </div>
    </article>
  );
}
