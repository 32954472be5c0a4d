import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { api, openStudio, shot, type Studio } from "./appSession";

const FAMILY = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466}";

describe("automatic initials of a name with emoji sequences, against the real backend", () => {
  let studio: Studio;
  let page: Page;

  beforeAll(async () => {
    studio = await openStudio();
    page = studio.page;
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "student-name-initials-failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("saves a name whose words are family emoji, with initials the field takes", async () => {
    await page.getByRole("button", { name: "New project" }).click();
    await page.getByRole("heading", { name: "Student Setup", level: 1 }).waitFor();
    await page.getByText("Draft ready", { exact: true }).waitFor();

    // Four initials would be 16 code points: the second family no longer fits in 12.
    await page.getByLabel("Student name").fill(`Ana ${FAMILY} Li ${FAMILY}`);
    expect(await page.getByLabel("Initials").inputValue()).toBe(`A${FAMILY}L`);
    await page.getByText("All changes saved", { exact: true }).waitFor();
    expect(await page.getByText("Save failed").count()).toBe(0);
    await shot(page, "student-name-initials-saved.png");

    const [listed] = await api<{ id: string }[]>("GET", "/projects");
    const stored = await api<{ student: { name: string; initials: string } | null }>(
      "GET",
      `/projects/${listed?.id ?? ""}`,
    );
    expect(stored.student).toMatchObject({
      name: `Ana ${FAMILY} Li ${FAMILY}`,
      initials: `A${FAMILY}L`,
    });
  });
});
