import { describe, expect, it } from "vitest";
import type { BehaviorPlanSectionDraft } from "../../api";
import {
  movedRow,
  newBehaviorPlanSection,
  removedRow,
  rowSetAfter,
  studentSetupDraft,
} from "./studentSetupDraft";
import { projectDetail, serviceArea } from "./studentSetupFixtures";

describe("the draft built from a project", () => {
  it("starts a new project with an empty student and no project name", () => {
    const draft = studentSetupDraft(projectDetail());
    expect(draft.project_name).toBe("");
    expect(Object.keys(draft.student)).toHaveLength(11);
    expect(draft.student.iep_end_date).toBeNull();
    expect(Object.values(draft.student).filter((value) => value === "")).toHaveLength(10);
  });

  it("copies the student without its id, and the lists without sharing them", () => {
    const project = projectDetail({
      name: "Zoë O'Brien - 2026-2027",
      school_year: "2026-2027",
      student: {
        id: "student-1",
        name: "Zoë O'Brien",
        initials: "ZO",
        grade: "7",
        school: "",
        case_manager: "Lee Park",
        case_manager_first_name: "Lee",
        case_manager_last_name: "Park",
        case_manager_phone: "",
        case_manager_email: "",
        case_manager_notes: "",
        iep_end_date: "2027-03-15",
      },
      service_areas: [serviceArea("sa-1", "Math", 0)],
      audiences: ["case_manager"],
    });
    const draft = studentSetupDraft(project);
    expect(draft.project_name).toBe("Zoë O'Brien - 2026-2027");
    expect(draft.student).not.toHaveProperty("id");
    expect(draft.student.name).toBe("Zoë O'Brien");
    expect(draft.service_areas).toEqual(project.service_areas);
    expect(draft.service_areas[0]).not.toBe(project.service_areas[0]);
    expect(draft.audiences).not.toBe(project.audiences);
  });
});

describe("row lists", () => {
  const rows = [serviceArea("a", "A", 0), serviceArea("b", "B", 1), serviceArea("c", "C", 2)];
  const order = (list: { id: string | null; position: number }[]) =>
    list.map((row) => `${String(row.id)}${row.position}`).join(" ");

  it.each([
    ["down from the first row", () => movedRow(rows, 0, 1), "b0 a1 c2"],
    ["up from the last row", () => movedRow(rows, 2, -1), "a0 c1 b2"],
    ["up from the first row changes nothing", () => movedRow(rows, 0, -1), "a0 b1 c2"],
    ["removing the middle row renumbers the rest", () => removedRow(rows, 1), "a0 c1"],
  ])("%s", (_case, change, expected) => {
    expect(order(change())).toBe(expected);
  });

  it("keeps the 'Other' marks on the rows they belong to", () => {
    const marked = new Set([0, 2]);
    expect([...rowSetAfter(marked, { kind: "move", index: 0, offset: 1 })].sort()).toEqual([1, 2]);
    expect([...rowSetAfter(marked, { kind: "remove", index: 0 })]).toEqual([1]);
  });

  it("names a new behaviour-plan section after the first unused standard name", () => {
    const section = (title: string): BehaviorPlanSectionDraft => ({
      id: null,
      title,
      text: "",
      text_html: "",
      position: 0,
    });
    const added = newBehaviorPlanSection([section(" Defined Problem Behavior "), section("x")]);
    expect(added).toMatchObject({ title: "Context and Function (FBA Results)", position: 2 });
    const all = [
      "Defined Problem Behavior",
      "Context and Function (FBA Results)",
      "Prevention Strategies",
      "Replacement Behaviors",
      "Response Strategies",
      "Safety Net/Crisis Plan",
      "Monitoring and Adjustment",
    ].map(section);
    expect(newBehaviorPlanSection(all).title).toBe("New Behavior Plan Section");
  });
});
