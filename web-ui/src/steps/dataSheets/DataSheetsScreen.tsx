import type { StepScreenProps } from "../../shell/stepScreenProps";
import { StepScreenSlot } from "../../shell/StepScreenSlot";

export function DataSheetsScreen(props: StepScreenProps) {
  return <StepScreenSlot screen="data_sheets" {...props} />;
}
