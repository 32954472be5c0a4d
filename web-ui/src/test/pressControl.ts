import { fireEvent } from "@testing-library/react";

/** Presses a control as the keyboard does: the focus is on it when it acts. */
export function pressControl(control: HTMLElement): void {
  control.focus();
  fireEvent.click(control);
}
