import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  ApiClient,
  ApiError,
  type DataSheetDraft,
  type DataSheetResponse,
  type PacketVersionConfig,
  type ProjectDetail,
} from "../../api";
import { completeProjectDetail } from "../../test/completeProjectFixture";
import { ObservationSheetsScreen } from "./ObservationSheetsScreen";

const AUTOSAVE_DELAY_MS = 850;

// The screen only hands the editor its value and takes markup and text back; a plain box stands in.
vi.mock("../../richText/RichTextEditor", () => ({
  RichTextEditor: (props: {
    id: string;
    value: string;
    placeholder?: string;
    onChange: (html: string, text: string) => void;
  }) => (
    <textarea
      id={props.id}
      aria-label={props.placeholder}
      value={props.value}
      onChange={(event) => {
        props.onChange(event.target.value, event.target.value.replace(/<[^>]*>/g, ""));
      }}
    />
  ),
}));

const progressSheet: DataSheetResponse = {
  id: "sheet-1",
  title: "Math probe",
  sheet_type: "trial_count",
  goal_ids: ["goal-1"],
  collection_schedule: "Weekly",
  blank_instance_count: 1,
  columns: [{ id: "date", title: "Date", column_type: "date", position: 0, width_percent: null }],
  notes: "",
  template_name: "",
  is_template: false,
  is_observation_form: false,
  position: 0,
};

// The backend as the three saves see it: each answer is the project with what was sent applied.
function stubBackend(failures: Partial<Record<"sheets" | "checklist" | "plan", Error>> = {}) {
  let stored = completeProjectDetail({ data_sheets: [progressSheet] });
  const sheets = vi
    .spyOn(ApiClient, "saveDataSheets")
    .mockImplementation((_id, dataSheets: DataSheetDraft[]) => {
      if (failures.sheets) return Promise.reject(failures.sheets);
      stored = {
        ...stored,
        data_sheets: dataSheets.map((sheet, position) => ({
          ...sheet,
          id: sheet.id ?? "form-new",
          position,
        })),
      };
      return Promise.resolve(stored);
    });
  const checklist = vi
    .spyOn(ApiClient, "saveObservationChecklist")
    .mockImplementation((_id, items: string[]) => {
      if (failures.checklist) return Promise.reject(failures.checklist);
      stored = { ...stored, observation_checklist: items.filter((item) => item.trim()) };
      return Promise.resolve(stored);
    });
  const plan = vi
    .spyOn(ApiClient, "savePacketBuilder")
    .mockImplementation((_id, packetVersions: PacketVersionConfig[]) => {
      if (failures.plan) return Promise.reject(failures.plan);
      stored = { ...stored, packet_builder: packetVersions };
      return Promise.resolve(stored);
    });
  return { sheets, checklist, plan };
}

function mount(start: ProjectDetail, onComplete = vi.fn()) {
  const updates: ProjectDetail[] = [];
  function Shell() {
    const [project, setProject] = useState(start);
    return (
      <ObservationSheetsScreen
        project={project}
        onProjectUpdate={(next) => {
          updates.push(next);
          setProject(next);
        }}
        onBack={vi.fn()}
        onComplete={onComplete}
      />
    );
  }
  render(<Shell />);
  return { updates, onComplete };
}

async function settle(ms = AUTOSAVE_DELAY_MS) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

function lastSent<P>(spy: { mock: { calls: [string, P, ...unknown[]][] } }): P {
  const call = spy.mock.calls.at(-1);
  if (!call) throw new Error("nothing was sent");
  return call[1];
}

