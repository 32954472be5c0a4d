import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiClient, ApiError, type AppSettings } from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import { NoticeBox } from "../../components/NoticeBox";
import { pressControl } from "../../test/pressControl";
import { appSettings } from "../../settings/appSettingsStore";
import { AppSettingsCard } from "./AppSettingsCard";
import { useSettingsWorkingCopy } from "./useSettingsWorkingCopy";

// A record as the backend answers it: never the client's fallback object itself.
function storedSettings(overrides: Partial<AppSettings> = {}): AppSettings {
  return { ...DEFAULT_APP_SETTINGS, ...overrides };
}

// The dashboard's part: the working copy, the error line and the settings' save failure.
function Dashboard() {
  const { settings, setSettings, saveError } = useSettingsWorkingCopy();
  const [error, setError] = useState("");
  return (
    <>
      <NoticeBox tone="error" text={error} />
      <NoticeBox tone="error" text={saveError} />
      <AppSettingsCard
        settings={settings}
        onSettingsChange={setSettings}
        templateLibrary={[]}
        palettes={[]}
        onError={setError}
        onOpenImportExport={() => undefined}
        libraryButtons={null}
      />
    </>
  );
}

async function openCard(initial: AppSettings = storedSettings()) {
  vi.spyOn(ApiClient, "readSettings").mockResolvedValue(initial);
  // Answers what it is sent, as a backend with nothing to normalise would.
  const save = vi
    .spyOn(ApiClient, "saveSettings")
    .mockImplementation((sent) => Promise.resolve(structuredClone(sent)));
  render(<Dashboard />);
  await act(() => appSettings.load());
  return save;
}

function openDialog(button: string, title = button) {
  fireEvent.click(screen.getByRole("button", { name: button }));
  return within(screen.getByRole("dialog", { name: title }));
}

async function saveFrom(dialog: ReturnType<typeof openDialog>) {
  fireEvent.click(dialog.getByRole("button", { name: "Save Settings" }));
  // The dialog closes at once, before the answer.
  expect(screen.queryByRole("dialog")).toBeNull();
  await act(() => Promise.resolve());
}

function sent(save: Awaited<ReturnType<typeof openCard>>, call = 0): AppSettings {
  const body = save.mock.calls[call]?.[0];
  if (!body) throw new Error(`no save number ${call + 1}`);
  return body;
}

afterEach(() => {
  delete window.webkit;
});

