import type { StepScreenProps } from "../../shell/stepScreenProps";
import { StepScreenSlot } from "../../shell/StepScreenSlot";

export function AtAGlanceScreen(props: StepScreenProps) {
  return <StepScreenSlot screen="at_a_glance" {...props} />;
}
