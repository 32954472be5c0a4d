import { describe, expect, it } from "vitest";
import type {
  AccommodationDraft,
  AppSettings,
  BehaviorPlanSectionDraft,
  PacketVersionConfig,
  ProjectDetail,
} from "../../api";
import { DEFAULT_APP_SETTINGS } from "../../catalogue";
import { defaultPages, completeProjectDetail } from "../../test/completeProjectFixture";
import { packetPage as page, packetVersion as version } from "../../test/packetPlanFixture";
import { designOnto, isPageListed } from "./pagePlan";

const accommodation = (text: string, textHtml = ""): AccommodationDraft => ({
  id: "acc-1",
  content_area: "Math",
  custom_content_area: "",
  text,
  text_html: textHtml,
  position: 0,
});

const section = (text: string): BehaviorPlanSectionDraft => ({
  id: "plan-1",
  title: "Triggers",
  text,
  text_html: "",
  position: 0,
});

const signatureOn = { ...DEFAULT_APP_SETTINGS, accommodations_signature_page_enabled: true };
const signatureOff = { ...DEFAULT_APP_SETTINGS, accommodations_signature_page_enabled: false };

function listedIds(project: Partial<ProjectDetail>, settings: AppSettings | null) {
  const full = completeProjectDetail(project);
  return defaultPages()
    .filter((page) => isPageListed(page, full, settings))
    .map((page) => page.id)
    .filter((id) => ["accommodations", "accommodations_signature", "behavior"].includes(id));
}

const cases: [string, Partial<ProjectDetail>, AppSettings | null, string[]][] = [
  ["no content", {}, signatureOn, []],
  [
    "accommodation text with the signature setting on",
    { accommodations: [accommodation("Extra time")] },
    signatureOn,
    ["accommodations", "accommodations_signature"],
  ],
  [
    "accommodation text with the setting off",
    { accommodations: [accommodation("Extra time")] },
    signatureOff,
    ["accommodations"],
  ],
  [
    "accommodation text before the settings have loaded",
    { accommodations: [accommodation("Extra time")] },
    null,
    ["accommodations"],
  ],
  [
    "an accommodation with markup but blank plain text",
    { accommodations: [accommodation("  ", "<p>x</p>")] },
    signatureOn,
    [],
  ],
  [
    "a behavior section with text",
    { behavior_plan_sections: [section("Noise")] },
    null,
    ["behavior"],
  ],
  ["a blank behavior section", { behavior_plan_sections: [section(" ")] }, null, []],
  ["only the joined behavior plan text", { behavior_plan: "Calm corner" }, null, ["behavior"]],
];

describe("isPageListed", () => {
  it.each(cases)("%s", (_case, project, settings, expected) => {
    expect(listedIds(project, settings)).toEqual(expected);
  });
});

describe("designOnto", () => {
  const summary = (plan: PacketVersionConfig[]) =>
    plan.map((config) => ({
      version: config.packet_version_id,
      pages: config.pages.map((entry) => [
        entry.id,
        entry.enabled,
        entry.body_text,
        entry.position,
      ]),
    }));

  it("keeps the custom pages another step stored since the screen opened, in the designed order", () => {
    // Opened on [cover, custom-old, custom-1]; Staff Notes since wrote custom-1, added custom-2
    // and deleted custom-old, while this screen moved custom-1 first and unticked the cover.
    const newest = [
      version("v1", [page("cover"), page("custom-1", true, "new text"), page("custom-2")]),
      version("v2", [page("cover")]),
    ];
    const designed = [
      version("v1", [page("custom-1", true, "old"), page("cover", false), page("custom-old")]),
      version("gone", [page("cover", false)]),
    ];
    expect(summary(designOnto(newest, designed))).toEqual([
      {
        version: "v1",
        pages: [
          ["custom-1", true, "new text", 0],
          ["cover", false, "", 1],
          ["custom-2", true, "", 2],
        ],
      },
      { version: "v2", pages: [["cover", true, "", 0]] },
    ]);
  });
});
