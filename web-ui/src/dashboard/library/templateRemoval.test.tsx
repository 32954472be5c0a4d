import { screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiClient, ApiError } from "../../api";
import { templateDraft } from "../../catalogue";
import {
  clickButton,
  dialog,
  errorLine,
  libraryItem,
  renderLibrary,
  selectTemplate,
} from "../../test/dashboard/libraryHarness";

const BUILT_IN = libraryItem("alpine_photo", "Alpine Photo");
const OWN = libraryItem("custom_0123456789ab", "Mine");
const HIDDEN_FIELD_NOTES = libraryItem("field_notes", "Field Notes", { is_hidden: true });
const HIDDEN_SIGNAL = libraryItem("signal_atlas", "Signal", { is_hidden: true });

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:preview"), revokeObjectURL: vi.fn() });
  vi.spyOn(ApiClient, "previewTemplate").mockResolvedValue(new Blob(["%PDF"]));
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("hiding and deleting templates", () => {
  it.each([
    ["hides a built-in template", BUILT_IN, "Hide Template", "The template code stays in the app."],
    ["deletes the user's template", OWN, "Delete Template", "This removes the custom template"],
  ])("%s after its confirmation", async (_case, item, action, text) => {
    const stubs = await renderLibrary({ templateLibrary: [item] });
    const remove = vi.spyOn(ApiClient, "deleteTemplate").mockResolvedValue(undefined);
    await selectTemplate(item.name);
    await clickButton("Delete Template");
    const confirmation = dialog(item.name);
    expect(confirmation.getByText(action, { selector: "p" })).toBeTruthy();
    expect(confirmation.getByText(text, { exact: false })).toBeTruthy();

    stubs.templateLibrary.mockResolvedValue([]);
    await clickButton(action, confirmation);
    expect(remove).toHaveBeenCalledWith(item.id);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.queryByRole("button", { name: "Edit Template" })).toBeNull();
  });

  it("keeps the confirmation open when the template cannot be removed", async () => {
    await renderLibrary({ templateLibrary: [OWN] });
    vi.spyOn(ApiClient, "deleteTemplate").mockRejectedValue("offline");
    await selectTemplate("Mine");
    await clickButton("Delete Template");
    await clickButton("Delete Template", dialog("Mine"));
    expect(errorLine()).toBe("Template could not be deleted.");
    expect(dialog("Mine").getByRole("alert").textContent).toBe("Template could not be deleted.");
  });

  it("replaces the library with the default request's answer, or shows the refusal", async () => {
    await renderLibrary({ templateLibrary: [BUILT_IN, OWN] });
    const makeDefault = vi
      .spyOn(ApiClient, "makeTemplateDefault")
      .mockResolvedValueOnce([BUILT_IN, { ...OWN, is_default: true }])
      .mockRejectedValueOnce(new ApiError("Template not found.", 404));
    await selectTemplate("Mine");
    await clickButton("Set Default Template");
    expect(makeDefault).toHaveBeenCalledWith(OWN.id);
    const ownRow = screen.getByRole("button", { name: /^Mine/ });
    expect(within(ownRow).getByText("Default")).toBeTruthy();
    await clickButton("Set Default Template");
    expect(errorLine()).toBe("Template not found.");
  });
});

describe("Hidden Templates", () => {
  it("opens on the first hidden template, previews it and restores the templates one by one", async () => {
    const stubs = await renderLibrary({ hiddenTemplates: [HIDDEN_FIELD_NOTES, HIDDEN_SIGNAL] });
    const restore = vi.spyOn(ApiClient, "restoreHiddenTemplate").mockResolvedValue([]);
    await clickButton("Hidden Templates");
    const hidden = dialog("Hidden Templates");
    expect(hidden.getByRole("button", { name: /^Field Notes/, pressed: true })).toBeTruthy();
    expect(ApiClient.previewTemplate).toHaveBeenLastCalledWith(templateDraft(HIDDEN_FIELD_NOTES));
    expect(hidden.getByTitle("Field Notes sample packet preview")).toBeTruthy();

    stubs.hiddenTemplates.mockResolvedValue([HIDDEN_SIGNAL]);
    await clickButton("Restore Template", hidden);
    expect(restore).toHaveBeenCalledWith("field_notes");
    expect(hidden.getByRole("button", { name: /^Signal/, pressed: true })).toBeTruthy();
    expect(ApiClient.previewTemplate).toHaveBeenLastCalledWith(templateDraft(HIDDEN_SIGNAL));

    stubs.hiddenTemplates.mockResolvedValue([]);
    await clickButton("Restore Template", hidden);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.queryByRole("button", { name: "Hidden Templates" })).toBeNull();
  });

  it("shows the failure of a restore and stays on the template", async () => {
    await renderLibrary({ hiddenTemplates: [HIDDEN_SIGNAL] });
    vi.spyOn(ApiClient, "restoreHiddenTemplate").mockRejectedValue("offline");
    await clickButton("Hidden Templates");
    await clickButton("Restore Template", dialog("Hidden Templates"));
    expect(errorLine()).toBe("Template could not be restored.");
    expect(dialog("Hidden Templates").getByRole("button", { name: /^Signal/ })).toBeTruthy();
  });
});
