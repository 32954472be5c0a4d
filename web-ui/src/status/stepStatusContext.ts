import { createContext } from "react";
import type { SaveStatus } from "./saveStatus";

export interface StepStatusReport {
  status: SaveStatus;
  /** The last failed save's line, empty when none. */
  errorText: string;
}

/** What the frame around a step screen offers the screen's autosave. */
export interface StepFrameLink {
  /** Names the open project's step, so that saves of the same step replace each other. */
  saveKey: string;
  report: (report: StepStatusReport) => void;
}

export const StepFrameContext = createContext<StepFrameLink | null>(null);
