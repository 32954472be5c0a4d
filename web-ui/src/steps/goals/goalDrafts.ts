import type { GoalDraft, GoalResponse, ProjectDetail, ServiceAreaResponse } from "../../api";
import { copyTitle } from "../../lists/listEdits";

function goalCopy(goal: GoalResponse): GoalDraft {
  return {
    id: goal.id,
    title: goal.title,
    statement: goal.statement,
    data_sheet_summary: goal.data_sheet_summary,
    collection_schedule: goal.collection_schedule,
    service_area_id: goal.service_area_id,
    mastery_criteria: goal.mastery_criteria,
    progress_monitoring_method: goal.progress_monitoring_method,
    instructional_notes: goal.instructional_notes,
    position: goal.position,
  };
}

/** The project's goals in the order received, each a copy the screen may change. */
export function goalDraftsOf(project: ProjectDetail): GoalDraft[] {
  return project.goals.map(goalCopy);
}

/** A new goal at `position`, assigned to the project's first service area when it has one. */
export function newGoal(project: ProjectDetail, position: number): GoalDraft {
  return {
    id: null,
    title: "",
    statement: "",
    data_sheet_summary: "",
    collection_schedule: "",
    service_area_id: project.service_areas[0]?.id ?? null,
    mastery_criteria: "",
    progress_monitoring_method: "",
    instructional_notes: "",
    position,
  };
}

export function duplicateGoal(goal: GoalDraft, position: number): GoalDraft {
  return { ...goal, id: null, title: copyTitle(goal.title), position };
}

/** What the schedule box shows: the schedule, else the older progress-monitoring text. */
export function shownSchedule(goal: GoalDraft): string {
  return goal.collection_schedule || goal.progress_monitoring_method;
}

// Typing replaces the schedule. Emptying the box empties the older text too, so that the box does
// not refill itself with it and the backend does not store it back as the schedule.
export function withSchedule(goal: GoalDraft, schedule: string): GoalDraft {
  return schedule
    ? { ...goal, collection_schedule: schedule }
    : { ...goal, collection_schedule: "", progress_monitoring_method: "" };
}

export interface GoalGroup {
  key: string;
  heading: string;
  /** Indexes into the draft, in draft order. */
  goalIndexes: number[];
}

export const UNASSIGNED_HEADING = "Unassigned";
export const UNTITLED_AREA = "Untitled service area";

// One group per service area in the project's order, then the goals that belong to none of them;
// groups without goals are left out.
export function goalGroups(
  goals: readonly GoalDraft[],
  serviceAreas: readonly ServiceAreaResponse[],
): GoalGroup[] {
  const areaIds = new Set(serviceAreas.map((area) => area.id));
  const indexesWhere = (belongs: (goal: GoalDraft) => boolean) =>
    goals.flatMap((goal, index) => (belongs(goal) ? [index] : []));
  const groups: GoalGroup[] = serviceAreas.map((area) => ({
    key: area.id,
    heading: area.name.trim() ? area.name : UNTITLED_AREA,
    goalIndexes: indexesWhere((goal) => goal.service_area_id === area.id),
  }));
  groups.push({
    key: "unassigned",
    heading: UNASSIGNED_HEADING,
    goalIndexes: indexesWhere(
      (goal) => !goal.service_area_id || !areaIds.has(goal.service_area_id),
    ),
  });
  return groups.filter((group) => group.goalIndexes.length > 0);
}
