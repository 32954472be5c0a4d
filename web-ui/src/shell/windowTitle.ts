import { DesktopBridge } from "../api";
import { buildTerminology } from "../terminology/terminologyOptions";

export function titleFor(preference: string | null | undefined): string {
  return buildTerminology(preference).productName;
}

// The document title always; the desktop window's title only when the page runs inside the desktop program.
export function applyTitle(title: string): void {
  document.title = title;
  // The bridge skips the call in a plain browser and writes a failure to the console itself.
  if (DesktopBridge.isDesktopApp()) void DesktopBridge.setWindowTitle(title);
}
