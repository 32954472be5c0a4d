import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiClient, ApiError, type GoalDraft, type ProjectDetail } from "../../api";
import { pressControl } from "../../test/pressControl";
import { projectDetail, serviceArea, storedGoal } from "../../test/projectFixture";
import { GoalBuilderScreen } from "./GoalBuilderScreen";

const DELAY_MS = 850;
const READING = serviceArea("area-reading", "Reading", 0);
const MATH = serviceArea("area-math", "Math", 1);

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

// The backend's answer: every goal with a service area stored at its index, new ones given ids.
function storedAnswer(project: ProjectDetail, goals: GoalDraft[]): ProjectDetail {
  const stored = goals.flatMap((goal, index) =>
    goal.id || goal.service_area_id
      ? [{ ...goal, id: goal.id ?? `saved-${index}`, position: index }]
      : [],
  );
  return { ...project, goals: stored };
}

function open(project: ProjectDetail) {
  const saveGoals = vi
    .spyOn(ApiClient, "saveGoals")
    .mockImplementation((_id, goals) => Promise.resolve(storedAnswer(project, goals)));
  const props = { onProjectUpdate: vi.fn(), onBack: vi.fn(), onContinue: vi.fn() };
  render(<GoalBuilderScreen project={project} {...props} />);
  return { saveGoals, ...props };
}

function sentGoals(save: { mock: { calls: unknown[][] } }, call = -1) {
  return save.mock.calls.at(call)?.[1] as GoalDraft[];
}

const field = (label: string) => screen.getByLabelText(new RegExp(`^${label}`));

function type(label: string, text: string) {
  fireEvent.change(field(label), { target: { value: text } });
}

function click(name: string) {
  fireEvent.click(screen.getAllByRole("button", { name })[0] as HTMLElement);
}

function goalList() {
  const heading = screen.getByRole("heading", { level: 2, name: "Goal list" });
  return heading.closest("section") as HTMLElement;
}

// Each shown group as its heading and its goal buttons' texts.
function groups() {
  return within(goalList())
    .queryAllByRole("region")
    .map((group) => [
      group.getAttribute("aria-label"),
      within(group)
        .getAllByRole("button")
        .map((button) => button.textContent),
    ]);
}

function editorTitle() {
  return screen.getAllByRole("heading", { level: 2 })[1]?.textContent;
}

function editor() {
  return screen.getAllByRole("heading", { level: 2 })[1]?.closest("section") as HTMLElement;
}

// The editor's buttons by the word they show; their names also say which goal they act on.
function clickEditorButton(shown: string) {
  fireEvent.click(within(editor()).getByText(shown, { selector: "button" }));
}

