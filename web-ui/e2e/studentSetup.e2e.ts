import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import {
  api,
  focusedId,
  focusedName,
  killBackend,
  openStudio,
  pauseBackend,
  restartBackend,
  shot,
  type Studio,
} from "./appSession";

const STUDENT = "Zoë O'Brien";
const SMALL_WINDOW = { width: 960, height: 640 };
const WIDE_WINDOW = { width: 1565, height: 1000 };

interface StoredProject {
  id: string;
  name: string;
  school_year: string;
  student: Record<string, string | null> | null;
  service_areas: { id: string; name: string; setting: string | null; minutes_per_week: number }[];
  audiences: string[];
  accommodations: {
    content_area: string;
    custom_content_area: string;
    text: string;
    text_html: string;
  }[];
  related_service_providers: { name: string; service_area: string }[];
  behavior_plan_sections: { title: string; text: string }[];
  student_setup_validation: { is_complete: boolean };
}

function serviceAreaPanel(page: Page, number: number): Locator {
  return page.getByRole("article", { name: `Service area ${number}` });
}

async function onlyProject(): Promise<StoredProject> {
  const list = await api<{ id: string }[]>("GET", "/projects");
  expect(list).toHaveLength(1);
  return api<StoredProject>("GET", `/projects/${list[0]?.id ?? ""}`);
}

// What a word processor puts on the clipboard for a bulleted list: bullet lines as plain text, and
// its own list paragraphs as HTML.
async function pasteFromWordProcessor(editor: Locator, items: string[]) {
  const plain = items.map((item) => `\u2022\t${item}`).join("\r\n") + "\r\n";
  const html =
    '<html xmlns:o="urn:schemas-microsoft-com:office:office"><body lang=EN-US>' +
    items
      .map(
        (item) =>
          "<p class=MsoListParagraphCxSpMiddle style='text-indent:-.25in;mso-list:l0 level1 lfo1'>" +
          "<![if !supportLists]><span style='font-family:Symbol'>\u00b7<span style='font:7.0pt " +
          `"Times New Roman"'>&nbsp;&nbsp;</span></span><![endif]>${item}<o:p></o:p></p>`,
      )
      .join("") +
    "</body></html>";
  await editor.click();
  await editor.evaluate(
    (element, flavours) => {
      const data = new DataTransfer();
      data.setData("text/plain", flavours.plain);
      data.setData("text/html", flavours.html);
      element.dispatchEvent(
        new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
      );
    },
    { plain, html },
  );
}

// Brings a card's heading to the top, below the bar that the narrow layout keeps in view.
async function scrollToCard(page: Page, title: string) {
  const heading = page.getByRole("heading", { name: title, level: 2 });
  await heading.evaluate((element) => {
    const bar = document.querySelector("aside");
    const across = bar !== null && bar.offsetWidth > window.innerWidth / 2;
    const barHeight = across ? bar.offsetHeight : 0;
    window.scrollTo(0, element.getBoundingClientRect().top + window.scrollY - barHeight - 16);
  });
}

async function statusReads(page: Page, text: string) {
  await page.getByText(text, { exact: true }).waitFor();
}

