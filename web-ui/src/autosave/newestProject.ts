import { useLayoutEffect } from "react";
import type { ProjectDetail } from "../api";

// The newest copy of each project the page has seen: an open screen's project, or the answer of a
// save. A screen that closed still builds its later saves on it, not on the copy it was given.
const copies = new Map<string, ProjectDetail>();

export function rememberProject(project: ProjectDetail) {
  copies.set(project.id, project);
}

/** The newest copy of `project` the page holds. */
export function newestProject(project: ProjectDetail): ProjectDetail {
  return copies.get(project.id) ?? project;
}

/** Keeps the copy an open screen is given as the newest one. */
export function useRememberedProject(project: ProjectDetail) {
  useLayoutEffect(() => {
    rememberProject(project);
  }, [project]);
}
