import type { ProjectDetail } from "../api";

/** A step screen's title, followed by " - " and the student's name when the project has one. */
export function stepTitle(title: string, project: ProjectDetail): string {
  const name = project.student?.name ?? "";
  return name.trim() ? `${title} - ${name}` : title;
}
