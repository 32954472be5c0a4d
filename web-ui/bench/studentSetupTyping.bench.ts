// @vitest-environment node
import type { Locator, Page } from "playwright-core";
import { expect, it } from "vitest";
import { api, openStudio } from "../e2e/appSession";

const SERVICE_AREAS = 20;
const ACCOMMODATIONS = 20;
const KEYSTROKES = 200;
const TYPED = "Student name typed one key at a time ";

interface Latencies {
  count: number;
  p50: number;
  p99: number;
}

async function seedProject(): Promise<void> {
  const project = await api<{ id: string }>("POST", "/projects", { name: null });
  await api("PUT", `/projects/${project.id}/student-setup`, {
    project_name: "Typing benchmark",
    school_year: "2026-2027",
    student: { name: "Bench Student", grade: "7", iep_end_date: "2027-03-15" },
    service_areas: Array.from({ length: SERVICE_AREAS }, (_, index) => ({
      id: null,
      name: `Service area ${index + 1}`,
      setting: index % 2 ? "Special Education" : "Resource room",
      minutes_per_week: 30 + index,
      notes: `Notes for service area ${index + 1}\nwith a second line`,
      position: index,
    })),
    audiences: ["case_manager", "general_education"],
    accommodations: Array.from({ length: ACCOMMODATIONS }, (_, index) => ({
      id: null,
      content_area: index % 5 === 4 ? "Other" : "Instructional",
      custom_content_area: index % 5 === 4 ? `Area ${index + 1}` : "",
      text: `Extended time\nPreferential seating ${index + 1}`,
      text_html: `<ul><li>Extended time</li><li>Preferential seating ${index + 1}</li></ul>`,
      position: index,
    })),
  });
}

function percentile(sorted: number[], fraction: number): number {
  const index = Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1);
  return sorted[Math.max(0, index)] ?? 0;
}

// Time from each key's event to the end of the frame that shows it: a task queued from the next
// animation frame runs once that frame has been painted.
async function typingLatency(page: Page, field: Locator): Promise<Latencies> {
  await field.click();
  await page.evaluate(() => {
    const samples: number[] = [];
    Object.assign(window, { velloraKeySamples: samples });
    document.addEventListener(
      "keydown",
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => {
          setTimeout(() => samples.push(performance.now() - start), 0);
        });
      },
      { capture: true },
    );
  });
  for (let key = 0; key < KEYSTROKES; key += 1) {
    await page.keyboard.type(TYPED[key % TYPED.length] ?? "x");
    await page.waitForFunction(
      (count) =>
        (window as unknown as { velloraKeySamples: number[] }).velloraKeySamples.length >= count,
      key + 1,
      { polling: "raf" },
    );
  }
  const samples = await page.evaluate(
    () => (window as unknown as { velloraKeySamples: number[] }).velloraKeySamples,
  );
  const sorted = [...samples].sort((a, b) => a - b);
  return { count: sorted.length, p50: percentile(sorted, 0.5), p99: percentile(sorted, 0.99) };
}

function report(where: string, latencies: Latencies) {
  console.log(
    `  keystroke to paint in Student Setup, ${where} (${SERVICE_AREAS} service areas, ` +
      `${ACCOMMODATIONS} accommodations, ${KEYSTROKES} keys): ` +
      `p50 ${latencies.p50.toFixed(1)} ms, p99 ${latencies.p99.toFixed(1)} ms`,
  );
}

it("keystroke to paint in Student Setup", async () => {
  await seedProject();
  const { browser, page } = await openStudio({ width: 1565, height: 1000 });
  try {
    await page.getByRole("button", { name: /^(Continue|Start setup)$/ }).click();
    await page
      .getByRole("navigation", { name: "Primary navigation" })
      .getByRole("button", { name: /Student Setup/ })
      .click();
    await page.getByRole("heading", { name: "Student Setup - Bench Student", level: 1 }).waitFor();
    await page.getByRole("article", { name: `Service area ${SERVICE_AREAS}` }).waitFor();

    const main = await typingLatency(page, page.getByLabel("Student name"));
    report("student name field", main);

    await page.getByRole("button", { name: "Edit Accommodations" }).click();
    const dialog = page.getByRole("dialog", { name: "Accommodations/Modifications" });
    const editors = dialog.getByRole("textbox", {
      name: "Enter accommodations for this content area...",
    });
    await editors.nth(ACCOMMODATIONS - 1).waitFor();
    const editor = await typingLatency(page, editors.first());
    report("accommodation editor with its dialog open", editor);
    expect([main.count, editor.count]).toEqual([KEYSTROKES, KEYSTROKES]);
  } finally {
    await browser.close();
  }
});