describe("the settings dialogs' frame", () => {
  it("checks sped while no terminology is stored and saves the chosen one", async () => {
    const save = await openCard(storedSettings({ terminology_preference: null }));
    const dialog = openDialog("District Terminology");
    expect(dialog.getByRole<HTMLInputElement>("radio", { name: /^RiVu/ }).checked).toBe(true);
    fireEvent.click(dialog.getByRole("radio", { name: "ESE - Exceptional Student Education" }));
    await saveFrom(dialog);
    expect(sent(save).terminology_preference).toBe("ese");
  });

  it("keeps cancelled edits in the working copy for the next save of any dialog", async () => {
    const save = await openCard();
    let dialog = openDialog("Default School Year");
    fireEvent.change(dialog.getByPlaceholderText("2026-2027"), { target: { value: "2027-2028" } });
    fireEvent.click(dialog.getByRole("button", { name: "Cancel" }));
    expect(save).not.toHaveBeenCalled();
    dialog = openDialog("Default School Year");
    expect(dialog.getByRole<HTMLInputElement>("textbox").value).toBe("2027-2028");
    fireEvent.click(dialog.getByRole("button", { name: "Close" }));
    await saveFrom(openDialog("Export Defaults"));
    expect(sent(save).default_school_year).toBe("2027-2028");
  });

  it("keeps the edits and shows the reason when the backend refuses the save", async () => {
    const save = await openCard();
    save.mockRejectedValueOnce(
      new ApiError("service_area_presets.0.minutes_per_week: too large", 422),
    );
    let dialog = openDialog("Case Manager Profile");
    fireEvent.change(dialog.getByLabelText("Last name"), { target: { value: "Rivera" } });
    await saveFrom(dialog);
    expect(screen.getByRole("alert").textContent).toBe(
      "service_area_presets.0.minutes_per_week: too large",
    );
    dialog = openDialog("Case Manager Profile");
    expect(dialog.getByLabelText<HTMLInputElement>("Last name").value).toBe("Rivera");

    save.mockRejectedValueOnce("not an error object");
    await saveFrom(dialog);
    expect(screen.getByRole("alert").textContent).toBe("Settings could not be saved.");
    // The next save clears the line and sends the same edits.
    await saveFrom(openDialog("Case Manager Profile"));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(sent(save, 2).case_manager_profile.last_name).toBe("Rivera");
  });

  it("takes the stored record that the save answers", async () => {
    const save = await openCard();
    save.mockResolvedValueOnce(
      storedSettings({
        packet_versions: [
          { id: null, name: "Coach Packet", audience: "coach_packet" },
          { id: null, name: "Coach Packet", audience: "coach_packet_2" },
        ],
      }),
    );
    await saveFrom(openDialog("Default School Year"));
    openDialog("Default Packet Pages");
    const audiences = screen.getByLabelText<HTMLSelectElement>("Audience defaults");
    expect(Array.from(audiences.options, (option) => option.value)).toContain("coach_packet_2");
  });

  it("follows settings saved elsewhere, such as the first-run terminology choice", async () => {
    const save = await openCard(storedSettings({ terminology_preference: null }));
    await act(() => appSettings.save(storedSettings({ terminology_preference: "ess" })));
    await saveFrom(openDialog("Default School Year"));
    expect(sent(save).terminology_preference).toBe("ess");
  });

  it("offers the settings dialogs only once settings have loaded, import and export always", () => {
    render(
      <AppSettingsCard
        settings={DEFAULT_APP_SETTINGS}
        onSettingsChange={() => undefined}
        templateLibrary={[]}
        palettes={[]}
        onError={() => undefined}
        onOpenImportExport={() => undefined}
        libraryButtons={null}
      />,
    );
    const button = (name: string) => screen.getByRole<HTMLButtonElement>("button", { name });
    expect(button("Export Defaults").disabled).toBe(true);
    expect(button("Case Manager Profile").disabled).toBe(true);
    expect(button("Import / Export Projects").disabled).toBe(false);
  });
});

describe("export defaults", () => {
  function fakeFolderDialog(answer: () => Promise<unknown>) {
    const postMessage = vi.fn(answer);
    window.webkit = { messageHandlers: { vellora: { postMessage } } };
    return postMessage;
  }

  it("takes a chosen folder into the working copy only, and ignores a cancelled dialog", async () => {
    const save = await openCard();
    const answers = [null, "/home/teacher/Packets"];
    const postMessage = fakeFolderDialog(() => Promise.resolve(answers.shift()));
    const dialog = openDialog("Export Defaults");
    fireEvent.click(dialog.getByRole("button", { name: "Save to..." }));
    await act(() => Promise.resolve());
    expect(dialog.getByText("No default folder selected.")).toBeDefined();
    expect(dialog.queryByRole("button", { name: "Clear" })).toBeNull();

    fireEvent.click(dialog.getByRole("button", { name: "Save to..." }));
    await act(() => Promise.resolve());
    expect(dialog.getByText("/home/teacher/Packets")).toBeDefined();
    expect(postMessage).toHaveBeenCalledWith({ command: "select_folder", args: {} });
    expect(save).not.toHaveBeenCalled();
    await saveFrom(dialog);
    expect(sent(save).default_export_settings.last_export_location).toBe("/home/teacher/Packets");
  });

  it.each([
    ["with a sentence of the desktop's", "Could not open the folder picker: no display"],
    ["without one", ""],
  ])("shows its own sentence when the folder dialog fails %s", async (_case, sentence) => {
    const shown = "The export folder picker could not be opened.";
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await openCard();
    fakeFolderDialog(() => Promise.reject(new Error(sentence)));
    const dialog = openDialog("Export Defaults");
    fireEvent.click(dialog.getByRole("button", { name: "Save to..." }));
    await act(() => Promise.resolve());
    expect(screen.getAllByText(shown)).not.toHaveLength(0);
    fireEvent.click(dialog.getByRole("button", { name: "Close" }));
    expect(screen.getByRole("alert").textContent).toBe(shown);
  });

  it("shows the print style only while 3-hole-punch is on and keeps it when turned off", async () => {
    const save = await openCard();
    const dialog = openDialog("Export Defaults");
    const punch = dialog.getByRole("checkbox", {
      name: "Default to 3-hole-punch compatible exports",
    });
    expect(dialog.queryByLabelText("Default print style")).toBeNull();
    fireEvent.click(punch);
    const style = dialog.getByLabelText<HTMLSelectElement>("Default print style");
    expect(style.selectedOptions[0]?.textContent).toBe("1-sided printing");
    fireEvent.change(style, { target: { value: "two_sided" } });
    fireEvent.click(punch);
    expect(dialog.queryByLabelText("Default print style")).toBeNull();
    fireEvent.click(
      dialog.getByRole("checkbox", { name: "Show page numbers on exported packets" }),
    );
    await saveFrom(dialog);
    expect(sent(save).default_export_settings).toMatchObject({
      three_hole_punch: false,
      three_hole_punch_mode: "two_sided",
      show_page_numbers: false,
    });
  });
});

