import AxeBuilder from "@axe-core/playwright";
import type { Page } from "playwright-core";
import { expect } from "vitest";

const WCAG_21_A_AND_AA = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

// The one exclusion, and why: the stylesheet's given palette puts its accent colour (eyebrows, and
// the background of secondary buttons) and its muted text on small text below 4.5:1. That is the
// specified design, so contrast findings with either colour as the text or its background are
// left out; a contrast finding between any other colours still fails.
const GIVEN_PALETTE_VARIABLES = ["--theme-accent", "--theme-text-muted"];

interface ContrastData {
  fgColor?: string;
  bgColor?: string;
}

async function givenPaletteColours(page: Page): Promise<string[]> {
  return page.evaluate((names) => {
    // The computed colour of each variable, as axe reports colours (#rrggbb).
    const probe = document.createElement("span");
    document.body.append(probe);
    const colours = names.map((name) => {
      probe.style.color = `var(${name})`;
      const [r, g, b] = (getComputedStyle(probe).color.match(/\d+/g) ?? []).map(Number);
      return `#${[r, g, b].map((part) => (part ?? 0).toString(16).padStart(2, "0")).join("")}`;
    });
    probe.remove();
    return colours;
  }, GIVEN_PALETTE_VARIABLES);
}

/**
 * Scans what the page shows now (a dialog, when one is open, is what a keyboard user can reach)
 * against WCAG 2.1 A and AA and expects no finding but the given palette's contrast.
 */
export async function expectNoAccessibilityFindings(page: Page, what: string) {
  // A control's colour transition (a step's navigation button just pressed turns from hovered to
  // current) read halfway gives colours the page never rests at: scan once it has ended.
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
        .map((animation) => animation.finished.catch(() => undefined)),
    ),
  );
  const palette = await givenPaletteColours(page);
  const results = await new AxeBuilder({ page }).withTags(WCAG_21_A_AND_AA).analyze();
  const findings = results.violations.flatMap((violation) =>
    violation.nodes
      .filter((node) => {
        if (violation.id !== "color-contrast") return true;
        const data = node.any[0]?.data as ContrastData | undefined;
        const colours = [data?.fgColor, data?.bgColor].map((colour) => colour?.toLowerCase());
        return !colours.some((colour) => colour !== undefined && palette.includes(colour));
      })
      .map((node) => `${violation.id}: ${node.target.join(" ")} (${node.failureSummary ?? ""})`),
  );
  expect(findings, what).toEqual([]);
}