beforeEach(() => {
  vi.useFakeTimers();
  // jsdom lays nothing out.
  Element.prototype.scrollIntoView = vi.fn();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("ObservationSheetsScreen", () => {
  it("creates the default form on the first save, takes its id and sends the three parts in order", async () => {
    const backend = stubBackend();
    const { updates } = mount(completeProjectDetail({ data_sheets: [progressSheet] }));
    expect(screen.getByText("Observation Sheet")).toBeDefined();
    expect(screen.getByText("4 columns")).toBeDefined();
    expect(screen.getByText("Draft ready")).toBeDefined();

    fireEvent.change(screen.getByLabelText("Checklist item 1"), { target: { value: "  " } });
    await settle();

    const order = [backend.sheets, backend.checklist, backend.plan].map(
      (spy) => spy.mock.invocationCallOrder[0],
    );
    expect(order).toEqual([...order].sort((a, b) => (a ?? 0) - (b ?? 0)));
    const signals = [backend.sheets, backend.checklist, backend.plan].map(
      (spy) => spy.mock.calls[0]?.[2],
    );
    expect(new Set(signals).size).toBe(1);
    expect(signals[0]).toBeInstanceOf(AbortSignal);
    const sentSheets = lastSent(backend.sheets);
    expect(sentSheets.map((sheet) => sheet.id)).toEqual(["sheet-1", null]);
    expect(sentSheets[1]?.columns.map((entry) => entry.title)).toEqual([
      "Date",
      "Setting / Context",
      "Observation",
      "Follow-up / Action",
    ]);
    expect(lastSent(backend.checklist)[0]).toBe("  ");
    // The shell's project holds each part from its own answer.
    expect(updates.at(-1)?.data_sheets.map((sheet) => sheet.id)).toEqual(["sheet-1", "form-new"]);

    // Taking the new id is a change of its own, saved once more with that id.
    await settle();
    expect(backend.sheets).toHaveBeenCalledTimes(2);
    expect(lastSent(backend.sheets)[1]?.id).toBe("form-new");
    // Each settle lets React schedule what the last one's answers changed.
    await settle();
    await settle();
    expect(backend.sheets).toHaveBeenCalledTimes(2);
    expect(screen.getByText("All changes saved")).toBeDefined();
    // An emptied checklist item stays on the screen although the backend drops it.
    expect(screen.getByLabelText<HTMLTextAreaElement>("Checklist item 1").value).toBe("  ");
  });

  it.each([
    [
      "the data sheets",
      "sheets",
      new ApiError("Data sheets refused.", 422),
      "Data sheets refused.",
      1,
      0,
      0,
    ],
    [
      "the checklist",
      "checklist",
      new ApiError("Checklist refused.", 422),
      "Checklist refused.",
      1,
      1,
      0,
    ],
    ["the packet plan", "plan", new Error(""), "Observation sheets could not be saved.", 1, 1, 1],
  ] as const)(
    "stops at a failure of %s and shows why",
    async (_part, failing, failure, shown, sheetCalls, checklistCalls, planCalls) => {
      const backend = stubBackend({ [failing]: failure });
      const { updates } = mount(completeProjectDetail());
      fireEvent.change(screen.getByLabelText("Title"), { target: { value: "Notes" } });
      await settle();
      expect(backend.sheets).toHaveBeenCalledTimes(sheetCalls);
      expect(backend.checklist).toHaveBeenCalledTimes(checklistCalls);
      expect(backend.plan).toHaveBeenCalledTimes(planCalls);
      expect(screen.getByRole("alert").textContent).toBe(shown);
      expect(screen.getByText("Save failed")).toBeDefined();
      expect(updates).toEqual([]);
    },
  );

  it("shows nothing for a save that a newer edit cancelled", async () => {
    const backend = stubBackend();
    backend.sheets.mockImplementationOnce(
      (_id, _sheets, signal) =>
        new Promise((_resolve, reject) => {
          signal?.addEventListener("abort", () => {
            reject(new DOMException("The operation was aborted.", "AbortError"));
          });
        }),
    );
    mount(completeProjectDetail());
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: "Notes" } });
    await settle();
    expect(screen.getByText("Saving...")).toBeDefined();
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: "Notes 2" } });
    await settle(0);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("Changes pending")).toBeDefined();
    expect(backend.checklist).not.toHaveBeenCalled();
    await settle();
    expect(lastSent(backend.sheets).at(-1)?.title).toBe("Notes 2");
    // The new form's id is saved once more.
    await settle();
    expect(screen.getByText("All changes saved")).toBeDefined();
  });

  it("adds, edits and deletes a custom page in every packet version", async () => {
    const backend = stubBackend();
    mount(completeProjectDetail());
    expect(screen.getByText("No custom pages yet.")).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "Add Custom Page" }));
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    fireEvent.change(screen.getAllByLabelText("Page title")[0] as HTMLElement, {
      target: { value: "Sub plans" },
    });
    const firstEditor = within(screen.getByRole("region", { name: "Custom page 1" })).getByRole(
      "textbox",
      { name: /Leave blank/ },
    );
    fireEvent.change(firstEditor, { target: { value: "<p>Call the office</p>" } });
    await settle();

    const plans = lastSent(backend.plan);
    for (const plan of plans) {
      const custom = plan.pages.slice(-2);
      expect(custom.map((page) => [page.title, page.position, page.enabled])).toEqual([
        ["Sub plans", 9, true],
        ["Custom Page", 10, true],
      ]);
      expect([custom[0]?.body_html, custom[0]?.body_text]).toEqual([
        "<p>Call the office</p>",
        "Call the office",
      ]);
    }
    expect(plans[0]?.pages.at(-2)?.id).toBe(plans[1]?.pages.at(-2)?.id);
    expect(screen.getByRole("button", { name: /Sub plans/ }).textContent).toContain("Text page");
    // The newest page is the one marked.
    expect(screen.getByRole("button", { name: /Custom Page\s*Blank lined page/ }).ariaPressed).toBe(
      "true",
    );

    fireEvent.click(screen.getByRole("button", { name: "Delete custom page 1" }));
    await settle();
    for (const plan of lastSent(backend.plan)) {
      expect(plan.pages.map((page) => page.position)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
      expect(plan.pages.filter((page) => page.page_type === "custom_text")).toHaveLength(1);
    }
    expect(screen.queryByRole("button", { name: /Sub plans/ })).toBeNull();
  });

  it("cannot add custom pages without a packet version", () => {
    mount(completeProjectDetail({ packet_versions: [], packet_builder: [], audiences: [] }));
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Add" }).disabled).toBe(true);
    expect(
      screen.getByRole<HTMLButtonElement>("button", { name: "Add Custom Page" }).disabled,
    ).toBe(true);
  });

  it("edits the form's columns and stays after a failed save", async () => {
    const backend = stubBackend({ sheets: new ApiError("Refused.", 422) });
    const { onComplete } = mount(completeProjectDetail());
    fireEvent.click(screen.getByRole("button", { name: "Add Column" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete column 1" }));
    fireEvent.change(screen.getByLabelText("Column 4 title"), { target: { value: "Staff" } });
    fireEvent.change(screen.getAllByLabelText("Type")[3] as HTMLElement, {
      target: { value: "checkbox" },
    });
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    await settle(0);
    expect(onComplete).not.toHaveBeenCalled();
    const form = lastSent(backend.sheets).at(-1);
    expect(form?.columns.map((entry) => [entry.title, entry.column_type, entry.position])).toEqual([
      ["Setting / Context", "text", 0],
      ["Observation", "notes", 1],
      ["Follow-up / Action", "notes", 2],
      ["Staff", "checkbox", 3],
    ]);
    expect(form?.columns[3]?.id).toMatch(/^column-[0-9a-f-]{36}$/);
  });
});
