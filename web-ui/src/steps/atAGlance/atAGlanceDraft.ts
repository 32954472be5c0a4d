import type { AtAGlanceSectionDraft, ProjectDetail } from "../../api";
import { withPositions } from "../../lists/listEdits";

/** The sections a project starts with, in this order. */
export const DEFAULT_AT_A_GLANCE_SECTIONS: readonly { id: string; title: string }[] = [
  { id: "strengths", title: "Student Strengths" },
  { id: "interests", title: "Interests & Motivators" },
  { id: "needs", title: "Areas of Need" },
  { id: "strategies", title: "Effective Strategies" },
  { id: "communication", title: "Communication Tips" },
  { id: "behavior", title: "Behavioral Supports" },
  { id: "safety", title: "Medical or Safety Considerations" },
  { id: "reminders", title: "Staff Reminders" },
];

/** An older section that this step no longer offers; the first save drops it from the project. */
export const RETIRED_SECTION_ID = "supports";

function defaultSections(): AtAGlanceSectionDraft[] {
  return DEFAULT_AT_A_GLANCE_SECTIONS.map(({ id, title }, position) => ({
    id,
    title,
    content: "",
    enabled: true,
    position,
  }));
}

// The stored sections in the order received, else the defaults. A project holding only the
// retired section also gets the defaults: there is no way to add a section here.
export function atAGlanceDraftOf(project: ProjectDetail): AtAGlanceSectionDraft[] {
  const kept = project.at_a_glance.sections
    .filter((section) => section.id !== RETIRED_SECTION_ID)
    .map((section) => ({ ...section }));
  return kept.length > 0 ? withPositions(kept) : defaultSections();
}

/** The sections that the preview shows: included and with content, in draft order. */
export function previewSections(sections: readonly AtAGlanceSectionDraft[]) {
  return sections.filter((section) => section.enabled && section.content.trim() !== "");
}
