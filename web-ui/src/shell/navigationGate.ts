import type { ProjectDetail } from "../api";
import type { ScreenId } from "../navigation/navItems";

type GatedStep = "student_setup" | "at_a_glance" | "goals" | "data_sheets";

const ALL_VALIDATED_STEPS: readonly GatedStep[] = [
  "student_setup",
  "at_a_glance",
  "goals",
  "data_sheets",
];

// The steps that must be complete before a screen opens from the navigation, in checking order.
const REQUIRED_STEPS: Record<Exclude<ScreenId, "dashboard">, readonly GatedStep[]> = {
  student_setup: [],
  at_a_glance: ["student_setup"],
  goals: ["student_setup", "at_a_glance"],
  data_sheets: ["student_setup", "at_a_glance", "goals"],
  observation_sheets: ALL_VALIDATED_STEPS,
  packet_designer: ALL_VALIDATED_STEPS,
  review: ALL_VALIDATED_STEPS,
};

function isStepComplete(project: ProjectDetail, step: GatedStep): boolean {
  switch (step) {
    case "student_setup":
      return project.student_setup_validation.is_complete;
    case "at_a_glance":
      return project.at_a_glance_validation.is_complete;
    case "goals":
      return project.goals_validation.is_complete;
    case "data_sheets":
      return project.data_sheets_validation.is_complete;
  }
}

// The screen that a navigation choice leads to, or null when it leads nowhere.
export function gatedScreen(target: ScreenId, project: ProjectDetail | null): ScreenId | null {
  if (target === "dashboard") return "dashboard";
  if (!project) return null;
  const firstIncomplete = REQUIRED_STEPS[target].find((step) => !isStepComplete(project, step));
  return firstIncomplete ?? target;
}

// Where the screens' own Back and forward buttons lead; they skip the gate.
export const BACK_TARGET: Record<Exclude<ScreenId, "dashboard">, ScreenId> = {
  student_setup: "dashboard",
  at_a_glance: "student_setup",
  goals: "at_a_glance",
  data_sheets: "goals",
  observation_sheets: "data_sheets",
  packet_designer: "observation_sheets",
  review: "packet_designer",
};

export const FORWARD_TARGET: Record<Exclude<ScreenId, "dashboard" | "review">, ScreenId> = {
  student_setup: "at_a_glance",
  at_a_glance: "goals",
  goals: "data_sheets",
  data_sheets: "observation_sheets",
  observation_sheets: "packet_designer",
  packet_designer: "review",
};