const threeGoals = () =>
  projectDetail({
    service_areas: [READING, MATH],
    goals: [
      storedGoal("g1", { title: "Fluency", service_area_id: READING.id, position: 0 }),
      storedGoal("g2", { title: "Fractions", service_area_id: MATH.id, position: 1 }),
      storedGoal("g3", { title: "Decoding", service_area_id: READING.id, position: 2 }),
    ],
  });

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("GoalBuilderScreen list", () => {
  it("opens on an empty project with no goal and the empty editor", () => {
    open(projectDetail({ service_areas: [READING] }));
    expect(screen.getByText("No goals entered.")).toBeDefined();
    expect(editorTitle()).toBe("Goal editor");
    expect(screen.getByText("Add at least one annual goal.")).toBeDefined();
    expect(screen.getByRole("button", { name: "Save & Continue" }).hasAttribute("disabled")).toBe(
      true,
    );
  });

  it("groups goals by service area in the project's order, then Unassigned, numbering them in the whole list", () => {
    const project = threeGoals();
    project.goals.push(storedGoal("g4", { position: 3 }));
    open(project);
    expect(groups()).toEqual([
      ["Reading", ["Goal 1Fluency", "Goal 3Decoding"]],
      ["Math", ["Goal 2Fractions"]],
      ["Unassigned", ["Goal 4Untitled goal"]],
    ]);
    expect(editorTitle()).toBe("Goal 1");
    expect((field("Goal title") as HTMLInputElement).value).toBe("Fluency");
  });

  it("adds a goal for the first service area, or Unassigned on a project without areas", async () => {
    const withAreas = open(projectDetail({ service_areas: [READING, MATH] }));
    click("Add the first goal");
    expect(editorTitle()).toBe("Goal 1");
    expect((field("Service area") as HTMLSelectElement).value).toBe(READING.id);
    await advance(DELAY_MS);
    expect(sentGoals(withAreas.saveGoals)).toEqual([
      {
        id: null,
        title: "",
        statement: "",
        data_sheet_summary: "",
        collection_schedule: "",
        service_area_id: READING.id,
        mastery_criteria: "",
        progress_monitoring_method: "",
        instructional_notes: "",
        position: 0,
      },
    ]);
  });

  it.each([
    ["the header's Add Goal", "Add Goal", 0],
    ["the empty editor's Add Goal", "Add Goal", 1],
    ["Add the first goal", "Add the first goal", 0],
  ])("puts the focus into the new goal's title after %s", (_case, name, which) => {
    open(projectDetail({ service_areas: [READING] }));
    fireEvent.click(screen.getAllByRole("button", { name })[which] as HTMLElement);
    expect(document.activeElement).toBe(field("Goal title"));
  });

  it("shows a new goal of a project without areas under Unassigned with the area issue", () => {
    open(projectDetail());
    click("Add Goal");
    expect(groups()).toEqual([["Unassigned", ["Goal 1Untitled goal"]]]);
    expect(screen.getByText("Assign the goal to a service area.")).toBeDefined();
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toContain(
      "Enter a goal title.",
    );
  });
});

describe("GoalBuilderScreen reordering", () => {
  it.each([
    ["Up on the second", 1, "Up", ["Fractions", "Fluency", "Decoding"], "Goal 1"],
    ["Down on the first", 0, "Down", ["Fractions", "Fluency", "Decoding"], "Goal 2"],
    ["Delete of the middle", 1, "Delete", ["Fluency", "Decoding"], "Goal 2"],
    ["Delete of the last", 2, "Delete", ["Fluency", "Fractions"], "Goal 2"],
    ["Duplicate", 0, "Duplicate", ["Fluency", "Fractions", "Decoding", "Fluency (Copy)"], "Goal 4"],
  ])(
    "%s renumbers the positions and selects as expected",
    async (_case, index, action, titles, shown) => {
      const { saveGoals } = open(threeGoals());
      fireEvent.click(within(goalList()).getByText(`Goal ${index + 1}`));
      clickEditorButton(action);
      expect(editorTitle()).toBe(shown);
      await advance(DELAY_MS);
      const sent = sentGoals(saveGoals, 0);
      expect(sent.map((goal) => goal.title)).toEqual(titles);
      expect(sent.map((goal) => goal.position)).toEqual(titles.map((_title, position) => position));
    },
  );

  // The pressed button goes disabled or leaves with its goal: the focus lands on a control still
  // there, never on the page.
  it.each([
    ["Down to the last place", 3, 1, "Down", "Move goal Fractions up"],
    ["Up to the first place", 3, 1, "Up", "Move goal Fractions down"],
    ["Down in the middle", 3, 0, "Down", "Move goal Fluency down"],
    ["Delete of the middle", 3, 1, "Delete", /^Goal 2\s*Decoding$/],
    ["Delete of the last", 3, 2, "Delete", /^Goal 2\s*Fractions$/],
    ["Delete of the only goal", 1, 0, "Delete", "Add Goal"],
  ])("after %s the focus is on %s", (_case, count, index, action, focused) => {
    open({ ...threeGoals(), goals: threeGoals().goals.slice(0, count) });
    fireEvent.click(within(goalList()).getByText(`Goal ${index + 1}`));
    pressControl(within(editor()).getByText(action, { selector: "button" }));
    expect(document.activeElement).toBe(screen.getAllByRole("button", { name: focused })[0]);
  });

  it("sends a duplicate without an id, and keeps an empty title empty", async () => {
    const project = projectDetail({
      service_areas: [READING],
      goals: [storedGoal("g1", { statement: "Reads", service_area_id: READING.id })],
    });
    const { saveGoals } = open(project);
    clickEditorButton("Duplicate");
    await advance(DELAY_MS);
    expect(sentGoals(saveGoals, 0)[1]).toMatchObject({ id: null, title: "", statement: "Reads" });
  });

  it("disables Up on the first goal and Down on the last, and leaves none selected after deleting the only goal", () => {
    open(projectDetail({ service_areas: [READING], goals: [storedGoal("g1")] }));
    expect(screen.getByRole("button", { name: "Move goal 1 up" }).hasAttribute("disabled")).toBe(
      true,
    );
    expect(screen.getByRole("button", { name: "Move goal 1 down" }).hasAttribute("disabled")).toBe(
      true,
    );
    clickEditorButton("Delete");
    expect(editorTitle()).toBe("Goal editor");
  });

  it.each([
    ["Up", "Move goal Reading fluency up", "Reading fluency"],
    ["Down", "Move goal Reading fluency down", "Reading fluency"],
    ["Duplicate", "Duplicate goal Reading fluency", "Reading fluency"],
    ["Delete", "Delete goal Reading fluency", "Reading fluency"],
    ["Up", "Move goal 1 up", " "],
  ])("shows %s named %s, after the goal's title or else its number", (shown, name, title) => {
    open(projectDetail({ goals: [storedGoal("g1", { title }), storedGoal("g2")] }));
    expect(within(editor()).getByRole("button", { name }).textContent).toBe(shown);
  });
});

