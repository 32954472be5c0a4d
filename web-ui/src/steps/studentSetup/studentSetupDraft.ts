import type {
  AccommodationDraft,
  BehaviorPlanSectionDraft,
  ProjectDetail,
  RelatedServiceProviderDraft,
  ServiceAreaDraft,
  StudentDraft,
  StudentSetupDraft,
} from "../../api";
import { removedAt, swapped, withPositions } from "../../lists/listEdits";
import {
  DEFAULT_CONTENT_AREA,
  DEFAULT_PROVIDER_SERVICE_AREA,
  FALLBACK_BEHAVIOR_PLAN_SECTION,
  STANDARD_BEHAVIOR_PLAN_SECTIONS,
} from "./studentSetupOptions";

/** The name the backend gives a project that has none of its own. */
export const UNTITLED_PROJECT_NAME = "Untitled Student Project";

export const EMPTY_STUDENT: Readonly<StudentDraft> = {
  name: "",
  initials: "",
  grade: "",
  school: "",
  case_manager: "",
  case_manager_first_name: "",
  case_manager_last_name: "",
  case_manager_phone: "",
  case_manager_email: "",
  case_manager_notes: "",
  iep_end_date: null,
};

function studentOf(project: ProjectDetail): StudentDraft {
  const student = project.student;
  if (!student) return { ...EMPTY_STUDENT };
  return {
    name: student.name,
    initials: student.initials,
    grade: student.grade,
    school: student.school,
    case_manager: student.case_manager,
    case_manager_first_name: student.case_manager_first_name,
    case_manager_last_name: student.case_manager_last_name,
    case_manager_phone: student.case_manager_phone,
    case_manager_email: student.case_manager_email,
    case_manager_notes: student.case_manager_notes,
    iep_end_date: student.iep_end_date,
  };
}

function copies<T extends object>(rows: readonly T[] | undefined): T[] {
  return (rows ?? []).map((row) => ({ ...row }));
}

/** The step's draft as the screen opens on a project; a list or text the project lacks is empty. */
export function studentSetupDraft(project: ProjectDetail): StudentSetupDraft {
  const stored: Partial<ProjectDetail> = project;
  return {
    project_name: project.name === UNTITLED_PROJECT_NAME ? "" : project.name,
    school_year: project.school_year,
    student: studentOf(project),
    service_areas: copies<ServiceAreaDraft>(stored.service_areas),
    audiences: [...(stored.audiences ?? [])],
    accommodations: copies(stored.accommodations),
    accommodations_parent_strengths_enabled:
      stored.accommodations_parent_strengths_enabled ?? false,
    accommodations_parent_strengths: stored.accommodations_parent_strengths ?? "",
    behavior_plan: stored.behavior_plan ?? "",
    behavior_plan_sections: copies(stored.behavior_plan_sections),
    related_service_providers: copies(stored.related_service_providers),
  };
}

export function newServiceArea(position: number): ServiceAreaDraft {
  return { id: null, name: "", setting: "", minutes_per_week: null, notes: "", position };
}

export function newAccommodation(position: number): AccommodationDraft {
  return {
    id: null,
    content_area: DEFAULT_CONTENT_AREA,
    custom_content_area: "",
    text: "",
    text_html: "",
    position,
  };
}

export function newBehaviorPlanSection(
  sections: readonly BehaviorPlanSectionDraft[],
): BehaviorPlanSectionDraft {
  const taken = new Set(sections.map((section) => section.title.trim()));
  const title =
    STANDARD_BEHAVIOR_PLAN_SECTIONS.find((name) => !taken.has(name)) ??
    FALLBACK_BEHAVIOR_PLAN_SECTION;
  return { id: null, title, text: "", text_html: "", position: sections.length };
}

export function newProvider(position: number): RelatedServiceProviderDraft {
  return {
    id: null,
    name: "",
    email: "",
    phone: "",
    service_area: DEFAULT_PROVIDER_SERVICE_AREA,
    position,
  };
}

type Positioned = { position: number };

/** Swaps a row with its neighbour (offset -1 or +1) and renumbers; out of range changes nothing. */
export function movedRow<T extends Positioned>(rows: readonly T[], index: number, offset: number) {
  return withPositions(swapped(rows, index, index + offset));
}

export function removedRow<T extends Positioned>(rows: readonly T[], index: number): T[] {
  return withPositions(removedAt(rows, index));
}

/** Replaces one row and sets the position of every row to its index. */
export function changedRow<T extends Positioned>(
  rows: readonly T[],
  index: number,
  change: Partial<T>,
): T[] {
  return withPositions(rows.map((row, at) => (at === index ? { ...row, ...change } : row)));
}

function hasText(...texts: string[]): boolean {
  return texts.some((text) => text.trim() !== "");
}

export function filledAccommodations(draft: StudentSetupDraft): AccommodationDraft[] {
  return draft.accommodations.filter((row) => hasText(row.text, row.text_html));
}

export function filledBehaviorPlanSections(draft: StudentSetupDraft): BehaviorPlanSectionDraft[] {
  return draft.behavior_plan_sections.filter((row) => hasText(row.text, row.text_html));
}

export function namedProviders(draft: StudentSetupDraft): RelatedServiceProviderDraft[] {
  return draft.related_service_providers.filter((row) => hasText(row.name));
}

/** Where a row index lands after a move (a swap with `index + offset`) or a removal of `index`. */
export type RowChange =
  { kind: "move"; index: number; offset: number } | { kind: "remove"; index: number };

/** The new index of row `at` after the change; null for the removed row. */
export function rowIndexAfter(at: number, change: RowChange): number | null {
  if (change.kind === "move") {
    const target = change.index + change.offset;
    if (at === change.index) return target;
    if (at === target) return change.index;
    return at;
  }
  if (at === change.index) return null;
  return at > change.index ? at - 1 : at;
}

export function rowSetAfter(rows: ReadonlySet<number>, change: RowChange): Set<number> {
  const next = new Set<number>();
  for (const at of rows) {
    const moved = rowIndexAfter(at, change);
    if (moved !== null) next.add(moved);
  }
  return next;
}
