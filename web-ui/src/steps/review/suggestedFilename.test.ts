import { describe, expect, it } from "vitest";
import type { ProjectDetail, StudentResponse } from "../../api";
import { suggestedFilename } from "./suggestedFilename";

const TODAY = new Date("2026-12-14T23:30:00-05:00"); // already the 15th in UTC

function project(student: Partial<StudentResponse> | null, defaultName = "Fallback Name.pdf") {
  return {
    student:
      student && ({ name: "", initials: "", case_manager: "", ...student } as StudentResponse),
    school_year: "2026-2027",
    default_export_filename: defaultName,
  } satisfies Pick<ProjectDetail, "student" | "school_year" | "default_export_filename">;
}

const ana = { name: "  Ana María  López ", initials: "AL", case_manager: "Ms. Ortiz" };

describe("suggested file name", () => {
  it.each([
    [
      "two names and the version",
      ana,
      "<Student Name> <Packet Type>",
      "Case Manager",
      "pdf",
      "Ana María López Case Manager.pdf",
    ],
    [
      "first and last name",
      ana,
      "<Last Name>, <First Name>",
      "Substitute",
      "pdf",
      "María López, Ana.pdf",
    ],
    [
      "every other token",
      ana,
      "<Initials> <School Year> <Current Date> <Case Manager>",
      "X",
      "pdf",
      "AL 2026-2027 2026-12-15 Ms. Ortiz.pdf",
    ],
    [
      "unsafe characters and spaces",
      ana,
      'Plan: <Initials>?  a/b\\c|d"e*f',
      "X",
      "pdf",
      "Plan- AL- a-b-c-d-e-f.pdf",
    ],
    ["unknown tokens stay, made safe", ana, "<Grade> <Initials>", "X", "pdf", "-Grade- AL.pdf"],
    ["a typed extension is not doubled", ana, "<Initials> packet.PDF", "X", "pdf", "AL packet.pdf"],
    [
      "ZIP mode",
      ana,
      "<Student Name> - <Packet Type>",
      "All Packet Versions",
      "zip",
      "Ana María López - All Packet Versions.zip",
    ],
    [
      "an empty result falls back to the project's name",
      { name: "Ana" },
      "<Initials>",
      "X",
      "pdf",
      "Fallback Name.pdf",
    ],
    [
      "no template names the packet as the backend's own file does",
      ana,
      "",
      "Case Manager",
      "pdf",
      "Ana María López - Case Manager - 2026-2027.pdf",
    ],
    [
      "a blank template is no template, here for the ZIP",
      { name: "Ana/Luz" },
      "   ",
      "All Packet Versions",
      "zip",
      "Ana-Luz - All Packet Versions - 2026-2027.zip",
    ],
    [
      "a student without a name reads as Student",
      { name: " " },
      "<First Name> <Last Name>",
      "X",
      "pdf",
      "Student.pdf",
    ],
    ["only an extension left", ana, ".zip", "X", "pdf", "Service Packet.pdf"],
  ])("%s", (_case, student, template, label, extension, expected) => {
    expect(
      suggestedFilename({
        project: project(student),
        filenameTemplate: template,
        packetLabel: label,
        extension,
        today: TODAY,
      }),
    ).toBe(expected);
  });

  it("without a template, a student or a school year uses the backend's fallbacks", () => {
    const input = {
      filenameTemplate: "",
      packetLabel: "Substitute",
      extension: "pdf",
      today: TODAY,
    };
    expect(
      suggestedFilename({ ...input, project: { ...project(null, ""), school_year: "" } }),
    ).toBe("Student - Substitute - School Year.pdf");
  });

  it("a template that fills to nothing, without a default name, uses the student's name and Service Packet", () => {
    const input = {
      filenameTemplate: "<Initials>",
      packetLabel: "X",
      extension: "pdf",
      today: TODAY,
    };
    expect(suggestedFilename({ ...input, project: project({ name: "Ana" }, "") })).toBe(
      "Ana - Service Packet.pdf",
    );
    expect(suggestedFilename({ ...input, project: project(null, "") })).toBe(
      "Student - Service Packet.pdf",
    );
  });
});
