import type { ProjectDetail } from "../../api";

const STUDENT_FALLBACK = "Student";
const NAME_FALLBACK = "Service Packet";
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
  return filled.replace(UNSAFE_CHARACTERS, "-").replace(/\s+/g, " ").trim();
}

/** The file name the save dialog proposes for an export. */
export function suggestedFilename(input: SuggestedFilenameInput): string {
  const studentName = input.project.student?.name.trim() || STUDENT_FALLBACK;
  const filled = input.filenameTemplate
    ? fillTemplate(input.filenameTemplate, input, studentName)
    : "";
  const base =
    filled || input.project.default_export_filename || `${studentName} - ${NAME_FALLBACK}`;
  const bare = base.replace(EXPORT_EXTENSION, "").trim() || NAME_FALLBACK;
  return `${bare}.${input.extension}`;
}
