import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiClient,
  ApiError,
  BackendUnreachableError,
  type AppSettings,
  type ProjectDetail,
  type StudentResponse,
  type StudentSetupDraft,
} from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import { pressControl } from "../../test/pressControl";
import { TerminologyProvider } from "../../terminology/TerminologyProvider";
import type { TerminologyKey } from "../../terminology/terminologyOptions";
import { STEP_AUTOSAVE_DELAY_MS, STEP_SAVE_UNANSWERED } from "../../autosave/useStepAutosave";
import { StepFrameContext, type StepFrameLink } from "../../status/stepStatusContext";
import { StudentSetupScreen } from "./StudentSetupScreen";
import { projectDetail, serviceArea } from "./studentSetupFixtures";

const STUDENT_KEYS = [
  "name",
  "initials",
  "grade",
  "school",
  "case_manager",
  "case_manager_first_name",
  "case_manager_last_name",
  "case_manager_phone",
  "case_manager_email",
  "case_manager_notes",
  "iep_end_date",
];

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

function answerFor(draft: StudentSetupDraft, project: ProjectDetail): ProjectDetail {
  return {
    ...project,
    service_areas: draft.service_areas.map((row, index) => ({
      ...row,
      id: row.id ?? `saved-${index}`,
    })),
  };
}

/** Settings whose service-area name list holds these names, in this order. */
function settingsWithPresets(names: readonly string[]): AppSettings {
  return {
    ...DEFAULT_APP_SETTINGS,
    service_area_presets: names.map((name, position) => ({
      id: null,
      name,
      setting: "",
      minutes_per_week: null,
      notes: "",
      position,
    })),
  };
}

function stubBackend(settings: AppSettings | Error = DEFAULT_APP_SETTINGS) {
  if (settings instanceof Error) vi.spyOn(ApiClient, "readSettings").mockRejectedValue(settings);
  else vi.spyOn(ApiClient, "readSettings").mockResolvedValue(settings);
  const saveSettings = vi
    .spyOn(ApiClient, "saveSettings")
    .mockImplementation((next) => Promise.resolve(next));
  const save = vi
    .spyOn(ApiClient, "saveStudentSetup")
    .mockImplementation((_id, draft) => Promise.resolve(answerFor(draft, projectDetail())));
  return { save, saveSettings };
}

async function open(project: ProjectDetail = projectDetail(), preference: TerminologyKey = "sped") {
  const callbacks = { onProjectUpdate: vi.fn(), onBack: vi.fn(), onContinue: vi.fn() };
  render(
    <TerminologyProvider preference={preference}>
      <StudentSetupScreen project={project} {...callbacks} />
    </TerminologyProvider>,
  );
  await advance(0);
  return callbacks;
}

// The step as the shell shows it: inside its frame, whose key its saves are kept under.
function openInFrame(project: ProjectDetail) {
  const callbacks = { onProjectUpdate: vi.fn(), onBack: vi.fn(), onContinue: vi.fn() };
  const report = vi.fn<StepFrameLink["report"]>();
  const frame = { saveKey: `${project.id}/student_setup`, report };
  const status = () => report.mock.lastCall?.[0].status;
  const view = render(
    <TerminologyProvider preference="sped">
      <StepFrameContext.Provider value={frame}>
        <StudentSetupScreen project={project} {...callbacks} />
      </StepFrameContext.Provider>
    </TerminologyProvider>,
  );
  return { ...callbacks, view, status };
}

function student(name: string): StudentResponse {
  return {
    id: "student-1",
    name,
    initials: "AR",
    grade: "7",
    school: "",
    case_manager: "",
    case_manager_first_name: "",
    case_manager_last_name: "",
    case_manager_phone: "",
    case_manager_email: "",
    case_manager_notes: "",
    iep_end_date: "2027-03-15",
  };
}

