import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiClient, ApiError, type AtAGlanceSectionDraft, type ProjectDetail } from "../../api";
import { pressControl } from "../../test/pressControl";
import { projectDetail } from "../../test/projectFixture";
import { AtAGlanceScreen } from "./AtAGlanceScreen";

const DELAY_MS = 850;
const INCOMPLETE_ISSUE = "Add at least one instructional summary before continuing.";
const EMPTY_PREVIEW = "Your instructional summary preview will appear here.";

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

function section(id: string, fields: Partial<AtAGlanceSectionDraft> = {}): AtAGlanceSectionDraft {
  return { id, title: id, content: "", enabled: true, position: 0, ...fields };
}

function open(project: ProjectDetail = projectDetail()) {
  const saveAtAGlance = vi
    .spyOn(ApiClient, "saveAtAGlance")
    .mockImplementation((_id, sections) =>
      Promise.resolve({ ...project, at_a_glance: { id: "aag", sections } }),
    );
  const props = { onProjectUpdate: vi.fn(), onBack: vi.fn(), onComplete: vi.fn() };
  render(<AtAGlanceScreen project={project} {...props} />);
  return { saveAtAGlance, ...props };
}

function sentSections(save: { mock: { calls: unknown[][] } }, call = -1) {
  return save.mock.calls.at(call)?.[1] as AtAGlanceSectionDraft[];
}

function card(title: string) {
  const heading = screen.getByRole("heading", { level: 2, name: title });
  return within(heading.closest("section") as HTMLElement);
}

function type(title: string, text: string) {
  fireEvent.change(screen.getByRole("textbox", { name: title }), { target: { value: text } });
}

function preview() {
  return card("Live preview");
}

const continueButton = () => screen.getByRole("button", { name: "Save & Continue" });

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("AtAGlanceScreen draft", () => {
  it("gives a new project the eight default sections, included and empty, and saves nothing", async () => {
    const { saveAtAGlance } = open();
    const titles = screen.getAllByRole("textbox").map((box) => box.getAttribute("aria-label"));
    expect(titles).toEqual([
      "Student Strengths",
      "Interests & Motivators",
      "Areas of Need",
      "Effective Strategies",
      "Communication Tips",
      "Behavioral Supports",
      "Medical or Safety Considerations",
      "Staff Reminders",
    ]);
    expect(
      screen
        .getAllByRole<HTMLInputElement>("checkbox", { name: /^Include / })
        .every((box) => box.checked),
    ).toBe(true);
    expect(screen.getByRole("textbox", { name: "Areas of Need" }).getAttribute("placeholder")).toBe(
      "Add concise areas of need...",
    );
    expect(preview().getByText(EMPTY_PREVIEW)).toBeDefined();
    expect(screen.getByText(INCOMPLETE_ISSUE)).toBeDefined();
    expect(continueButton().hasAttribute("disabled")).toBe(true);
    expect(screen.getByText("Draft ready")).toBeDefined();
    await advance(DELAY_MS * 2);
    expect(saveAtAGlance).not.toHaveBeenCalled();
  });

  it("keeps stored sections in the order received without the retired one, renumbered", async () => {
    const project = projectDetail({
      at_a_glance: {
        id: "aag",
        sections: [
          section("needs", { title: "Areas of Need", content: "Reading", position: 4 }),
          section("supports", { title: "Supports", content: "Old", position: 5 }),
          section("strengths", { title: "Student Strengths", position: 9 }),
        ],
      },
    });
    const { saveAtAGlance } = open(project);
    expect(screen.getAllByRole("textbox").map((box) => box.getAttribute("aria-label"))).toEqual([
      "Areas of Need",
      "Student Strengths",
    ]);
    type("Student Strengths", "Kind");
    await advance(DELAY_MS);
    expect(sentSections(saveAtAGlance)).toEqual([
      section("needs", { title: "Areas of Need", content: "Reading", position: 0 }),
      section("strengths", { title: "Student Strengths", content: "Kind", position: 1 }),
    ]);
  });

  it("falls back to the defaults when the retired section was the only one stored", () => {
    open(projectDetail({ at_a_glance: { id: "aag", sections: [section("supports")] } }));
    expect(screen.getAllByRole("textbox")).toHaveLength(8);
  });
});