describe("Student Setup in the browser against the real backend", () => {
  let studio: Studio;
  let page: Page;

  beforeAll(async () => {
    studio = await openStudio(WIDE_WINDOW);
    page = studio.page;
  });

  afterEach(async (test) => {
    if (test.task.result?.state === "fail") await shot(page, "student-setup-failure.png");
  });

  afterAll(async () => {
    await studio.browser.close();
  });

  it("keeps everything typed through Save & Continue and a reload", async () => {
    await page.getByRole("button", { name: "New project" }).click();
    await page.getByRole("heading", { name: "Student Setup", level: 1 }).waitFor();
    await statusReads(page, "Draft ready");
    const saveAndContinue = page.getByRole("button", { name: "Save & Continue" });
    expect(await saveAndContinue.isDisabled()).toBe(true);

    await page.getByLabel("Student name").fill(STUDENT);
    expect(await page.getByLabel("Initials").inputValue()).toBe("ZO");
    await page.getByLabel("Grade").fill("7");
    await page.getByLabel("School", { exact: true }).fill("École Saint-Laurent");
    await page.getByLabel("IEP end date").fill("2027-03-15");
    expect(await page.getByLabel("School year").inputValue()).toBe("2026-2027");
    expect(await page.getByLabel("Project name").inputValue()).toBe(`${STUDENT} - 2026-2027`);
    await page.getByLabel("First name").fill("Renée");
    await page.getByLabel("Last name").fill("D'Angelo");
    await page.getByLabel("Email", { exact: true }).fill("renee@example.org");

    await page.getByRole("button", { name: "Add the first service area" }).click();
    await serviceAreaPanel(page, 1).getByRole("button", { name: "Select service area" }).click();
    await page.setViewportSize(SMALL_WINDOW);
    await scrollToCard(page, "Service areas");
    await shot(page, "student-setup-name-list-960.png");
    await page.setViewportSize(WIDE_WINDOW);
    // A name chosen with Enter: the list closes and the focus is back on the row's name button.
    await page
      .getByRole("group", { name: "Service area names" })
      .getByRole("button", { name: "Reading", exact: true })
      .press("Enter");
    expect(await focusedName(page)).toBe("Service area: Reading");
    await page.getByRole("button", { name: "Add service area", exact: true }).click();
    // The new row's name button has the focus.
    expect(await focusedId(page)).toBe("service-area-1-name");
    const second = serviceAreaPanel(page, 2);
    const addDialog = page.getByRole("dialog", { name: "Add Service Area" });
    // Escape in the dialog that the list opened (and closed with): back to the row's name button.
    await second.getByRole("button", { name: "Select service area" }).click();
    await page.getByRole("button", { name: "Add new service area" }).click();
    await addDialog.getByLabel("Service area name").press("Escape");
    await addDialog.waitFor({ state: "detached" });
    expect(await focusedName(page)).toBe("Select service area for service area 2");
    // A name struck from the list hands the focus to the one in its place, else the one before.
    await second.getByRole("button", { name: "Select service area" }).click();
    const offered = page.getByRole("group", { name: "Service area names" });
    const focusedText = () => page.evaluate(() => document.activeElement?.textContent);
    await offered.getByRole("button", { name: "Delete Self-Help/Independence" }).press("Enter");
    await offered
      .getByRole("button", { name: "Self-Help/Independence" })
      .waitFor({ state: "detached" });
    expect(await focusedText()).toBe("Social/Emotional/Behavioral");
    await offered.getByRole("button", { name: "Delete Written Expression" }).press("Enter");
    await offered
      .getByRole("button", { name: "Written Expression" })
      .waitFor({ state: "detached" });
    expect(await focusedText()).toBe("Social/Emotional/Behavioral");
    await second.getByRole("button", { name: "Select service area" }).click();
    await offered.waitFor({ state: "detached" });
    await second.getByRole("button", { name: "Select service area" }).click();
    await page.getByRole("button", { name: "Add new service area" }).click();
    await addDialog.getByLabel("Service area name").fill("Orientation & Mobility");
    await shot(page, "student-setup-add-service-area-dialog.png");
    await addDialog.getByLabel("Service area name").press("Enter");
    await addDialog.waitFor({ state: "detached" });
    await second
      .getByRole("button", { name: "Service area: Orientation & Mobility", exact: true })
      .waitFor();
    await second.getByLabel("Setting").selectOption({ label: "Other" });
    await second.getByLabel("Custom setting for service area 2").fill("Hallways and bus loop");
    await second.getByLabel("Minutes per week").fill("45");
    await serviceAreaPanel(page, 1)
      .getByLabel("Setting")
      .selectOption({ label: "Special Education" });
    await serviceAreaPanel(page, 1).getByLabel("Minutes per week").fill("120");

    await page.getByRole("button", { name: "Add Accommodations" }).click();
    const accommodations = page.getByRole("dialog", { name: "Accommodations/Modifications" });
    await accommodations.getByRole("button", { name: "Add New" }).click();
    const editor = accommodations.getByRole("textbox", {
      name: "Enter accommodations for this content area...",
    });
    await editor.click();
    await page.keyboard.type("Extended time on tests – 1½ × the usual");
    await accommodations.getByRole("button", { name: "Add New" }).click();
    await accommodations
      .getByLabel("Content Area", { exact: true })
      .nth(1)
      .selectOption("Classroom Assessment");
    await pasteFromWordProcessor(editor.nth(1), [
      "Read test questions aloud",
      "Small-group setting for tests",
    ]);
    await accommodations.locator("li", { hasText: "Small-group setting for tests" }).waitFor();
    await shot(page, "student-setup-accommodations-dialog.png");
    await accommodations.getByRole("button", { name: "Save & Close" }).click();
    await accommodations.waitFor({ state: "detached" });
    await page.getByText("2 content area(s) entered.").waitFor();

    await page.getByRole("button", { name: "Related Services" }).click();
    const providers = page.getByRole("dialog", { name: "Related Service Providers" });
    await providers.getByRole("button", { name: "Add Provider" }).click();
    await providers.getByLabel("Provider Name").fill("Siân Lloyd");
    await providers.getByLabel("Service Area").selectOption("Occupational Therapist");
    await shot(page, "student-setup-providers-dialog.png");
    await providers.getByRole("button", { name: "Done" }).click();
    await page.getByText("1 provider(s) entered.").waitFor();

    await page.getByRole("button", { name: "Add Behavior Plan" }).click();
    const plan = page.getByRole("dialog", { name: "Behavior Plan" });
    await plan.getByRole("button", { name: "Add New" }).click();
    await plan
      .getByRole("textbox", { name: "Enter details for this behavior plan section..." })
      .click();
    await page.keyboard.type("Calls out during whole-group lessons.");
    await plan.getByRole("button", { name: "Add New" }).click();
    await page.setViewportSize(SMALL_WINDOW);
    await shot(page, "student-setup-behavior-plan-dialog-960.png");
    await page.setViewportSize(WIDE_WINDOW);
    await plan.getByRole("button", { name: "Done" }).click();
    await page.getByText("1 section(s) entered.").waitFor();

    await page.getByRole("checkbox", { name: "Case Manager" }).check();
    await page.getByRole("checkbox", { name: "Paraeducator" }).check();
    await page.getByText("This step is complete.").waitFor();
    await page.evaluate(() => {
      window.scrollTo(0, 0);
    });
    await shot(page, "student-setup-filled-1565.png");
    await scrollToCard(page, "Service areas");
    await shot(page, "student-setup-service-areas-1565.png");
    await page.setViewportSize(SMALL_WINDOW);
    await page.evaluate(() => {
      window.scrollTo(0, 0);
    });
    await shot(page, "student-setup-filled-960.png");
    await scrollToCard(page, "Service areas");
    await shot(page, "student-setup-service-areas-960.png");
    await scrollToCard(page, "Packet audiences");
    await shot(page, "student-setup-audiences-960.png");
    await page.setViewportSize(WIDE_WINDOW);

    await saveAndContinue.click();
    await page.getByRole("heading", { name: "At-a-Glance", level: 1 }).waitFor();

    const stored = await onlyProject();
    expect(stored.student_setup_validation.is_complete).toBe(true);
    expect(stored.name).toBe(`${STUDENT} - 2026-2027`);
    expect(stored.school_year).toBe("2026-2027");
    expect(stored.student).toMatchObject({
      name: STUDENT,
      initials: "ZO",
      grade: "7",
      school: "École Saint-Laurent",
      case_manager: "Renée D'Angelo",
      case_manager_email: "renee@example.org",
      iep_end_date: "2027-03-15",
    });
    expect(
      stored.service_areas.map((row) => [row.name, row.setting, row.minutes_per_week]),
    ).toEqual([
      ["Reading", "Special Education", 120],
      ["Orientation & Mobility", "Hallways and bus loop", 45],
    ]);
    expect(stored.audiences).toEqual(["case_manager", "paraeducator"]);
    expect(stored.related_service_providers).toMatchObject([
      { name: "Siân Lloyd", service_area: "Occupational Therapist" },
    ]);
    // A section with only its suggested title is kept too.
    expect(stored.behavior_plan_sections).toMatchObject([
      { title: "Defined Problem Behavior", text: "Calls out during whole-group lessons." },
      { title: "Context and Function (FBA Results)", text: "" },
    ]);
    expect(stored.accommodations).toHaveLength(2);
    expect(stored.accommodations[0]?.text).toContain("Extended time on tests – 1½ × the usual");
    const pasted = stored.accommodations[1];
    expect(pasted?.content_area).toBe("Classroom Assessment");
    expect(pasted?.text_html.replace(/\s+/g, " ")).toMatch(
      /<ul>\s*<li>Read test questions aloud<\/li>\s*<li>Small-group setting for tests<\/li>\s*<\/ul>/,
    );
    const presets = (
      await api<{ service_area_presets: { name: string }[] }>("GET", "/projects/app-settings")
    ).service_area_presets.map((preset) => preset.name);
    expect(presets).toContain("Orientation & Mobility");

    await page.reload();
    // The project opens on the step the backend names; the navigation leads back from there.
    await page.getByRole("button", { name: /^Continue / }).click();
    await page
      .getByRole("navigation", { name: "Primary navigation" })
      .getByRole("button", { name: /Student Setup/ })
      .click();
    await page.getByRole("heading", { name: `Student Setup - ${STUDENT}`, level: 1 }).waitFor();
    expect(await page.getByLabel("Student name").inputValue()).toBe(STUDENT);
    expect(await page.getByLabel("School", { exact: true }).inputValue()).toBe(
      "École Saint-Laurent",
    );
    expect(await page.getByLabel("Last name").inputValue()).toBe("D'Angelo");
    expect(await page.getByLabel("IEP end date").inputValue()).toBe("2027-03-15");
    const reopened = serviceAreaPanel(page, 2);
    await reopened
      .getByRole("button", { name: "Service area: Orientation & Mobility", exact: true })
      .waitFor();
    expect(await reopened.getByLabel("Custom setting for service area 2").inputValue()).toBe(
      "Hallways and bus loop",
    );
    expect(await page.getByRole("checkbox", { name: "Paraeducator" }).isChecked()).toBe(true);
    expect(await page.getByRole("checkbox", { name: "General Education" }).isChecked()).toBe(false);
    await page.getByRole("button", { name: "Edit Accommodations" }).click();
    const reopenedEditor = page.getByRole("textbox", {
      name: "Enter accommodations for this content area...",
    });
    expect(await reopenedEditor.first().innerText()).toContain(
      "Extended time on tests – 1½ × the usual",
    );
    expect(await reopenedEditor.nth(1).locator("li").allInnerTexts()).toEqual([
      "Read test questions aloud",
      "Small-group setting for tests",
    ]);
    await page.getByRole("button", { name: "Done" }).click();
  });

  it("shows 'Save failed' when the backend dies during an autosave, and saves again once it is back", async () => {
    await statusReads(page, "Draft ready");
    pauseBackend();
    await page.getByLabel("Grade").fill("8");
    await statusReads(page, "Saving...");
    await killBackend();
    await statusReads(page, "Save failed");
    expect(await page.getByRole("alert").innerText()).not.toBe("");
    await page.evaluate(() => {
      window.scrollTo(0, 0);
    });
    await shot(page, "student-setup-save-failed.png");

    await restartBackend();
    await page.getByLabel("Grade").fill("9");
    await statusReads(page, "All changes saved");
    expect(await page.getByRole("alert").count()).toBe(0);
    expect((await onlyProject()).student?.grade).toBe("9");
  });
});