function type(label: string, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

function sentDraft(save: ReturnType<typeof stubBackend>["save"], call = -1): StudentSetupDraft {
  const calls = save.mock.calls;
  const entry = calls.at(call);
  if (!entry) throw new Error("nothing was saved");
  return entry[1];
}

function serviceAreaPanel(number: number) {
  return within(screen.getByRole("article", { name: `Service area ${number}` }));
}

async function fillRequiredFields() {
  type("Student name*", "Zoë O'Brien");
  type("Grade*", "7");
  type("IEP end date*", "2027-03-15");
  fireEvent.click(screen.getByRole("button", { name: "Add service area" }));
  fireEvent.click(serviceAreaPanel(1).getByRole("button", { name: /^Select service area/ }));
  fireEvent.click(serviceAreaPanel(1).getByRole("button", { name: "Math" }));
  await advance(0);
}

beforeEach(() => {
  vi.useFakeTimers();
  // jsdom lays nothing out, so it has no rendered text of its own; the editor reports this one.
  if (!("innerText" in HTMLElement.prototype)) {
    Object.defineProperty(HTMLElement.prototype, "innerText", {
      configurable: true,
      get(this: HTMLElement) {
        return this.textContent;
      },
    });
  }
});

afterEach(() => {
  vi.useRealTimers();
});

describe("Student Setup", () => {
  it("opens a new project with every required message, nothing saved and no way on", async () => {
    const { save } = stubBackend();
    await open();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Student Setup");
    expect(screen.getByText("Draft ready")).toBeTruthy();
    for (const message of [
      "Enter the student's name.",
      "Enter the student's grade.",
      "Enter the IEP end date.",
    ]) {
      // Once under its field and once in the validation panel.
      expect(screen.getAllByText(message)).toHaveLength(2);
    }
    expect(screen.getByText("Add at least one named service area.")).toBeTruthy();
    expect(
      screen.getByRole<HTMLButtonElement>("button", { name: "Save & Continue" }).disabled,
    ).toBe(true);
    await advance(STEP_AUTOSAVE_DELAY_MS * 2);
    expect(save).not.toHaveBeenCalled();
  });

  it("sends the whole draft 850 ms after the last change, with the eleven student fields", async () => {
    const { save } = stubBackend();
    const { onProjectUpdate } = await open();
    await fillRequiredFields();
    type("First name", "Lee");
    type("Last name", "Park");
    await advance(STEP_AUTOSAVE_DELAY_MS - 1);
    expect(save).not.toHaveBeenCalled();
    await advance(1);
    expect(save).toHaveBeenCalledTimes(1);
    const body = sentDraft(save);
    expect(Object.keys(body.student).sort()).toEqual([...STUDENT_KEYS].sort());
    expect(body).toMatchObject({
      project_name: "Zoë O'Brien - 2026-2027",
      school_year: "2026-2027",
      student: {
        name: "Zoë O'Brien",
        initials: "ZO",
        grade: "7",
        iep_end_date: "2027-03-15",
        case_manager: "Lee Park",
      },
      service_areas: [{ id: null, name: "Math", setting: "", minutes_per_week: null, position: 0 }],
    });
    expect(onProjectUpdate).toHaveBeenCalledTimes(1);
    expect(screen.getByText("This step is complete.")).toBeTruthy();

    // The new row's id from the answer is a change of its own, saved once more.
    expect(screen.getByText("Changes pending")).toBeTruthy();
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(save).toHaveBeenCalledTimes(2);
    expect(sentDraft(save).service_areas[0]?.id).toBe("saved-0");
    expect(screen.getByText("All changes saved")).toBeTruthy();
    await advance(STEP_AUTOSAVE_DELAY_MS * 2);
    expect(save).toHaveBeenCalledTimes(2);
  });

  it("shows the server's sentence, or its own, when a save fails, and clears it on success", async () => {
    const { save } = stubBackend();
    await open();
    save.mockRejectedValueOnce(new ApiError("Service area is still used by goals.", 409));
    type("Grade*", "7");
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(screen.getByRole("alert").textContent).toBe("Service area is still used by goals.");
    expect(screen.getByText("Save failed")).toBeTruthy();

    save.mockRejectedValueOnce(new Error(""));
    type("Grade*", "8");
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(screen.getByRole("alert").textContent).toBe("Draft could not be saved.");

    type("Grade*", "9");
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("All changes saved")).toBeTruthy();
  });

  it("keeps the step save's line and the name list's line apart, each cleared by its own answer", async () => {
    const names = ["Math", "Reading", "Art"];
    const { save, saveSettings } = stubBackend(settingsWithPresets(names));
    await open(projectDetail({ service_areas: [serviceArea("a", "Math", 0)] }));
    const alerts = () => screen.queryAllByRole("alert").map((alert) => alert.textContent);
    save.mockRejectedValueOnce(new Error(""));
    type("Grade*", "7");
    await advance(STEP_AUTOSAVE_DELAY_MS);
    saveSettings.mockRejectedValueOnce(new ApiError("disk full", 500));
    fireEvent.click(serviceAreaPanel(1).getByRole("button", { name: "Service area: Math" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete Reading" }));
    await advance(0);
    expect(alerts()).toEqual([
      "Draft could not be saved.",
      "Service area list could not be saved.",
    ]);

    fireEvent.click(screen.getByRole("button", { name: "Delete Art" }));
    await advance(0);
    expect(alerts()).toEqual(["Draft could not be saved."]);

    saveSettings.mockRejectedValueOnce(new ApiError("disk full", 500));
    fireEvent.click(screen.getByRole("button", { name: "Delete Math" }));
    await advance(0);
    save.mockRejectedValueOnce(new Error(""));
    type("Grade*", "8");
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(alerts()).toEqual([
      "Draft could not be saved.",
      "Service area list could not be saved.",
    ]);
    type("Grade*", "9");
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(alerts()).toEqual(["Service area list could not be saved."]);
  });

  describe("a draft that the backend refused, when the step opens again", () => {
    it("is built from the stored project after a conflict, saying why the change is gone", async () => {
      const { save } = stubBackend();
      const stored = projectDetail({
        id: "refused-409",
        service_areas: [serviceArea("a", "Math")],
      });
      const reason = 'Cannot remove service area "Math" while goals reference it.';
      save.mockRejectedValue(new ApiError(reason, 409));
      const first = openInFrame(stored);
      fireEvent.click(serviceAreaPanel(1).getByRole("button", { name: "Remove service area 1" }));
      await advance(STEP_AUTOSAVE_DELAY_MS);
      expect(screen.getByRole("alert").textContent).toBe(reason);
      first.view.unmount();

      const second = openInFrame(stored);
      await advance(0);
      expect(serviceAreaPanel(1).getByRole("button", { name: "Service area: Math" })).toBeTruthy();
      expect(screen.getByRole("alert").textContent).toBe(
        `Your last change was not saved and is undone here: ${reason}`,
      );
      expect(second.status()).toBe("idle");
      await advance(60_000);
      expect(save).toHaveBeenCalledOnce();
    });

    it("opens on the draft after an unusable value, the refusal at its field; Cancel drops it", async () => {
      const { save } = stubBackend();
      const stored = projectDetail({ id: "refused-422" });
      const tooLong = "String should have at most 12 characters";
      save.mockRejectedValue(
        new ApiError(`student.initials: ${tooLong}`, 422, [
          { field: "student.initials", message: tooLong },
        ]),
      );
      const first = openInFrame(stored);
      type("Initials", "A.B.C.D.E.F.");
      await advance(STEP_AUTOSAVE_DELAY_MS);
      first.view.unmount();

      const second = openInFrame(stored);
      await advance(60_000);
      expect(save).toHaveBeenCalledOnce();
      const initials = screen.getByLabelText<HTMLInputElement>("Initials");
      expect(initials.value).toBe("A.B.C.D.E.F.");
      expect(within(initials.parentElement ?? document.body).getByText(tooLong)).toBeTruthy();
      expect(second.status()).toBe("error");

      fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
      expect(second.onBack).toHaveBeenCalledOnce();
      second.view.unmount();
      openInFrame(stored);
      await advance(60_000);
      expect(screen.getByLabelText<HTMLInputElement>("Initials").value).toBe("");
      expect(screen.queryByRole("alert")).toBeNull();
      expect(save).toHaveBeenCalledOnce();
    });
  });

  describe("the initials' limit, counted in code points as the backend counts", () => {
    const several =
      " Some characters, such as emoji and letters with added accents, count as more than one.";
    it.each<[string, [string, string][], string, string]>([
      [
        "a skin-toned emoji that does not fit is left out, and said",
        [
          ["Initials", "ABCDEFGHIJK"],
          ["Initials", "ABCDEFGHIJK👩🏽‍🏫"],
        ],
        "ABCDEFGHIJK",
        `11 of 12 characters used: "👩🏽‍🏫" did not fit and was left out.${several}`,
      ],
      [
        "automatic initials of two families fill the field",
        [["Student name*", "👨‍👩‍👧‍👦 👨‍👩‍👧"]],
        "👨‍👩‍👧‍👦👨‍👩‍👧",
        `12 of 12 characters: this field holds no more.${several}`,
      ],
      [
        "a letter with a combining accent is never split from it",
        [["Initials", "abcdefghijke\u0301"]],
        "ABCDEFGHIJK",
        `11 of 12 characters used: "E\u0301" did not fit and was left out.${several}`,
      ],
      [
        "twelve letters",
        [["Initials", "abcdefghijkl"]],
        "ABCDEFGHIJKL",
        "12 of 12 characters: this field holds no more.",
      ],
    ])("%s", async (_case, edits, kept, note) => {
      const { save } = stubBackend();
      await open();
      for (const [label, value] of edits) type(label, value);
      const initials = screen.getByLabelText<HTMLInputElement>("Initials");
      expect(initials.value).toBe(kept);
      // The browser's own limit counts UTF-16 units, which would stop an emoji that fits.
      expect(initials.maxLength).toBe(-1);
      const status = within(initials.parentElement ?? document.body).getByRole("status");
      expect(status.textContent).toBe(note);
      expect(initials.getAttribute("aria-describedby")).toContain(status.id);
      await advance(STEP_AUTOSAVE_DELAY_MS);
      expect(sentDraft(save).student.initials).toBe(kept);
    });

    it("ends the note once the field holds something else", async () => {
      stubBackend();
      await open();
      type("Initials", "abcdefghijklm");
      const initials = screen.getByLabelText<HTMLInputElement>("Initials");
      expect(within(initials.parentElement ?? document.body).getByRole("status")).toBeTruthy();
      type("Initials", "ABC");
      expect(within(initials.parentElement ?? document.body).queryByRole("status")).toBeNull();
    });
  });

  describe("a kept draft over what was stored after it", () => {
    const tooLong = "String should have at most 12 characters";
    const refusal = new ApiError(`student.initials: ${tooLong}`, 422, [
      { field: "student.initials", message: tooLong },
    ]);

    // The step refuses the initials and closes; the project is renamed elsewhere meanwhile.
    async function refuseThenRename(id: string, edits: [string, string][]) {
      const { save } = stubBackend();
      const stored = projectDetail({ id, name: "Ana Ruiz", student: student("Ana Ruiz") });
      save.mockRejectedValueOnce(refusal);
      const first = openInFrame(stored);
      for (const [label, value] of edits) type(label, value);
      await advance(STEP_AUTOSAVE_DELAY_MS);
      first.view.unmount();
      return { save, renamed: { ...stored, name: "Ana - fall packet" } };
    }

    it("keeps only what the teacher changed; the next save carries the rename", async () => {
      const { save, renamed } = await refuseThenRename("kept-over-rename", [
        ["Initials", "A.B.C.D.E.F."],
        ["School", "Lincoln"],
      ]);
      const second = openInFrame(renamed);
      await advance(60_000);
      expect(save).toHaveBeenCalledOnce();
      expect(screen.getByLabelText<HTMLInputElement>("Project name").value).toBe(
        "Ana - fall packet",
      );
      expect(screen.getByLabelText<HTMLInputElement>("School").value).toBe("Lincoln");
      const initials = screen.getByLabelText<HTMLInputElement>("Initials");
      expect(initials.value).toBe("A.B.C.D.E.F.");
      expect(within(initials.parentElement ?? document.body).getByText(tooLong)).toBeTruthy();
      expect(second.status()).toBe("error");

      type("Initials", "AR");
      await advance(STEP_AUTOSAVE_DELAY_MS);
      expect(save).toHaveBeenCalledTimes(2);
      expect(sentDraft(save)).toMatchObject({
        project_name: "Ana - fall packet",
        student: { initials: "AR", school: "Lincoln" },
      });
    });

    it("opens on the stored project, saying so, when the teacher changed what was stored since", async () => {
      // The project name followed the student's name on the screen, and was renamed elsewhere.
      const { save, renamed } = await refuseThenRename("kept-clash", [
        ["Project name", "Ana's packet"],
        ["Initials", "A.B.C.D.E.F."],
      ]);
      const second = openInFrame(renamed);
      await advance(60_000);
      expect(screen.getByLabelText<HTMLInputElement>("Project name").value).toBe(
        "Ana - fall packet",
      );
      expect(screen.getByLabelText<HTMLInputElement>("Initials").value).toBe("AR");
      expect(screen.getByRole("alert").textContent).toBe(
        `Your last change was not saved and is undone here: student.initials: ${tooLong}`,
      );
      expect(second.status()).toBe("idle");
      expect(save).toHaveBeenCalledOnce();
    });
  });

  // Every row has the same controls: each name says which row, and each still shows its word.
  it.each([
    ["button", "Remove", "Remove service area 2"],
    ["combobox", "Setting", "Setting for service area 2"],
    ["spinbutton", "Minutes per week", "Minutes per week for service area 2"],
    ["textbox", "Notes", "Notes for service area 2"],
  ] as const)("names the row's %s %s after its row", async (role, shown, name) => {
    stubBackend();
    await open(
      projectDetail({ service_areas: [serviceArea("a", "Math", 0), serviceArea("b", "Art", 1)] }),
    );
    const control = serviceAreaPanel(2).getByRole(role, { name });
    const label =
      control instanceof HTMLButtonElement ? control : (control as HTMLInputElement).labels?.[0];
    expect(label?.textContent).toBe(shown);
  });

  it.each([
    ["Add the first service area", [], 1],
    ["Add service area", [serviceArea("a", "Math", 0)], 2],
  ])("puts the focus on the new row's name after %s", async (name, rows, number) => {
    stubBackend();
    await open(projectDetail({ service_areas: rows }));
    fireEvent.click(screen.getByRole("button", { name }));
    // Each row's empty name button says which row it is, and still shows its word.
    const nameButton = serviceAreaPanel(number).getByRole("button", {
      name: `Select service area for service area ${number}`,
    });
    expect(nameButton.textContent).toContain("Select service area");
    expect(document.activeElement).toBe(nameButton);
  });

  // The pressed button goes disabled or leaves with its row: the focus lands on a control still
  // there, never on the page.
  it.each([
    ["Down to the last place", 2, "Move service area 1 down", "Move service area 2 up"],
    ["Up to the first place", 2, "Move service area 2 up", "Move service area 1 down"],
    ["Remove of the first", 2, "Remove service area 1", "Remove service area 1"],
    ["Remove of the last", 2, "Remove service area 2", "Remove service area 1"],
    ["Remove of the only row", 1, "Remove service area 1", "Add service area"],
  ])("after %s the focus is on %s", async (_case, count, pressed, focused) => {
    stubBackend();
    const rows = [serviceArea("a", "Math", 0), serviceArea("b", "Art", 1)].slice(0, count);
    await open(projectDetail({ service_areas: rows }));
    pressControl(screen.getByRole("button", { name: pressed }));
    expect(document.activeElement).toBe(screen.getByRole("button", { name: focused }));
  });

  it("moves and removes service areas with their positions and 'Other' marks", async () => {
    const { save } = stubBackend();
    await open(
      projectDetail({
        service_areas: [
          serviceArea("a", "Math", 0),
          { ...serviceArea("b", "Reading", 1), setting: "Resource room" },
          serviceArea("c", "Art", 2),
        ],
      }),
    );
    expect(
      serviceAreaPanel(2).getByRole<HTMLInputElement>("textbox", {
        name: "Custom setting for service area 2",
      }).value,
    ).toBe("Resource room");
    expect(
      serviceAreaPanel(1).getByRole<HTMLButtonElement>("button", {
        name: "Move service area 1 up",
      }).disabled,
    ).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Move service area 2 up" }));
    fireEvent.click(serviceAreaPanel(3).getByRole("button", { name: "Remove service area 3" }));
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(
      sentDraft(save).service_areas.map((row) => [row.id, row.name, row.setting, row.position]),
    ).toEqual([
      ["b", "Reading", "Resource room", 0],
      ["a", "Math", "", 1],
    ]);

    // "Other" with nothing typed: an empty custom box at once, an empty setting sent.
    fireEvent.change(serviceAreaPanel(2).getByLabelText("Setting"), {
      target: { value: "__custom_setting__" },
    });
    const custom = serviceAreaPanel(2).getByRole<HTMLInputElement>("textbox", {
      name: "Custom setting for service area 2",
    });
    expect(custom.value).toBe("");
    fireEvent.change(serviceAreaPanel(2).getByLabelText("Minutes per week"), {
      target: { value: "45" },
    });
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(sentDraft(save).service_areas[1]).toMatchObject({ setting: "", minutes_per_week: 45 });
  });

  it.each([
    ["removed", "Remove service area 1", [[45, null]]],
    [
      "moved",
      "Move service area 2 up",
      [
        [45, null],
        [30, null],
      ],
    ],
  ])(
    "gives no row another row's id when one is %s while Save Draft is on its way",
    async (_change, button, expected) => {
      const { save } = stubBackend();
      await open();
      for (const [number, minutes] of [
        [1, "30"],
        [2, "45"],
      ] as const) {
        fireEvent.click(screen.getByRole("button", { name: "Add service area" }));
        fireEvent.change(serviceAreaPanel(number).getByLabelText("Minutes per week"), {
          target: { value: minutes },
        });
      }
      let answer: () => void = () => undefined;
      save.mockImplementationOnce(
        (_id, draft) =>
          new Promise((resolve) => {
            answer = () => {
              resolve(answerFor(draft, projectDetail()));
            };
          }),
      );
      fireEvent.click(screen.getByRole("button", { name: "Save Draft" }));
      fireEvent.click(screen.getByRole("button", { name: button }));
      await act(async () => {
        answer();
        await Promise.resolve();
      });
      await advance(STEP_AUTOSAVE_DELAY_MS);
      expect(sentDraft(save).service_areas.map((row) => [row.minutes_per_week, row.id])).toEqual(
        expected,
      );
    },
  );

  it("labels the Special Education setting with the terminology's full title", async () => {
    stubBackend();
    await open(projectDetail({ service_areas: [serviceArea("a", "Math", 0)] }), "ese");
    const setting = serviceAreaPanel(1).getByLabelText<HTMLSelectElement>("Setting");
    const special = within(setting).getByRole<HTMLOptionElement>("option", {
      name: "Exceptional Student Education",
    });
    expect(special.value).toBe("Special Education");
  });

  it("strikes a name from the presets without touching the rows that use it", async () => {
    const { saveSettings } = stubBackend(settingsWithPresets(["Math", "Art", "Speech"]));
    await open(projectDetail({ service_areas: [serviceArea("a", "Math", 0)] }));
    fireEvent.click(serviceAreaPanel(1).getByRole("button", { name: "Service area: Math" }));
    const names = within(screen.getByRole("group", { name: "Service area names" }));
    const focused = () => document.activeElement?.textContent;
    fireEvent.click(screen.getByRole("button", { name: "Delete Math" }));
    await advance(0);
    expect(saveSettings.mock.calls[0]?.[0].service_area_presets).toEqual([
      { id: null, name: "Art", setting: "", minutes_per_week: null, notes: "", position: 0 },
      { id: null, name: "Speech", setting: "", minutes_per_week: null, notes: "", position: 1 },
    ]);
    // The list stays open, without the name; the row keeps it.
    expect(names.queryByRole("button", { name: "Math" })).toBeNull();
    expect(serviceAreaPanel(1).getAllByRole("button", { name: "Service area: Math" })).toHaveLength(
      1,
    );
    // The focus goes to the name that took the struck one's place, else the one before it; the
    // last one struck brings back the built-in names, the first of which takes the focus.
    expect(focused()).toBe("Art");
    fireEvent.click(names.getByRole("button", { name: "Delete Speech" }));
    await advance(0);
    expect(focused()).toBe("Art");
    fireEvent.click(names.getByRole("button", { name: "Delete Art" }));
    await advance(0);
    expect(focused()).toBe("Reading");
  });

  it("adds a name through the dialog, uses it for the row and says when the list was not saved", async () => {
    const { saveSettings, save } = stubBackend();
    await open(projectDetail({ service_areas: [serviceArea("a", "", 0)] }));
    fireEvent.click(serviceAreaPanel(1).getByRole("button", { name: /^Select service area/ }));
    fireEvent.click(screen.getByRole("button", { name: "Add new service area" }));
    expect(screen.queryByRole("group", { name: "Service area names" })).toBeNull();
    const dialog = within(screen.getByRole("dialog", { name: "Add Service Area" }));
    const box = dialog.getByLabelText("Service area name");
    expect(document.activeElement).toBe(box);
    const add = dialog.getByRole<HTMLButtonElement>("button", { name: "Add Service Area" });
    fireEvent.change(box, { target: { value: "   " } });
    expect(add.disabled).toBe(true);
    saveSettings.mockRejectedValueOnce(new ApiError("disk full", 500));
    fireEvent.change(box, { target: { value: " Speech " } });
    fireEvent.submit(box);
    await advance(0);
    expect(saveSettings.mock.calls[0]?.[0].service_area_presets.map((row) => row.name)).toEqual([
      "Speech",
    ]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe("Service area list could not be saved.");
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(sentDraft(save).service_areas[0]?.name).toBe("Speech");
  });

  it("still names the row when the settings could not be loaded", async () => {
    const { saveSettings } = stubBackend(new Error("offline"));
    await open(projectDetail({ service_areas: [serviceArea("a", "", 0)] }));
    fireEvent.click(serviceAreaPanel(1).getByRole("button", { name: /^Select service area/ }));
    const names = within(screen.getByRole("group", { name: "Service area names" }));
    expect(names.getAllByRole("button", { name: /^Delete / })).toHaveLength(5);
    fireEvent.click(names.getByRole("button", { name: "Add new service area" }));
    fireEvent.change(screen.getByLabelText("Service area name"), { target: { value: "Art" } });
    fireEvent.click(screen.getByRole("button", { name: "Add Service Area" }));
    await advance(0);
    expect(saveSettings).not.toHaveBeenCalled();
    expect(serviceAreaPanel(1).getByRole("button", { name: "Service area: Art" })).toBeTruthy();
  });

  it("keeps an audience that the settings no longer list, with the project's version name", async () => {
    const { save } = stubBackend();
    await open(
      projectDetail({
        audiences: ["coach_packet"],
        packet_versions: [{ id: "v", name: "Coach Version", audience: "coach_packet" }],
      }),
    );
    const coach = screen.getByRole<HTMLInputElement>("checkbox", { name: "Coach Version" });
    expect(coach.checked).toBe(true);
    fireEvent.click(screen.getByRole("checkbox", { name: "Paraeducator" }));
    fireEvent.click(coach);
    await advance(STEP_AUTOSAVE_DELAY_MS);
    expect(sentDraft(save).audiences).toEqual(["paraeducator"]);
    // Only the draft's own audiences are offered beside the settings' versions.
    expect(screen.queryByRole("checkbox", { name: "Coach Version" })).toBeNull();
  });

  it.each([
    ["Add Accommodations", "Accommodations/Modifications", "Add New", "Content Area"],
    ["Add Behavior Plan", "Behavior Plan", "Add New", "Section Name"],
    ["Related Services", "Related Service Providers", "Add Provider", "Provider Name"],
  ])(
    "after %s, %s's %s focuses the new row's %s, and Remove the row in its place, else Add",
    async (opener, title, add, firstField) => {
      stubBackend();
      await open();
      fireEvent.click(screen.getByRole("button", { name: opener }));
      const dialog = within(screen.getByRole("dialog", { name: title }));
      pressControl(dialog.getByRole("button", { name: add }));
      pressControl(dialog.getByRole("button", { name: add }));
      expect(document.activeElement).toBe(dialog.getAllByLabelText(firstField)[1]);
      const removeButtons = () => dialog.getAllByRole("button", { name: /^Remove / });
      pressControl(removeButtons()[0] as HTMLElement);
      expect(document.activeElement).toBe(removeButtons()[0]);
      pressControl(removeButtons()[0] as HTMLElement);
      expect(document.activeElement).toBe(dialog.getByRole("button", { name: add }));
    },
  );

  it("edits accommodations, sections and providers in their dialogs", async () => {
    const { save } = stubBackend();
    await open(projectDetail({ behavior_plan: "Old plan text\nsecond line" }));
    expect(screen.getByRole("button", { name: "Edit Behavior Plan" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add Accommodations" }));
    const dialog = within(screen.getByRole("dialog", { name: "Accommodations/Modifications" }));
    expect(dialog.getByText("No accommodation content areas yet.")).toBeTruthy();
    fireEvent.click(dialog.getByRole("button", { name: "Add New" }));
    fireEvent.click(dialog.getByRole("button", { name: "Add New" }));
    fireEvent.change(dialog.getAllByLabelText("Content Area")[1] as HTMLElement, {
      target: { value: "Other" },
    });
    fireEvent.change(dialog.getByLabelText("Custom Content Area"), {
      target: { value: " Bus " },
    });
    expect(dialog.getByRole("heading", { name: "Bus" })).toBeTruthy();
    const editor = dialog.getAllByRole("textbox", {
      name: "Enter accommodations for this content area...",
    })[0] as HTMLElement;
    editor.innerHTML = "<ul><li>Extra time</li></ul>";
    fireEvent.input(editor);
    // Each row's "Remove" is named after its heading.
    const removeBus = dialog.getByRole("button", { name: "Remove Bus" });
    expect(removeBus.textContent).toBe("Remove");
    fireEvent.click(removeBus);
    fireEvent.click(dialog.getByRole("button", { name: "Save & Close" }));
    await advance(0);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(save).toHaveBeenCalledTimes(1);
    expect(sentDraft(save).accommodations).toEqual([
      {
        id: null,
        content_area: "Instructional",
        custom_content_area: "",
        text: expect.stringContaining("Extra time") as string,
        text_html: "<ul><li>Extra time</li></ul>",
        position: 0,
      },
    ]);
    expect(screen.getByText("1 content area(s) entered.")).toBeTruthy();
    expect(screen.getByText(/Old plan text/).textContent).toBe("Old plan text\nsecond line");

    fireEvent.click(screen.getByRole("button", { name: "Edit Behavior Plan" }));
    const plan = within(screen.getByRole("dialog", { name: "Behavior Plan" }));
    fireEvent.click(plan.getByRole("button", { name: "Add New" }));
    expect(plan.getByLabelText<HTMLInputElement>("Section Name").value).toBe(
      "Defined Problem Behavior",
    );
    fireEvent.click(plan.getByRole("button", { name: "Done" }));

    fireEvent.click(screen.getByRole("button", { name: "Related Services" }));
    const providers = within(screen.getByRole("dialog", { name: "Related Service Providers" }));
    fireEvent.click(providers.getByRole("button", { name: "Add Provider" }));
    expect(providers.getByRole("heading", { name: "Provider 1" })).toBeTruthy();
    fireEvent.change(providers.getByLabelText("Provider Name"), { target: { value: "Dr. Lin" } });
    fireEvent.click(providers.getByRole("button", { name: "Close" }));
    expect(screen.getByText("1 provider(s) entered.")).toBeTruthy();
    await advance(STEP_AUTOSAVE_DELAY_MS);
    const body = sentDraft(save);
    expect(body.behavior_plan).toBe("Old plan text\nsecond line");
    expect(body.behavior_plan_sections).toMatchObject([
      { id: null, title: "Defined Problem Behavior" },
    ]);
    expect(body.related_service_providers).toEqual([
      {
        id: null,
        name: "Dr. Lin",
        email: "",
        phone: "",
        service_area: "Speech/Language Pathologist",
        position: 0,
      },
    ]);
  });

  it("saves at once on Save & Continue and moves on only when the save succeeded", async () => {
    const { save } = stubBackend();
    const { onContinue, onBack } = await open();
    await fillRequiredFields();
    save.mockRejectedValueOnce(new BackendUnreachableError());
    fireEvent.click(screen.getByRole("button", { name: "Save & Continue" }));
    await advance(0);
    expect(save).toHaveBeenCalledTimes(1);
    expect(onContinue).not.toHaveBeenCalled();
    expect(screen.getByRole("alert").textContent).toBe(STEP_SAVE_UNANSWERED);
    fireEvent.click(screen.getByRole("button", { name: "Save & Continue" }));
    await advance(0);
    expect(onContinue).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(screen.getByRole("button", { name: "Back to Dashboard" }));
    expect(onBack).toHaveBeenCalledTimes(2);
  });
});
