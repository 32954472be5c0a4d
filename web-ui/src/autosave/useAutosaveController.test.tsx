import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAutosaveController, type SaveDraft } from "./useAutosaveController";

const DELAY_MS = 850;

interface Draft {
  text: string;
}

// A save whose answer the test decides, recording the signal it was given.
function controllableSave() {
  const calls: { draft: Draft; signal: AbortSignal; settle: (ok: boolean) => void }[] = [];
  const save = vi.fn<SaveDraft<Draft>>(
    (draft, signal) =>
      new Promise<void>((resolve, reject) => {
        calls.push({
          draft,
          signal,
          settle: (ok) => {
            if (ok) resolve();
            else reject(new Error("Backend failed."));
          },
        });
        signal.addEventListener("abort", () => {
          reject(new DOMException("The operation was aborted.", "AbortError"));
        });
      }),
  );
  return { save, calls };
}

function mount(save: SaveDraft<Draft>, first: Draft) {
  return renderHook(({ value }) => useAutosaveController({ value, save, delayMs: DELAY_MS }), {
    initialProps: { value: first },
  });
}

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("useAutosaveController", () => {
  it("saves nothing on opening and once after a burst of edits", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    await advance(2 * DELAY_MS);
    expect(hook.result.current.status).toBe("idle");
    expect(save).not.toHaveBeenCalled();

    for (const text of ["a", "ab", "abc"]) {
      hook.rerender({ value: { text } });
      await advance(300);
    }
    expect(hook.result.current.status).toBe("pending");
    expect(save).not.toHaveBeenCalled();
    await advance(DELAY_MS - 300 - 1);
    expect(save).not.toHaveBeenCalled();
    await advance(1);
    expect(save).toHaveBeenCalledOnce();
    expect(calls[0]?.draft.text).toBe("abc");
    expect(hook.result.current.status).toBe("saving");
    await act(async () => {
      calls[0]?.settle(true);
      await Promise.resolve();
    });
    expect(hook.result.current.status).toBe("saved");
  });

  it("aborts a request in flight on the next edit and never shows it as failed", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    await advance(DELAY_MS);
    expect(calls).toHaveLength(1);
    hook.rerender({ value: { text: "ab" } });
    expect(calls[0]?.signal.aborted).toBe(true);
    await advance(0);
    expect(hook.result.current.status).toBe("pending");
    await advance(DELAY_MS);
    expect(calls[1]?.draft.text).toBe("ab");
  });

  it("compares drafts by identity: equal content is still saved, the same object is not", async () => {
    const { save } = controllableSave();
    const first = { text: "same" };
    const hook = mount(save, first);
    hook.rerender({ value: first });
    await advance(DELAY_MS);
    expect(save).not.toHaveBeenCalled();
    hook.rerender({ value: { text: "same" } });
    await advance(DELAY_MS);
    expect(save).toHaveBeenCalledOnce();
  });

  it("shows a failure, then recovers on the next successful save", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    await advance(DELAY_MS);
    await act(async () => {
      calls[0]?.settle(false);
      await Promise.resolve();
    });
    expect(hook.result.current.status).toBe("error");
    hook.rerender({ value: { text: "ab" } });
    await advance(DELAY_MS);
    await act(async () => {
      calls[1]?.settle(true);
      await Promise.resolve();
    });
    expect(hook.result.current.status).toBe("saved");
  });

  it("saves at once on request beside the scheduled save, and no later edit aborts it", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    await advance(100);
    let immediate: Promise<void> = Promise.resolve();
    act(() => {
      immediate = hook.result.current.saveImmediately();
    });
    expect(calls.map((call) => call.draft.text)).toEqual(["a"]);
    await advance(DELAY_MS - 100);
    expect(calls.map((call) => call.draft.text)).toEqual(["a", "a"]);

    hook.rerender({ value: { text: "ab" } });
    expect(calls[0]?.signal.aborted).toBe(false);
    expect(calls[1]?.signal.aborted).toBe(true);
    calls[0]?.settle(true);
    await act(() => immediate);
  });

  it("cancels the scheduled save when the screen closes", async () => {
    const { save } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    hook.unmount();
    await advance(2 * DELAY_MS);
    expect(save).not.toHaveBeenCalled();
  });
});
