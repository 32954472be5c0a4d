const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type=hidden])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[contenteditable=true]",
  "[tabindex]:not([tabindex='-1'])",
].join(",");

/** Whether Tab reaches `element`: an enabled control, shown and not inert. */
export function takesFocus(element: HTMLElement): boolean {
  return (
    element.matches(FOCUSABLE) && element.tabIndex >= 0 && !element.closest("[hidden],[inert]")
  );
}

/** The controls inside `region` that Tab reaches, in document order. */
export function focusableIn(region: HTMLElement): HTMLElement[] {
  return Array.from(region.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(takesFocus);
}

/**
 * Whether the focus is on the page itself, where a screen reader meets nothing, or inside
 * `leaving`, a part about to go.
 */
export function focusLost(leaving?: HTMLElement): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || leaving?.contains(active) === true;
}

/**
 * Puts the focus at the start of a screen: on its first-level heading, which takes it without
 * joining the tab order, else on its first control.
 */
export function focusScreenStart(region: HTMLElement | null, options?: FocusOptions): void {
  if (!region) return;
  const heading = region.querySelector<HTMLElement>("h1");
  if (heading && !heading.hasAttribute("tabindex")) heading.tabIndex = -1;
  (heading ?? focusableIn(region)[0])?.focus(options);
}
