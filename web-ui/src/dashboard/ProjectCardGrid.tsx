import type { ReactNode } from "react";
import type { ProjectSummary } from "../api";
import { useCardWindow } from "./useCardWindow";

export interface ProjectCardGridProps {
  projects: readonly ProjectSummary[];
  renderCard: (project: ProjectSummary, index: number) => ReactNode;
}

// A caseload lists hundreds of cards; laying them all out made the list slow to appear, so only
// those in and near the view are drawn, and the grid keeps the height of them all. The browser's
// own scroll anchoring is off here: the window holds the reader's place itself, in every engine.
export function ProjectCardGrid({ projects, renderCard }: ProjectCardGridProps) {
  const { grid, shown } = useCardWindow(projects.length);
  return (
    <div
      ref={grid}
      className="grid grid-cols-1 gap-4 [overflow-anchor:none] md:grid-cols-2 xl:grid-cols-3"
      style={{ paddingTop: shown.spaceBefore, paddingBottom: shown.spaceAfter }}
    >
      {projects
        .slice(shown.start, shown.end)
        .map((project, offset) => renderCard(project, shown.start + offset))}
    </div>
  );
}
