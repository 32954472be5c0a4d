import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError, BackendUnreachableError } from "../api";
import { FIRST_RETRY_DELAY_MS, SaveQueue, type SendTurn } from "./saveQueue";
import { useAutosaveController, type SaveDraft } from "./useAutosaveController";

const DELAY_MS = 850;

interface Draft {
  text: string;
}

// A save whose answer the test decides, recording the signal it was given.
function controllableSave() {
  // `settle(true)` stores, `settle(false)` refuses, `settle(error)` fails with that error.
  const calls: { draft: Draft; signal: AbortSignal; settle: (outcome: boolean | Error) => void }[] =
    [];
  const save = vi.fn<SaveDraft<Draft>>(
    (draft, signal) =>
      new Promise<void>((resolve, reject) => {
        calls.push({
          draft,
          signal,
          settle: (outcome) => {
            if (outcome === true) resolve();
            else reject(outcome === false ? new Error("Backend failed.") : outcome);
          },
        });
        signal.addEventListener("abort", () => {
          reject(new DOMException("The operation was aborted.", "AbortError"));
        });
      }),
  );
  return { save, calls };
}

// Counts the abort listeners that each signal holds while it is not aborted.
function countAbortListeners() {
  const owner = Object.getPrototypeOf(AbortSignal.prototype) as EventTarget;
  const adding = vi.spyOn(owner, "addEventListener");
  const removing = vi.spyOn(owner, "removeEventListener");
  const abortListeners = (spy: typeof adding) =>
    spy.mock.calls.flatMap(([type, listener], index) =>
      type === "abort" ? [{ signal: spy.mock.contexts[index] as AbortSignal, listener }] : [],
    );
  return {
    mostOnOneSignal: () => {
      const removed = abortListeners(removing);
      const live = new Map<AbortSignal, number>();
      for (const { signal, listener } of abortListeners(adding)) {
        if (signal.aborted) continue;
        if (removed.some((entry) => entry.signal === signal && entry.listener === listener))
          continue;
        live.set(signal, (live.get(signal) ?? 0) + 1);
      }
      return Math.max(0, ...live.values());
    },
    restore: () => {
      adding.mockRestore();
      removing.mockRestore();
    },
  };
}

let health: ReturnType<typeof vi.fn<() => Promise<unknown>>>;
let queue: SaveQueue;

function mount(
  save: SaveDraft<Draft>,
  first: Draft,
  saveKey = "project-1/goals",
  storedDraft?: () => Draft,
) {
  return renderHook(
    ({ value }) =>
      useAutosaveController({ value, save, delayMs: DELAY_MS, saveKey, queue, storedDraft }),
    { initialProps: { value: first } },
  );
}

async function settle(
  call: { settle: (outcome: boolean | Error) => void } | undefined,
  outcome: boolean | Error,
) {
  await act(async () => {
    call?.settle(outcome);
    await Promise.resolve();
  });
}

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

