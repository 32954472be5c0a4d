// @vitest-environment node
import { expect, it } from "vitest";
import { api, waitForBackend } from "../e2e/appSession";
import { launchBrowser, PAGE_URL } from "../e2e/browser";

const GOAL_COUNTS = [1, 60];
const OPENS = 40;
const STATEMENT =
  "By the annual review, when given a grade-level passage and a model, the student will read aloud " +
  "with accuracy and expression, answer literal and inferential questions, and summarise the text " +
  "in writing, as measured by curriculum-based probes.";

interface Created {
  id: string;
  service_areas: { id: string }[];
}

// A project whose first two steps are complete, so that the navigation opens its Goal Builder.
async function projectWithGoals(goalCount: number): Promise<string> {
  const created = await api<Created>("POST", "/projects", { name: `Bench ${goalCount} goals` });
  const withAreas = await api<Created>("PUT", `/projects/${created.id}/student-setup`, {
    project_name: `Bench ${goalCount} goals`,
    school_year: "2026-2027",
    student: { name: `Bench ${goalCount}`, grade: "5", iep_end_date: "2027-05-01" },
    service_areas: ["Reading", "Math", "Written Expression"].map((name, position) => ({
      id: null,
      name,
      setting: "",
      minutes_per_week: 60,
      notes: "",
      position,
    })),
  });
  await api("PUT", `/projects/${created.id}/at-a-glance`, {
    sections: [{ id: "strengths", title: "Student Strengths", content: "Curious", position: 0 }],
  });
  const areas = withAreas.service_areas.map((area) => area.id);
  await api("PUT", `/projects/${created.id}/goals`, {
    goals: Array.from({ length: goalCount }, (_goal, index) => ({
      id: null,
      title: `Goal ${index + 1}: reading comprehension and written response`,
      statement: STATEMENT,
      data_sheet_summary: "4 of 5 questions correct on 3 consecutive probes",
      collection_schedule: "Every other Friday",
      service_area_id: areas[index % areas.length],
      position: index,
    })),
  });
  return created.id;
}

function percentile(sorted: number[], fraction: number): number {
  const index = Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1);
  return sorted[Math.max(0, index)] ?? 0;
}

it("opening the Goal Builder with 60 goals, beside one with a single goal", async () => {
  await waitForBackend();
  // A stored terminology keeps the first-run dialog out of the way.
  const settings = await api<object>("GET", "/projects/app-settings");
  await api("PUT", "/projects/app-settings", { ...settings, terminology_preference: "sped" });
  const projects = new Map<number, string>();
  for (const count of GOAL_COUNTS) projects.set(count, await projectWithGoals(count));

  const browser = await launchBrowser({ width: 1565, height: 1000 });
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const results = new Map<number, number[]>();
  const renderResults = new Map<number, number[]>();
  try {
    await page.goto(PAGE_URL);
    for (const count of GOAL_COUNTS) {
      const card = page.locator("article", { hasText: `Bench ${count} goals` });
      await page.getByRole("button", { name: "Dashboard" }).click();
      await card.getByRole("button", { name: "Continue" }).click({ timeout: 120_000 });
      await page.getByRole("heading", { level: 1, name: /^Data Sheets/ }).waitFor();
      const times: number[] = [];
      const renders: number[] = [];
      for (let open = 0; open < OPENS; open += 1) {
        await page.getByRole("button", { name: /^At-a-Glance/ }).click();
        await page.getByRole("heading", { level: 1, name: /^At-a-Glance/ }).waitFor();
        // Timed inside the page from the click: to the list in the document (the render), then
        // to the next frame after it (the paint).
        const [rendered, painted] = await page.evaluate(async (goals) => {
          const listed = () => document.querySelectorAll("button[aria-pressed]").length === goals;
          const buttons = document.querySelectorAll<HTMLButtonElement>(
            'nav[aria-label="Primary navigation"] button',
          );
          const entry = Array.from(buttons).find((button) =>
            button.textContent.startsWith("Goal Builder"),
          );
          const start = performance.now();
          entry?.click();
          while (!listed()) await Promise.resolve();
          const inDocument = performance.now() - start;
          await new Promise((resolve) => requestAnimationFrame(resolve));
          return [inDocument, performance.now() - start];
        }, count);
        renders.push(rendered);
        times.push(painted);
      }
      results.set(
        count,
        times.sort((a, b) => a - b),
      );
      renderResults.set(
        count,
        renders.sort((a, b) => a - b),
      );
    }
  } finally {
    await browser.close();
  }
  const line = (count: number) =>
    [renderResults, results]
      .map((measured, kind) => {
        const sorted = measured.get(count) ?? [];
        return `${kind === 0 ? "rendered" : "painted"} p50 ${percentile(sorted, 0.5).toFixed(1)} ms, p99 ${percentile(sorted, 0.99).toFixed(1)} ms`;
      })
      .join("; ");
  const medianRender = (count: number) => percentile(renderResults.get(count) ?? [], 0.5);
  const [few = 1, many = 0] = GOAL_COUNTS;
  console.log(
    `  Goal Builder open, from the navigation click (${OPENS} opens each, Chromium, real backend):\n` +
      `    ${many} goals: ${line(many)}\n` +
      `    ${few} goal:  ${line(few)}\n` +
      `    render ratio of the medians, ${many} to ${few}: ${(medianRender(many) / Math.max(medianRender(few), 0.01)).toFixed(2)}`,
  );
  expect(results.size).toBe(GOAL_COUNTS.length);
});
