import { Button } from "../components/Button";

export function ProjectsEmptyState({
  searching,
  archivedView,
  onCreate,
}: {
  searching: boolean;
  archivedView: boolean;
  onCreate: () => void;
}) {
  let title = "Your studio is ready";
  let line = "Create a project to begin Student Setup.";
  if (searching) {
    title = "No matching projects";
    line = "Try a different search.";
  } else if (archivedView) {
    title = "No archived projects";
    line = "Archived projects will appear here.";
  }
  return (
    <div className="mx-auto flex max-w-md flex-col items-center gap-2 rounded-2xl border border-dashed border-[var(--theme-border)] bg-[var(--theme-surface)] px-6 py-10 text-center">
      <h3 className="text-lg font-semibold text-[var(--theme-text)]">{title}</h3>
      <p className="text-sm text-[var(--theme-text-muted)]">{line}</p>
      {!searching && !archivedView && (
        <Button className="mt-2" onClick={onCreate}>
          Create first project
        </Button>
      )}
    </div>
  );
}
