import { describe, expect, it } from "vitest";
import type { DataSheetResponse, PacketVersionConfig } from "../../api";
import { completeProjectDetail } from "../../test/completeProjectFixture";
import { packetPage as page, packetVersion as version } from "../../test/packetPlanFixture";
import { customPagesOnto, dataSheetsToSend, initialObservationDraft } from "./observationDraft";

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

describe("customPagesOnto", () => {
  const summary = (plan: PacketVersionConfig[]) =>
    plan.map((config) =>
      config.pages.map((entry) => [entry.id, entry.enabled, entry.body_text, entry.position]),
    );

  it("keeps the order and ticks another step stored since the screen opened", () => {
    // Opened on [cover, custom-old, custom-1]; the Packet Designer since moved custom-1 first and
    // unticked the cover and custom-old, while this screen wrote custom-1, deleted custom-old and
    // added custom-2. A version added since gets the screen's pages too.
    const newest = [
      version("v1", [
        page("custom-1", true, "old"),
        page("cover", false),
        page("custom-old", false),
      ]),
      version("v-new", [page("cover")]),
    ];
    const drafted = [
      version("v1", [page("cover"), page("custom-1", true, "new text"), page("custom-2")]),
    ];
    expect(summary(customPagesOnto(newest, drafted))).toEqual([
      [
        ["custom-1", true, "new text", 0],
        ["cover", false, "", 1],
        ["custom-2", true, "", 2],
      ],
      [
        ["cover", true, "", 0],
        ["custom-1", true, "new text", 1],
        ["custom-2", true, "", 2],
      ],
    ]);
  });
});