beforeEach(() => {
  vi.useFakeTimers();
  health = vi.fn<() => Promise<unknown>>(() => Promise.resolve({}));
  queue = new SaveQueue({ checkHealth: health });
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

  it("saves at once on request; the scheduled save waits its turn, and a later edit aborts only that", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    await advance(100);
    let immediate: Promise<boolean> = Promise.resolve(false);
    act(() => {
      immediate = hook.result.current.saveImmediately();
    });
    expect(calls.map((call) => call.draft.text)).toEqual(["a"]);
    await advance(DELAY_MS - 100);
    // Two saves of one project never race: the scheduled one goes after the first has answered.
    expect(calls.map((call) => call.draft.text)).toEqual(["a"]);

    hook.rerender({ value: { text: "ab" } });
    expect(calls[0]?.signal.aborted).toBe(false);
    await settle(calls[0], true);
    await act(async () => {
      expect(await immediate).toBe(true);
    });
    await advance(DELAY_MS);
    expect(calls.map((call) => call.draft.text)).toEqual(["a", "ab"]);
  });

  it("starts a closing screen's scheduled save at once and lets a request in flight run on", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    await advance(DELAY_MS);
    hook.rerender({ value: { text: "ab" } });
    await advance(100);
    hook.unmount();
    expect(calls.map((call) => call.draft.text)).toEqual(["a", "ab"]);
    expect(calls[0]?.signal.aborted).toBe(true);
    expect(calls[1]?.signal.aborted).toBe(false);
    await advance(2 * DELAY_MS);
    expect(calls).toHaveLength(2);
  });

  it("tells Save & Continue whether the draft was stored", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "a" });
    for (const [outcome, stored] of [
      [new BackendUnreachableError(), false],
      [new ApiError("Enter a goal title.", 422), false],
      [true, true],
    ] as const) {
      let immediate: Promise<boolean> = Promise.resolve(!stored);
      act(() => {
        immediate = hook.result.current.saveImmediately();
      });
      await settle(calls.at(-1), outcome);
      expect(await immediate).toBe(stored);
    }
  });

  it.each<[string, () => Error, boolean]>([
    ["a network failure", () => new BackendUnreachableError(), true],
    ["a 503 answer", () => new ApiError("Service unavailable.", 503), true],
    ["a validation refusal", () => new ApiError("Enter a goal title.", 422), false],
    ["a conflict", () => new ApiError("The project changed.", 409), false],
  ])("after %s retries: %s", async (_name, failure, retried) => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    await advance(DELAY_MS);
    await settle(calls[0], failure());
    expect(hook.result.current.status).toBe("error");
    await advance(60_000);
    expect(calls.length > 1).toBe(retried);
    expect(calls.every((call) => call.draft.text === "a")).toBe(true);
  });

  it("retries after a growing delay up to 30 s, showing 'Save failed' until a save succeeds", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    await advance(DELAY_MS);
    const retryTimes: number[] = [];
    let now = 0;
    while (now < 120_000) {
      const before = calls.length;
      await settle(calls.at(-1), new BackendUnreachableError());
      while (calls.length === before) {
        await advance(100);
        now += 100;
      }
      retryTimes.push(now);
      expect(hook.result.current.status).toBe("error");
    }
    const waits = retryTimes.map((time, index) => time - (retryTimes[index - 1] ?? 0));
    expect(waits.slice(0, 5)).toEqual([1000, 2000, 4000, 8000, 16000]);
    expect(waits.slice(5).every((wait) => wait === 30_000)).toBe(true);
    await settle(calls.at(-1), true);
    expect(hook.result.current.status).toBe("saved");
  });

  it("keeps no listener of an attempt that ended, however often a save is retried", async () => {
    const listeners = countAbortListeners();
    try {
      const { save, calls } = controllableSave();
      const hook = mount(save, { text: "" });
      hook.rerender({ value: { text: "a" } });
      await advance(DELAY_MS);
      for (let retries = 0; retries < 50; retries += 1) {
        await settle(calls.at(-1), new BackendUnreachableError());
        await advance(30_000);
      }
      expect(calls).toHaveLength(51);
      // The open screen's token and the attempt in flight hold one or two each, not one per try.
      expect(listeners.mostOnOneSignal()).toBeLessThanOrEqual(2);
    } finally {
      listeners.restore();
    }
  });

  it.each<[string, number, string]>([
    ["a conflict", 409, "stored"],
    ["an unusable value", 422, "typed"],
  ])(
    "never sends a draft refused for %s again unchanged; a reopened step opens on the %s one",
    async (_name, status, opening) => {
      const { save, calls } = controllableSave();
      const stored = () => ({ text: "stored" });
      const closed = mount(save, stored(), "project-1/goals", stored);
      closed.rerender({ value: { text: "typed" } });
      closed.unmount();
      await settle(calls[0], new ApiError("Refused.", status));
      expect(queue.refusalOf("project-1/goals")?.status).toBe(status);

      const openingDraft =
        (queue.reopenedDraft("project-1/goals", stored()) as Draft | undefined) ?? stored();
      expect(openingDraft.text).toBe(opening);
      const reopened = mount(save, openingDraft);
      await advance(60_000);
      expect(calls).toHaveLength(1);
      expect(reopened.result.current.status).toBe(status === 422 ? "error" : "idle");
      // The rebuilt step owns the key now: the refused draft is gone.
      expect(queue.pendingDraft("project-1/goals") === undefined).toBe(status === 409);
    },
  );

  it("retries at once when the health check answers again", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    health.mockRejectedValue(new BackendUnreachableError());
    hook.rerender({ value: { text: "a" } });
    await advance(DELAY_MS);
    await settle(calls[0], new BackendUnreachableError());
    await advance(1000);
    await settle(calls[1], new BackendUnreachableError());
    await advance(2000);
    await settle(calls[2], new BackendUnreachableError());
    // The next retry is due 4 s later; the health check answers after 2 s.
    await advance(1000);
    expect(calls).toHaveLength(3);
    health.mockResolvedValue({});
    await advance(1000);
    expect(calls).toHaveLength(4);
  });

  it("retries a closed screen's last draft until it is stored", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    hook.rerender({ value: { text: "ab" } });
    hook.unmount();
    for (let failures = 0; failures < 4; failures += 1) {
      await settle(calls.at(-1), new BackendUnreachableError());
      await advance(30_000);
    }
    expect(calls).toHaveLength(5);
    expect(calls.every((call) => call.draft.text === "ab" && !call.signal.aborted)).toBe(true);
    await settle(calls.at(-1), true);
    await advance(120_000);
    expect(calls).toHaveLength(5);
  });

  it("drops a closed screen's waiting retry when the same step saves again", async () => {
    const { save, calls } = controllableSave();
    const first = mount(save, { text: "" });
    first.rerender({ value: { text: "old" } });
    first.unmount();
    await settle(calls[0], new BackendUnreachableError());

    const other = mount(save, { text: "" }, "project-1/data_sheets");
    other.rerender({ value: { text: "other step" } });
    await advance(DELAY_MS);
    await settle(calls[1], true);
    expect(queue.hasWaiting("project-1/goals")).toBe(true);

    const reopened = mount(save, { text: "" });
    reopened.rerender({ value: { text: "new" } });
    expect(queue.hasWaiting("project-1/goals")).toBe(false);
    await advance(60_000);
    expect(calls.map((call) => call.draft.text)).toEqual(["old", "other step", "new"]);
  });

  it("opens a step again on its closed screen's waiting draft and takes its retry over", async () => {
    const { save, calls } = controllableSave();
    const closed = mount(save, { text: "stored" });
    closed.rerender({ value: { text: "typed" } });
    closed.unmount();
    await settle(calls[0], new BackendUnreachableError());
    expect(queue.hasWaiting("project-1/goals")).toBe(true);

    const waitingDraft = queue.pendingDraft("project-1/goals") as Draft;
    expect(waitingDraft.text).toBe("typed");
    const reopened = mount(save, waitingDraft);
    // The reopened screen sends the draft itself, so its status tells how it goes.
    expect(calls.map((call) => call.draft.text)).toEqual(["typed", "typed"]);
    expect(queue.hasWaiting("project-1/goals")).toBe(false);
    await settle(calls[1], new BackendUnreachableError());
    expect(reopened.result.current.status).toBe("error");

    reopened.rerender({ value: { text: `${waitingDraft.text} and more` } });
    await advance(DELAY_MS);
    await settle(calls.at(-1), true);
    expect(reopened.result.current.status).toBe("saved");
    expect(calls.at(-1)?.draft.text).toBe("typed and more");
    expect(queue.pendingDraft("project-1/goals")).toBeUndefined();
    await advance(60_000);
    expect(calls.map((call) => call.draft.text)).toEqual(["typed", "typed", "typed and more"]);
  });

  it("runs the saves of one project one at a time, each sent when the one before has answered", async () => {
    const { save, calls } = controllableSave();
    const designer = mount(save, { text: "" }, "project-1/packet_designer");
    designer.rerender({ value: { text: "designer order" } });
    designer.unmount();
    const notes = mount(save, { text: "" }, "project-1/observation_sheets");
    const elsewhere = mount(save, { text: "" }, "project-2/observation_sheets");
    notes.rerender({ value: { text: "notes text" } });
    elsewhere.rerender({ value: { text: "other project" } });
    await advance(DELAY_MS);
    expect(calls.map((call) => call.draft.text)).toEqual(["designer order", "other project"]);

    await settle(calls[0], new BackendUnreachableError());
    expect(calls.map((call) => call.draft.text)).toEqual([
      "designer order",
      "other project",
      "notes text",
    ]);
    // The designer's retry waits behind the notes' save in flight.
    await advance(FIRST_RETRY_DELAY_MS);
    expect(calls).toHaveLength(3);
    await settle(calls[2], true);
    expect(calls.at(-1)?.draft.text).toBe("designer order");
  });

  it("starts every pending save in one go when the page goes, the smallest first", async () => {
    const { save, calls } = controllableSave();
    const closed = mount(save, { text: "" }, "project-1/packet_designer");
    closed.rerender({ value: { text: "a long page plan waiting for its retry" } });
    closed.unmount();
    await settle(calls[0], new BackendUnreachableError());
    const open = mount(save, { text: "" }, "project-1/observation_sheets");
    open.rerender({ value: { text: "short" } });
    const turns: SendTurn[] = [];
    save.mockImplementation((_draft, _signal, turn) => {
      turns.push(turn);
      return new Promise(() => undefined);
    });

    void queue.flushAll({ atOnce: true });
    expect(save.mock.calls.slice(1).map(([draft]) => draft.text)).toEqual([
      "short",
      "a long page plan waiting for its retry",
    ]);
    expect(turns).toEqual([{ atOnce: true }, { atOnce: true }]);
  });

  it("flushes: starts scheduled saves at once and ends when they end, not waiting for retries", async () => {
    const { save, calls } = controllableSave();
    const hook = mount(save, { text: "" });
    hook.rerender({ value: { text: "a" } });
    let flushed = false;
    void queue.flushAll().then(() => {
      flushed = true;
    });
    expect(calls.map((call) => call.draft.text)).toEqual(["a"]);
    await advance(0);
    expect(flushed).toBe(false);
    await settle(calls[0], new BackendUnreachableError());
    await advance(0);
    expect(flushed).toBe(true);
    expect(hook.result.current.status).toBe("error");
  });
});
