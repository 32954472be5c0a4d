import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { api, openStudio, shot, STEP_BOUND_MS, type Studio } from "./appSession";

const FAMILY = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466}";
const FAMILY_OF_THREE = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}";
// Four code points, seven UTF-16 units.
const TEACHER = "\u{1F469}\u{1F3FD}\u200D\u{1F3EB}";
const SEVERAL =
  "Some characters, such as emoji and letters with added accents, count as more than one.";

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

  it("holds the initials to the backend's count, and says what did not fit", async () => {
    await page
      .getByRole("navigation", { name: "Primary navigation" })
      .getByRole("button", { name: /^Dashboard/ })
      .click();
    await page.getByRole("button", { name: "New project" }).click();
    await page.getByRole("heading", { name: "Student Setup", level: 1 }).waitFor();
    const storedInitials = async () => {
      const projects = await api<{ id: string }[]>("GET", "/projects");
      const details = await Promise.all(
        projects.map((entry) =>
          api<{ student: { initials: string } | null }>("GET", `/projects/${entry.id}`),
        ),
      );
      return details.map((entry) => entry.student?.initials);
    };
    const initials = page.getByLabel("Initials");
    const note = page.getByRole("status").filter({ hasText: "characters" });

    // Two families are twelve code points: the field is full, and the note counts as it counts.
    await page.getByLabel("Student name").fill(`${FAMILY} ${FAMILY_OF_THREE}`);
    expect(await initials.inputValue()).toBe(`${FAMILY}${FAMILY_OF_THREE}`);
    expect(await note.textContent()).toBe(
      `12 of 12 characters: this field holds no more. ${SEVERAL}`,
    );
    await shot(page, "student-name-initials-full.png");
    await page.getByText("All changes saved", { exact: true }).waitFor();

    // Typed as the browser types it: an emoji of four code points after eleven letters.
    await initials.fill("ABCDEFGHIJK");
    await initials.press("End");
    await page.keyboard.insertText(TEACHER);
    expect(await initials.inputValue()).toBe("ABCDEFGHIJK");
    expect(await note.textContent()).toBe(
      `11 of 12 characters used: "${TEACHER}" did not fit and was left out. ${SEVERAL}`,
    );
    expect(await initials.getAttribute("aria-describedby")).toContain(
      await note.getAttribute("id"),
    );
    await shot(page, "student-name-initials-left-out.png");
    await expect.poll(storedInitials, { timeout: STEP_BOUND_MS }).toContain("ABCDEFGHIJK");

    // Eight letters leave room for it.
    await initials.fill(`ABCDEFGH${TEACHER}`);
    await expect.poll(storedInitials, { timeout: STEP_BOUND_MS }).toContain(`ABCDEFGH${TEACHER}`);
    expect(await page.getByText("Save failed").count()).toBe(0);
    expect(await note.textContent()).toBe(
      `12 of 12 characters: this field holds no more. ${SEVERAL}`,
    );
  });
});
