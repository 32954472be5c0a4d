import type { StepScreenProps } from "../../shell/stepScreenProps";
import { StepScreenSlot } from "../../shell/StepScreenSlot";

export function ReviewExportScreen(props: StepScreenProps) {
  return <StepScreenSlot screen="review" {...props} />;
}
