import type { StepScreenProps } from "../../shell/stepScreenProps";
import { StepScreenSlot } from "../../shell/StepScreenSlot";

export function PacketDesignerScreen(props: StepScreenProps) {
  return <StepScreenSlot screen="packet_designer" {...props} />;
}
