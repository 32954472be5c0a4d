// @vitest-environment node
import { expect, it } from "vitest";
import { openStudio, waitForBackend } from "../e2e/appSession";
import { API_URL } from "../e2e/browser";
import { completeProject, PROJECT_NAME } from "../e2e/completeProject";

const CHANGES = 20;
// Two templates with palettes of their own, chosen in turn.
const TEMPLATES = [
  { name: "Field Notes", id: "field_notes", themeId: "field_notes" },
  { name: "Editorial Ledger", id: "editorial_ledger", themeId: "editorial_ledger" },
];

function percentile(values: number[], fraction: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)] ?? 0;
}

function summary(values: number[]): string {
  return `p50 ${percentile(values, 0.5).toFixed(0)} ms, p99 ${percentile(values, 0.99).toFixed(0)} ms`;
}

it("template change on Review & Export to the new preview shown, beside the backend's preview", async () => {
  await waitForBackend();
  const project = await completeProject();
  const version = project.packet_versions.find((v) => v.audience === "case_manager");

  // The backend alone: the same preview request, answered in full (after one warm-up request that
  // starts the renderer, which neither side counts).
  const backend: number[] = [];
  for (let change = -1; change < CHANGES; change += 1) {
    const template = TEMPLATES[Math.abs(change) % TEMPLATES.length];
    const start = performance.now();
    const answer = await fetch(`${API_URL}/projects/${project.id}/exports/preview`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Accept: "application/pdf" },
      body: JSON.stringify({
        packet_version_id: version?.id ?? null,
        theme_id: template?.themeId,
        packet_template_id: template?.id,
        filename_template: null,
        export_mode: "single_pdf",
        three_hole_punch: false,
        three_hole_punch_mode: "one_sided",
      }),
    });
    await answer.arrayBuffer();
    if (change >= 0) backend.push(performance.now() - start);
  }

  // The screen: a template chosen, then "Create Preview", until the new PDF's frame is placed.
  const { browser, page } = await openStudio();
  const screen: number[] = [];
  try {
    await page
      .getByRole("article", { name: PROJECT_NAME })
      .getByRole("button", { name: "Continue" })
      .click();
    await page.getByRole("button", { name: "Create Preview" }).waitFor();
    for (let change = 0; change < CHANGES; change += 1) {
      const template = TEMPLATES[change % TEMPLATES.length];
      screen.push(
        await page.evaluate(async (name) => {
          const buttons = () => Array.from(document.querySelectorAll("button"));
          const frameUrl = () =>
            document.querySelector<HTMLIFrameElement>('iframe[title="Packet PDF preview"]')?.src ??
            "";
          const before = frameUrl();
          const start = performance.now();
          buttons()
            .find((button) => button.textContent.startsWith(name))
            ?.click();
          buttons()
            .find((button) => button.textContent === "Create Preview")
            ?.click();
          await new Promise<void>((resolve) => {
            const check = () => {
              const now = frameUrl();
              if (now && now !== before) resolve();
              else requestAnimationFrame(check);
            };
            check();
          });
          return performance.now() - start;
        }, template?.name ?? ""),
      );
    }
  } finally {
    await browser.close();
  }
  const ratio = percentile(screen, 0.5) / percentile(backend, 0.5);
  console.log(
    `  Review & Export, template change to new preview shown (${CHANGES} changes): ${summary(screen)}\n` +
      `  backend preview of the same project alone:                        ${summary(backend)}\n` +
      `  screen overhead: ${ratio.toFixed(2)}x the backend's p50`,
  );
  expect(screen).toHaveLength(CHANGES);
});
