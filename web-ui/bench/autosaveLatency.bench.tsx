// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { expect, it, vi } from "vitest";
import { ApiClient, type GoalDraft } from "../src/api";
import { useAutosaveController } from "../src/autosave/useAutosaveController";
import { PlainTextArea } from "../src/forms/PlainTextArea";

const STEP_SCREEN_DELAY_MS = 850;
const KEYSTROKES = 10;

// A goal statement field saved the way the step screens save: the draft goes to the goals route.
function GoalStatementField() {
  const [goals, setGoals] = useState<GoalDraft[]>([{ statement: "" } as GoalDraft]);
  useAutosaveController({
    value: goals,
    delayMs: STEP_SCREEN_DELAY_MS,
    save: (draft, signal) => ApiClient.saveGoals("bench-project", draft, signal),
  });
  return (
    <PlainTextArea
      aria-label="Goal statement"
      value={goals[0]?.statement ?? ""}
      onChange={(event) => {
        setGoals([{ ...goals[0], statement: event.target.value } as GoalDraft]);
      }}
    />
  );
}

it("keystroke to its autosave request", async () => {
  let requestSentAt = 0;
  vi.stubGlobal(
    "fetch",
    vi.fn(() => {
      requestSentAt = performance.now();
      return Promise.resolve(new Response("{}", { status: 200 }));
    }),
  );
  render(<GoalStatementField />);
  const field = screen.getByRole("textbox", { name: "Goal statement" });
  const latencies: number[] = [];
  for (let key = 1; key <= KEYSTROKES; key += 1) {
    requestSentAt = 0;
    const typedAt = performance.now();
    fireEvent.change(field, { target: { value: "x".repeat(key) } });
    await act(async () => {
      while (requestSentAt === 0) await new Promise((resolve) => setTimeout(resolve, 1));
    });
    latencies.push(requestSentAt - typedAt);
  }
  latencies.sort((a, b) => a - b);
  const median = latencies[Math.floor(latencies.length / 2)] ?? 0;
  console.log(
    `  keystroke to autosave request (median of ${KEYSTROKES}, jsdom): ${median.toFixed(1)} ms ` +
      `for the step screens' ${STEP_SCREEN_DELAY_MS} ms delay, ${(median - STEP_SCREEN_DELAY_MS).toFixed(1)} ms over it`,
  );
  expect(latencies).toHaveLength(KEYSTROKES);
});
