import type { ProjectDetail } from "../../api";

const STUDENT_FALLBACK = "Student";
const NAME_FALLBACK = "Service Packet";
const SCHOOL_YEAR_FALLBACK = "School Year";
const NAME_PARTS_SEPARATOR = " - ";
// Characters no file name may hold on Windows.
const UNSAFE_CHARACTERS = /[<>:"/\\|?*]/g;
const EXPORT_EXTENSION = /\.(pdf|zip)$/i;

export interface SuggestedFilenameInput {
  project: Pick<ProjectDetail, "student" | "school_year" | "default_export_filename">;
  filenameTemplate: string;
  /** The packet version's name, or "All Packet Versions" for a ZIP. */
  packetLabel: string;
  /** "pdf" or "zip", without a full stop. */
  extension: string;
  today: Date;
}

function utcDate(today: Date): string {
  return today.toISOString().slice(0, 10);
}

function fillTemplate(template: string, input: SuggestedFilenameInput, studentName: string) {
  const student = input.project.student;
  const [firstName = "", ...otherNames] = studentName.split(/\s+/);
  const values: Record<string, string> = {
    "<First Name>": firstName,
    "<Last Name>": otherNames.join(" "),
    "<Student Name>": studentName,
    "<Initials>": student?.initials ?? "",
    "<School Year>": input.project.school_year,
    "<Packet Type>": input.packetLabel,
    "<Current Date>": utcDate(input.today),
    "<Case Manager>": student?.case_manager ?? "",
  };
  let filled = template;
  for (const [token, value] of Object.entries(values)) filled = filled.replaceAll(token, value);
  return safeName(filled);
}

function safeName(name: string): string {
  return name.replace(UNSAFE_CHARACTERS, "-").replace(/\s+/g, " ").trim();
}

// Without a template the name is the one the backend gives its own file: student, packet and
// school year, so that each audience's export is offered a name of its own.
function audienceName(input: SuggestedFilenameInput, studentName: string): string {
  const schoolYear = input.project.school_year.trim() || SCHOOL_YEAR_FALLBACK;
  return safeName([studentName, input.packetLabel, schoolYear].join(NAME_PARTS_SEPARATOR));
}

/** The file name the save dialog proposes for an export. */
export function suggestedFilename(input: SuggestedFilenameInput): string {
  const studentName = input.project.student?.name.trim() || STUDENT_FALLBACK;
  if (input.filenameTemplate.trim() === "") {
    return `${audienceName(input, studentName)}.${input.extension}`;
  }
  const filled = fillTemplate(input.filenameTemplate, input, studentName);
  const base =
    filled ||
    input.project.default_export_filename ||
    `${studentName}${NAME_PARTS_SEPARATOR}${NAME_FALLBACK}`;
  const bare = base.replace(EXPORT_EXTENSION, "").trim() || NAME_FALLBACK;
  return `${bare}.${input.extension}`;
}