describe("GoalBuilderScreen fields and saving", () => {
  it("edits the five fields, keeps the travelling fields, and completes the step", async () => {
    const project = projectDetail({
      service_areas: [READING, MATH],
      goals: [
        storedGoal("g1", {
          mastery_criteria: "80%",
          instructional_notes: "Small group",
          service_area_id: READING.id,
        }),
      ],
    });
    const { saveGoals, onProjectUpdate } = open(project);
    type("Goal title", "Fractions");
    fireEvent.change(field("Service area"), { target: { value: MATH.id } });
    type("Goal statement", "Given ten problems, the student will add fractions.");
    type("Data-sheet summary", "8 of 10 correct");
    type("Collection schedule", "Weekly");
    expect(screen.getByText("This step is complete.")).toBeDefined();
    await advance(DELAY_MS);
    expect(saveGoals).toHaveBeenCalledOnce();
    expect(sentGoals(saveGoals)).toEqual([
      {
        id: "g1",
        title: "Fractions",
        statement: "Given ten problems, the student will add fractions.",
        data_sheet_summary: "8 of 10 correct",
        collection_schedule: "Weekly",
        service_area_id: MATH.id,
        mastery_criteria: "80%",
        progress_monitoring_method: "",
        instructional_notes: "Small group",
        position: 0,
      },
    ]);
    expect(onProjectUpdate).toHaveBeenCalledOnce();
    expect(groups()).toEqual([["Math", ["Goal 1Fractions"]]]);
  });

  it("moves a goal to Unassigned when its area is cleared and sends no area", async () => {
    const { saveGoals } = open(threeGoals());
    fireEvent.change(field("Service area"), { target: { value: "" } });
    expect(groups()[2]).toEqual(["Unassigned", ["Goal 1Fluency"]]);
    expect(screen.getByText("Assign the goal to a service area.")).toBeDefined();
    await advance(DELAY_MS);
    expect(sentGoals(saveGoals)[0]?.service_area_id).toBeNull();
  });

  it("shows a schedule stored only as the monitoring method, and typing replaces it", async () => {
    const project = projectDetail({
      service_areas: [READING],
      goals: [storedGoal("g1", { progress_monitoring_method: "Biweekly probes" })],
    });
    const { saveGoals } = open(project);
    expect((field("Collection schedule") as HTMLInputElement).value).toBe("Biweekly probes");
    type("Collection schedule", "Fridays");
    await advance(DELAY_MS);
    expect(sentGoals(saveGoals)[0]).toMatchObject({
      collection_schedule: "Fridays",
      progress_monitoring_method: "Biweekly probes",
    });
  });

  it("lets the schedule box be emptied although the stored goal carries the text twice", async () => {
    const project = projectDetail({
      goals: [
        storedGoal("g1", { collection_schedule: "Weekly", progress_monitoring_method: "Weekly" }),
      ],
    });
    const { saveGoals } = open(project);
    type("Collection schedule", "");
    expect((field("Collection schedule") as HTMLInputElement).value).toBe("");
    expect(screen.getByText("Enter a collection schedule.")).toBeDefined();
    await advance(DELAY_MS);
    expect(sentGoals(saveGoals)[0]).toMatchObject({
      collection_schedule: "",
      progress_monitoring_method: "",
    });
  });

  it("gives saved new goals their ids by position, leaves a skipped one without, and saves once more", async () => {
    const { saveGoals } = open(projectDetail({ service_areas: [READING] }));
    click("Add Goal");
    fireEvent.change(field("Service area"), { target: { value: "" } });
    click("Add Goal");
    await advance(DELAY_MS);
    expect(sentGoals(saveGoals, 0).map((goal) => goal.id)).toEqual([null, null]);
    await advance(DELAY_MS);
    expect(saveGoals).toHaveBeenCalledTimes(2);
    expect(sentGoals(saveGoals, 1).map((goal) => goal.id)).toEqual([null, "saved-1"]);
    await advance(DELAY_MS * 2);
    expect(saveGoals).toHaveBeenCalledTimes(2);
  });

  it("takes no ids from an answer to a list that was edited while it was saved", async () => {
    const { saveGoals } = open(projectDetail({ service_areas: [READING] }));
    click("Add Goal");
    let answer!: () => void;
    saveGoals.mockImplementationOnce(
      (_id, goals) =>
        new Promise((resolve) => {
          answer = () => {
            resolve(storedAnswer(projectDetail(), goals));
          };
        }),
    );
    click("Save Draft");
    click("Add Goal");
    clickEditorButton("Up");
    await act(async () => {
      answer();
      await Promise.resolve();
    });
    await advance(DELAY_MS);
    expect(sentGoals(saveGoals).map((goal) => goal.id)).toEqual([null, null]);
  });

  it("shows the backend's refusal in the error box with Save failed", async () => {
    const { saveGoals } = open(threeGoals());
    saveGoals.mockRejectedValueOnce(
      new ApiError("A goal references an unavailable service area.", 422),
    );
    type("Goal title", "Fluency rate");
    await advance(DELAY_MS);
    expect(screen.getByRole("alert").textContent).toBe(
      "A goal references an unavailable service area.",
    );
    expect(screen.getByText("Save failed")).toBeDefined();
  });

  it("falls back to its own sentence for a failure without a message", async () => {
    const { saveGoals } = open(threeGoals());
    saveGoals.mockRejectedValueOnce(new Error(""));
    type("Goal title", "Fluency rate");
    await advance(DELAY_MS);
    expect(screen.getByRole("alert").textContent).toBe("Goals could not be saved.");
  });

  it("continues after saving only when every goal is complete", async () => {
    const complete = storedGoal("g1", {
      title: "Fluency",
      statement: "Reads",
      data_sheet_summary: "90 WPM",
      collection_schedule: "Weekly",
      service_area_id: READING.id,
    });
    const { saveGoals, onContinue } = open(
      projectDetail({ service_areas: [READING], goals: [complete] }),
    );
    click("Save & Continue");
    expect(saveGoals).toHaveBeenCalledOnce();
    await advance(0);
    expect(onContinue).toHaveBeenCalledOnce();
  });
});