describe("AtAGlanceScreen editing", () => {
  it("saves the whole list 850 ms after the last change and hands the answer to the shell", async () => {
    const { saveAtAGlance, onProjectUpdate } = open();
    type("Student Strengths", "Curious");
    await advance(DELAY_MS - 1);
    type("Student Strengths", "Curious reader");
    expect(screen.getByText("Changes pending")).toBeDefined();
    await advance(DELAY_MS - 1);
    expect(saveAtAGlance).not.toHaveBeenCalled();
    await advance(1);
    expect(saveAtAGlance).toHaveBeenCalledOnce();
    expect(saveAtAGlance.mock.calls[0]?.[0]).toBe("project-1");
    const sent = sentSections(saveAtAGlance);
    expect(sent).toHaveLength(8);
    expect(sent[0]).toEqual({
      id: "strengths",
      title: "Student Strengths",
      content: "Curious reader",
      enabled: true,
      position: 0,
    });
    expect(screen.getByText("All changes saved")).toBeDefined();
    expect(onProjectUpdate).toHaveBeenCalledOnce();
    expect(preview().getByText("Curious reader")).toBeDefined();
    expect(screen.getByText("The instructional summary is ready.")).toBeDefined();
  });

  it("keeps an excluded section's text in the draft, out of the preview and the step", async () => {
    const { saveAtAGlance } = open();
    type("Areas of Need", "Fluency");
    fireEvent.click(card("Areas of Need").getByRole("checkbox", { name: "Include Areas of Need" }));
    expect(screen.getByRole("textbox", { name: "Areas of Need" }).hasAttribute("disabled")).toBe(
      true,
    );
    expect(preview().queryByText("Fluency")).toBeNull();
    expect(screen.getByText(INCOMPLETE_ISSUE)).toBeDefined();
    await advance(DELAY_MS);
    expect(sentSections(saveAtAGlance)[2]).toMatchObject({ content: "Fluency", enabled: false });
  });

  it.each([
    ["spaces and line breaks", "  \n \n  "],
    ["nothing", ""],
  ])("does not complete the step with content made of %s", (_case, content) => {
    open();
    type("Staff Reminders", content);
    expect(screen.getByText(INCOMPLETE_ISSUE)).toBeDefined();
    expect(continueButton().hasAttribute("disabled")).toBe(true);
  });

  it("empties a section at once with Reset Section, making the step incomplete again", () => {
    open();
    type("Communication Tips", "Use short phrases");
    expect(continueButton().hasAttribute("disabled")).toBe(false);
    fireEvent.click(
      card("Communication Tips").getByRole("button", { name: "Reset Section Communication Tips" }),
    );
    expect(
      screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Communication Tips" }).value,
    ).toBe("");
    expect(continueButton().hasAttribute("disabled")).toBe(true);
  });

  it.each([
    [
      "Down on the first",
      "Student Strengths",
      "down",
      ["Interests & Motivators", "Student Strengths"],
    ],
    [
      "Up on the second",
      "Interests & Motivators",
      "up",
      ["Interests & Motivators", "Student Strengths"],
    ],
  ])("moves a section with %s and renumbers every position", async (_case, title, way, top) => {
    const { saveAtAGlance } = open();
    fireEvent.click(card(title).getByRole("button", { name: `Move ${title} ${way}` }));
    await advance(DELAY_MS);
    const sent = sentSections(saveAtAGlance);
    expect(sent.slice(0, 2).map((row) => row.title)).toEqual(top);
    expect(sent.map((row) => row.position)).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
  });

  it("disables Up on the first section and Down on the last", () => {
    open();
    expect(
      card("Student Strengths")
        .getByRole("button", { name: "Move Student Strengths up" })
        .hasAttribute("disabled"),
    ).toBe(true);
    expect(
      card("Staff Reminders")
        .getByRole("button", { name: "Move Staff Reminders down" })
        .hasAttribute("disabled"),
    ).toBe(true);
  });

  // A move to an end disables the pressed button: the browser would drop the focus to the page.
  it.each([
    ["Middle", "down", "Move Middle up"],
    ["Middle", "up", "Move Middle down"],
    ["First", "down", "Move First down"],
  ])("keeps the focus with %s after a move %s, on %s", (title, way, focused) => {
    const three = ["First", "Middle", "Last"].map((id, position) => section(id, { position }));
    open(projectDetail({ at_a_glance: { id: "aag", sections: three } }));
    pressControl(screen.getByRole("button", { name: `Move ${title} ${way}` }));
    expect(document.activeElement).toBe(screen.getByRole("button", { name: focused }));
  });

  // The eight cards carry the same four controls: each is named after its section and still
  // shows its own word.
  it.each([
    ["checkbox", "Include", "Include Student Strengths"],
    ["button", "Up", "Move Student Strengths up"],
    ["button", "Down", "Move Student Strengths down"],
    ["button", "Reset Section", "Reset Section Student Strengths"],
  ] as const)("names the %s %s after its section", (role, shown, name) => {
    open();
    const control = card("Student Strengths").getByRole(role, { name });
    expect((control.closest("label") ?? control).textContent).toBe(shown);
    expect(screen.getAllByRole(role, { name })).toHaveLength(1);
  });

  it("shows the student and school year in the preview heading", () => {
    open(
      projectDetail({
        school_year: "2026-2027",
        student: { name: "Zoë O'Neil" } as ProjectDetail["student"],
      }),
    );
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("At-a-Glance - Zoë O'Neil");
    expect(preview().getByText("Zoë O'Neil")).toBeDefined();
    expect(preview().getByText("2026-2027")).toBeDefined();
  });
});

