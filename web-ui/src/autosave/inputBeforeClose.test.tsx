import { act, render } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MARKER_KEY_WAIT_MS, takeInputBeforeClose } from "./inputBeforeClose";
import { installPageSaveHandlers } from "./pageLeave";
import type { SaveQueue } from "./saveQueue";

const MARKER = "F20";

// A field kept in the page's state, as the step screens keep theirs; `rerender` renders it again
// with that state, as a save's answer does.
function renderField() {
  const changes: string[] = [];
  let rerender: () => void = () => undefined;
  function Field() {
    const [text, setText] = useState("Reads");
    const [, setRenders] = useState(0);
    rerender = () => {
      setRenders((count) => count + 1);
    };
    return (
      <textarea
        aria-label="Strengths"
        value={text}
        onChange={(event) => {
          changes.push(event.target.value);
          setText(event.target.value);
        }}
      />
    );
  }
  const view = render(<Field />);
  const field = view.getByLabelText("Strengths") as HTMLTextAreaElement;
  return {
    field,
    changes,
    rerender: () => {
      act(rerender);
    },
  };
}

// What a typed key does to a field: the browser's own edit, then its input event.
function typeInto(field: HTMLTextAreaElement, text: string) {
  for (const character of text) {
    const native = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value");
    native?.set?.call(field, `${String(native.get?.call(field))}${character}`);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  }
}

function pressMarker(target: EventTarget = document.body) {
  const marker = new KeyboardEvent("keydown", { key: MARKER, bubbles: true, cancelable: true });
  target.dispatchEvent(marker);
  return marker;
}

afterEach(() => {
  vi.useRealTimers();
});

describe("takeInputBeforeClose", () => {
  it("tells the page each held field once, at the marker, with every key the field took", async () => {
    const { field, changes, rerender } = renderField();
    const pageKeys: string[] = [];
    const onPageKey = (event: KeyboardEvent) => pageKeys.push(event.key);
    document.addEventListener("keydown", onPageKey);
    const taken = takeInputBeforeClose(MARKER);

    typeInto(field, " aloud");
    // A render of the older state while the keys are held leaves the typed text alone.
    rerender();
    expect(field.value).toBe("Reads aloud");
    typeInto(field, " well");
    expect(changes).toEqual([]);

    const marker = pressMarker(field);
    await act(() => taken);
    document.removeEventListener("keydown", onPageKey);
    expect(changes).toEqual(["Reads aloud well"]);
    expect(marker.defaultPrevented).toBe(true);
    expect(pageKeys).toEqual([]);

    // Afterwards the field is the page's again: typing reaches it key by key.
    typeInto(field, "!");
    expect(changes).toEqual(["Reads aloud well", "Reads aloud well!"]);
  });

  it("lets the held keys go after its wait when no marker comes", async () => {
    vi.useFakeTimers();
    const { field, changes } = renderField();
    let ended = false;
    void takeInputBeforeClose(MARKER).then(() => {
      ended = true;
    });
    typeInto(field, " aloud");
    await act(() => vi.advanceTimersByTimeAsync(MARKER_KEY_WAIT_MS - 1));
    expect(ended).toBe(false);
    expect(changes).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(changes).toEqual(["Reads aloud"]);
    // The page's state takes the edits first, then the saves may start.
    await act(() => vi.runOnlyPendingTimersAsync());
    expect(ended).toBe(true);
  });
});

describe("the desktop program's flush before the close", () => {
  it("starts the saves once the marker has come, and at once when no marker is named", async () => {
    const flushAll = vi.fn(() => Promise.resolve());
    const uninstall = installPageSaveHandlers({ flushAll } as unknown as SaveQueue);
    const flush = window.velloraFlushPendingSaves;
    if (!flush) throw new Error("no flush installed");

    const afterMarker = flush({ afterKey: MARKER });
    await Promise.resolve();
    expect(flushAll).not.toHaveBeenCalled();
    pressMarker();
    await afterMarker;
    expect(flushAll).toHaveBeenCalledTimes(1);

    await flush();
    expect(flushAll).toHaveBeenCalledTimes(2);
    uninstall();
  });
});
