import type { StepScreenProps } from "../../shell/stepScreenProps";
import { StepScreenSlot } from "../../shell/StepScreenSlot";

export function StudentSetupScreen(props: StepScreenProps) {
  return <StepScreenSlot screen="student_setup" {...props} />;
}
