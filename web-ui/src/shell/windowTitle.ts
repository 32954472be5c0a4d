import { DesktopBridge } from "../api/DesktopBridge";
import { buildTerminology } from "../terminology/terminologyOptions";

export function titleFor(preference: string | null | undefined): string {
  return buildTerminology(preference).productName;
}

// The document title always; the desktop window's title only when the page runs inside the desktop program.
export function applyTitle(title: string): void {
  document.title = title;
  if (!DesktopBridge.isPresent()) return;
  DesktopBridge.setWindowTitle(title).catch((error: unknown) => {
    console.error("Could not update the application window title.", error);
  });
}
