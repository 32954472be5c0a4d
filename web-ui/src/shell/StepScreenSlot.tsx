import type { StepScreenProps } from "../navigation/stepScreenProps";
import { NAV_ITEMS, type ScreenId } from "../navigation/navItems";

// Holds the place of a step screen that is not built yet: its heading and nothing that pretends to work.
export function StepScreenSlot({ screen }: StepScreenProps & { screen: ScreenId }) {
  const label = NAV_ITEMS.find((item) => item.id === screen)?.label ?? screen;
  return <h1 className="text-3xl font-bold text-[var(--theme-text)]">{label}</h1>;
}
