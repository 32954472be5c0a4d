import type { StepScreenProps } from "../../shell/stepScreenProps";
import { StepScreenSlot } from "../../shell/StepScreenSlot";

export function ObservationSheetsScreen(props: StepScreenProps) {
  return <StepScreenSlot screen="observation_sheets" {...props} />;
}
