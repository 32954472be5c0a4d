/** How long the page waits for the close's marker key; the saves keep the rest of the bound. */
export const MARKER_KEY_WAIT_MS = 2_000;

type TextField = HTMLInputElement | HTMLTextAreaElement;

function isTextField(target: EventTarget): target is TextField {
  return target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement;
}

// Until the returned call, the field keeps the text the browser gives it: a render of the page's
// older value meanwhile would put back what the edits changed. What the field had of its own
// (the page's tracking of its value) comes back after, with the page unaware of the held edits.
function keepTypedValue(field: TextField): () => void {
  const own = Object.getOwnPropertyDescriptor(field, "value");
  const prototype =
    field instanceof HTMLTextAreaElement
      ? HTMLTextAreaElement.prototype
      : HTMLInputElement.prototype;
  const native = Object.getOwnPropertyDescriptor(prototype, "value");
  Object.defineProperty(field, "value", {
    configurable: true,
    get: (): unknown => native?.get?.call(field),
    set: () => undefined,
  });
  return () => {
    if (own) Object.defineProperty(field, "value", own);
    else Reflect.deleteProperty(field, "value");
  };
}

/**
 * Lets the keys the window still held at its close reach the page before the page saves: the
 * desktop program sends the marker key behind them, and this ends once it has come (it goes no
 * further) or after the wait. Each key would render the page anew, more than a page that lags
 * can afford within the close's bound, so meanwhile the fields take the edits as the browser
 * makes them and the page hears of each changed field once, at the end.
 */
export function takeInputBeforeClose(markerKey: string): Promise<void> {
  const held = new Map<EventTarget, () => void>();
  const onInput = (event: Event) => {
    event.stopImmediatePropagation();
    const target = event.target;
    if (!target || held.has(target)) return;
    held.set(target, isTextField(target) ? keepTypedValue(target) : () => undefined);
  };
  return new Promise((resolve) => {
    const release = () => {
      clearTimeout(timer);
      window.removeEventListener("keydown", onKeyDown, true);
      window.removeEventListener("input", onInput, true);
      for (const [target, letGo] of held) {
        letGo();
        target.dispatchEvent(new Event("input", { bubbles: true }));
      }
      // The page's state takes the edits in its own task; the saves start after it.
      setTimeout(resolve, 0);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== markerKey) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      release();
    };
    const timer = setTimeout(release, MARKER_KEY_WAIT_MS);
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("input", onInput, true);
  });
}
