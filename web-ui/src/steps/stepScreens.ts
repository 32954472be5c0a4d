import type { ComponentType } from "react";
import type { ScreenId } from "../navigation/navItems";
import type { StepScreenProps } from "../navigation/stepScreenProps";
import { AtAGlanceScreen } from "./atAGlance/AtAGlanceScreen";
import { DataSheetsScreen } from "./dataSheets/DataSheetsScreen";
import { GoalBuilderScreen } from "./goals/GoalBuilderScreen";
import { ObservationSheetsScreen } from "./observationSheets/ObservationSheetsScreen";
import { PacketDesignerScreen } from "./packetDesigner/PacketDesignerScreen";
import { ReviewExportScreen } from "./review/ReviewExportScreen";
import { StudentSetupScreen } from "./studentSetup/StudentSetupScreen";

// The screen the shell mounts for each step of an open project.
export const STEP_SCREENS: Record<
  Exclude<ScreenId, "dashboard">,
  ComponentType<StepScreenProps>
> = {
  student_setup: StudentSetupScreen,
  at_a_glance: AtAGlanceScreen,
  goals: GoalBuilderScreen,
  data_sheets: DataSheetsScreen,
  observation_sheets: ObservationSheetsScreen,
  packet_designer: PacketDesignerScreen,
  review: ReviewExportScreen,
};