describe("AtAGlanceScreen saving and moving on", () => {
  it.each([
    [
      "the error's own line",
      new ApiError("sections.0.title: Field required", 422),
      "sections.0.title: Field required",
    ],
    [
      "the screen's sentence for a failure without one",
      new Error(""),
      "Summary could not be saved.",
    ],
  ])(
    "shows %s when a save fails, and clears it after the next success",
    async (_case, failure, line) => {
      const { saveAtAGlance } = open();
      saveAtAGlance.mockRejectedValueOnce(failure);
      type("Student Strengths", "Calm");
      await advance(DELAY_MS);
      expect(screen.getByRole("alert").textContent).toBe(line);
      expect(screen.getByText("Save failed")).toBeDefined();
      type("Student Strengths", "Calm and kind");
      await advance(DELAY_MS);
      expect(screen.queryByRole("alert")).toBeNull();
      expect(screen.getByText("All changes saved")).toBeDefined();
    },
  );

  it("saves at once on Save & Continue and moves on after the save ends", async () => {
    const { saveAtAGlance, onComplete, onBack } = open();
    type("Student Strengths", "Curious");
    let finish!: () => void;
    saveAtAGlance.mockImplementationOnce(
      (_id, sections) =>
        new Promise((resolve) => {
          finish = () => {
            resolve({ ...projectDetail(), at_a_glance: { id: "aag", sections } });
          };
        }),
    );
    fireEvent.click(continueButton());
    expect(saveAtAGlance).toHaveBeenCalledOnce();
    expect(onComplete).not.toHaveBeenCalled();
    await act(async () => {
      finish();
      await Promise.resolve();
    });
    expect(onComplete).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect(onBack).toHaveBeenCalledOnce();
  });

  it("saves at once on Save Draft", async () => {
    const { saveAtAGlance } = open();
    fireEvent.click(screen.getByRole("button", { name: "Save Draft" }));
    await advance(0);
    expect(saveAtAGlance).toHaveBeenCalledOnce();
    expect(sentSections(saveAtAGlance)).toHaveLength(8);
  });
});
