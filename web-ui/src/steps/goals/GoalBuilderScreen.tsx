import type { StepScreenProps } from "../../shell/stepScreenProps";
import { StepScreenSlot } from "../../shell/StepScreenSlot";

export function GoalBuilderScreen(props: StepScreenProps) {
  return <StepScreenSlot screen="goals" {...props} />;
}
