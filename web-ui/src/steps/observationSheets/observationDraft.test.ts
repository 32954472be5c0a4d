import { describe, expect, it } from "vitest";
import type { DataSheetResponse } from "../../api";
import { completeProjectDetail } from "../../test/completeProjectFixture";
import { dataSheetsToSend, initialObservationDraft } from "./observationDraft";

function sheet(id: string, isForm: boolean, position: number): DataSheetResponse {
  return {
    id,
    title: id,
    sheet_type: "notes",
    goal_ids: isForm ? ["stale-goal"] : ["goal-1"],
    collection_schedule: "",
    blank_instance_count: 1,
    columns: [],
    notes: "",
    template_name: "",
    is_template: false,
    is_observation_form: isForm,
    position,
  };
}

describe("an imported project with two observation forms", () => {
  const project = completeProjectDetail({
    data_sheets: [sheet("form-a", true, 0), sheet("probe", false, 1), sheet("form-b", true, 2)],
  });

  it("edits the first form and keeps the second after it", () => {
    const { form } = initialObservationDraft(project);
    expect([form.id, form.goal_ids, form.position]).toEqual(["form-a", [], 0]);
    const sent = dataSheetsToSend(project, { ...form, title: "Edited" });
    expect(sent.map((entry) => [entry.id, entry.title])).toEqual([
      ["probe", "probe"],
      ["form-a", "Edited"],
      ["form-b", "form-b"],
    ]);
  });
});