describe("packet audiences and their pages", () => {
  it("gives an audience its own page list on its first change, leaving the shared list", async () => {
    const save = await openCard();
    const dialog = openDialog("Default Packet Pages");
    fireEvent.change(dialog.getByLabelText("Audience defaults"), {
      target: { value: "paraeducator" },
    });
    fireEvent.click(dialog.getByRole("button", { name: "Move Cover Page down" }));
    fireEvent.click(dialog.getByRole("checkbox", { name: "Include Behavior Plans" }));
    await saveFrom(dialog);
    const body = sent(save);
    expect(body.default_packet_pages).toEqual(DEFAULT_APP_SETTINGS.default_packet_pages);
    expect(Object.keys(body.default_packet_pages_by_audience)).toEqual(["paraeducator"]);
    const pages = body.default_packet_pages_by_audience.paraeducator ?? [];
    expect(pages.slice(0, 2).map((page) => [page.id, page.position])).toEqual([
      ["at_a_glance", 0],
      ["cover", 1],
    ]);
    expect(pages.map((page) => page.position)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
    expect(pages.find((page) => page.id === "behavior")?.enabled).toBe(false);

    // The shown audience stays for the next opening.
    const again = openDialog("Default Packet Pages");
    expect(again.getByLabelText<HTMLSelectElement>("Audience defaults").value).toBe("paraeducator");
    expect(again.getAllByRole("listitem")[0]?.textContent).toContain("At-a-Glance");
  });

  it("adds coach packets, names a row's empty audience by typing and keeps one audience", async () => {
    const save = await openCard(
      storedSettings({ packet_versions: [{ id: "v1", name: "Case Manager", audience: "" }] }),
    );
    const dialog = openDialog("Packet Audiences");
    const deletes = () =>
      dialog.getAllByRole<HTMLButtonElement>("button", { name: /^Delete audience/ });
    expect(deletes().map((button) => button.disabled)).toEqual([true]);
    fireEvent.change(dialog.getByRole("textbox"), { target: { value: "Speech" } });
    fireEvent.click(dialog.getByRole("button", { name: "Add Packet Audience" }));
    fireEvent.click(dialog.getByRole("button", { name: "Add Packet Audience" }));
    expect(deletes().map((button) => button.disabled)).toEqual([false, false, false]);
    await saveFrom(dialog);
    expect(sent(save).packet_versions).toEqual([
      { id: "v1", name: "Speech", audience: "Speech" },
      { id: null, name: "Coach Packet", audience: "coach_packet" },
      { id: null, name: "Coach Packet", audience: "coach_packet" },
    ]);
  });
});

describe("data-sheet templates", () => {
  it("edits a template's columns and previews them", async () => {
    const save = await openCard();
    const dialog = openDialog("Data Sheet Templates");
    expect(dialog.getByText("4 columns")).toBeDefined();
    fireEvent.click(dialog.getByRole("button", { name: "Add Column" }));
    const titles = () =>
      dialog.getAllByRole<HTMLInputElement>("textbox", { name: /^Column title/ });
    expect(titles().map((field) => field.value)).toEqual([
      "Date",
      "Trial",
      "Result",
      "Notes",
      "New Column",
    ]);
    const widths = dialog.getAllByRole<HTMLSelectElement>("combobox", {
      name: /^Column width percent/,
    });
    fireEvent.change(widths[4] as HTMLSelectElement, { target: { value: "wide" } });
    fireEvent.change(dialog.getAllByRole("combobox", { name: /^Column type/ })[4] as Element, {
      target: { value: "checkbox" },
    });
    fireEvent.click(dialog.getByRole("button", { name: "Move left, column New Column" }));
    fireEvent.click(dialog.getByRole("button", { name: "Delete column Date" }));
    expect(dialog.getAllByRole("checkbox", { name: "Preview checkbox" })).toHaveLength(4);
    const headers = dialog.getAllByRole("columnheader");
    expect(headers.map((cell) => cell.textContent)).toEqual([
      "Trial",
      "Result",
      "New Column",
      "Notes",
    ]);
    expect(headers[2]?.style.width).toBe("30%");
    await saveFrom(dialog);
    const columns = sent(save).data_sheet_templates[0]?.columns ?? [];
    expect(columns.map((column) => [column.title, column.position, column.width_percent])).toEqual([
      ["Trial", 0, null],
      ["Result", 1, null],
      ["New Column", 2, 30],
      ["Notes", 3, null],
    ]);
    expect(columns[2]?.id).toMatch(/^column_\d+$/);
  });

  it("offers Custom for a width no choice sets and leaves it until another is chosen", async () => {
    const [template] = DEFAULT_APP_SETTINGS.data_sheet_templates;
    if (!template) throw new Error("the fallback has a template");
    const columns = template.columns.map((column, at) =>
      at === 0 ? { ...column, width_percent: 25 } : column,
    );
    await openCard(storedSettings({ data_sheet_templates: [{ ...template, columns }] }));
    const dialog = openDialog("Data Sheet Templates");
    const width = dialog.getAllByRole<HTMLSelectElement>("combobox", {
      name: /^Column width percent/,
    })[0];
    expect(width?.value).toBe("custom");
    expect(width?.selectedOptions[0]?.textContent).toBe("Custom");
  });

  it("shows Add First Template when every template is gone and saves the empty list", async () => {
    const save = await openCard();
    let dialog = openDialog("Data Sheet Templates");
    fireEvent.click(dialog.getByRole("button", { name: "Add Template" }));
    expect(dialog.getByText("Template 2")).toBeDefined();
    expect(dialog.getByLabelText<HTMLInputElement>("Template Name").value).toBe(
      "New Data Sheet Template",
    );
    fireEvent.click(dialog.getByRole("button", { name: "Delete Template" }));
    // The template before the deleted one is shown.
    expect(dialog.getByLabelText<HTMLInputElement>("Template Name").value).toBe("Skill Probe");
    fireEvent.click(dialog.getByRole("button", { name: "Delete Template" }));
    expect(dialog.getByRole("button", { name: "Add First Template" })).toBeDefined();
    await saveFrom(dialog);
    expect(sent(save).data_sheet_templates).toEqual([]);

    dialog = openDialog("Data Sheet Templates");
    fireEvent.click(dialog.getByRole("button", { name: "Add First Template" }));
    expect(dialog.getByText("Template 1")).toBeDefined();
    expect(dialog.getByText("3 columns")).toBeDefined();
  });
});

// Each row of these dialogs has the same fields: the name says which row and keeps the shown word.
describe("repeated fields of the settings dialogs", () => {
  it.each([
    ["Service Area Presets", "textbox", "Service area", "Service area of preset 2"],
    ["Service Area Presets", "textbox", "Setting", "Setting of preset 2"],
    ["Service Area Presets", "spinbutton", "Minutes per week", "Minutes per week of preset 2"],
    ["Service Area Presets", "button", "Delete Service Preset", "Delete Service Preset 2"],
    ["Packet Audiences", "textbox", "Audience / version name", "Audience / version name 2"],
    ["Packet Audiences", "button", "Delete", "Delete audience 2"],
    ["Data Sheet Templates", "textbox", "", "Column title of column 2"],
    ["Data Sheet Templates", "combobox", "", "Column type of column 2"],
    ["Data Sheet Templates", "combobox", "", "Column width percent of column 2"],
  ] as const)("%s: the %s shown as %j is named %s", async (title, role, shown, name) => {
    const twoOfEach = storedSettings({
      service_area_presets: [0, 1].map((position) => ({
        id: null,
        name: "",
        setting: "",
        minutes_per_week: null,
        notes: "",
        position,
      })),
      packet_versions: [
        { id: "v1", name: "", audience: "case_manager" },
        { id: "v2", name: "", audience: "coach_packet" },
      ],
    });
    await openCard(twoOfEach);
    const control = openDialog(title).getByRole(role, { name });
    const word =
      control instanceof HTMLButtonElement
        ? control.textContent
        : control.getAttribute("placeholder");
    expect(word ?? "").toBe(shown);
  });

  it.each([
    ["Service Area Presets", "Delete Service Preset 1", "Delete Service Preset 1"],
    ["Service Area Presets", "Delete Service Preset 2", "Delete Service Preset 1"],
    ["Packet Audiences", "Delete audience 1", "Add Packet Audience"],
  ])("%s: after %s the focus is on %s", async (title, pressed, focused) => {
    await openCard(
      storedSettings({
        service_area_presets: [],
        packet_versions: [
          { id: "v1", name: "A", audience: "case_manager" },
          { id: "v2", name: "B", audience: "coach_packet" },
        ],
      }),
    );
    const dialog = openDialog(title);
    if (title === "Service Area Presets") {
      fireEvent.click(dialog.getByRole("button", { name: "Add Service Area Preset" }));
      fireEvent.click(dialog.getByRole("button", { name: "Add Service Area Preset" }));
    }
    pressControl(dialog.getByRole("button", { name: pressed }));
    expect(document.activeElement).toBe(dialog.getByRole("button", { name: focused }));
  });
});

describe("service-area presets", () => {
  it("sends emptied minutes as null and typed minutes as a number", async () => {
    const save = await openCard();
    const dialog = openDialog("Service Area Presets");
    fireEvent.click(dialog.getByRole("button", { name: "Add Service Area Preset" }));
    fireEvent.click(dialog.getByRole("button", { name: "Add Service Area Preset" }));
    const minutes = dialog.getAllByRole("spinbutton", { name: /^Minutes per week/ });
    fireEvent.change(minutes[0] as Element, { target: { value: "90" } });
    fireEvent.change(minutes[1] as Element, { target: { value: "45" } });
    fireEvent.change(minutes[1] as Element, { target: { value: "" } });
    fireEvent.change(dialog.getAllByPlaceholderText("Service area")[1] as Element, {
      target: { value: "Reading" },
    });
    await saveFrom(dialog);
    expect(sent(save).service_area_presets).toEqual([
      {
        id: null,
        name: "",
        setting: "Special Education",
        minutes_per_week: 90,
        notes: "",
        position: 0,
      },
      {
        id: null,
        name: "Reading",
        setting: "Special Education",
        minutes_per_week: null,
        notes: "",
        position: 1,
      },
    ]);
  });
});
