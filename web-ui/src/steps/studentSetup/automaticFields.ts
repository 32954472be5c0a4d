import { FIELD_MAX_LENGTHS, type StudentDraft, type StudentSetupDraft } from "../../api";
import { codePointCount } from "../../text/codePoints";
import { graphemes } from "../../text/graphemes";

const MAX_AUTOMATIC_INITIALS = 4;
/**
 * What the backend's initials field takes, counted as it counts: in code points. The page holds
 * typed and automatic initials to the same count, so that what it keeps is never refused.
 */
export const INITIALS_FIELD_CODE_POINTS = FIELD_MAX_LENGTHS.StudentDraft.initials;
/** The white space that parts the words of a name, as the backend splits names. */
const WORD_GAP = /[ \t\r\n\f\v]+/;
/** The first month of a school year (July), counted from 1. */
const SCHOOL_YEAR_FIRST_MONTH = 7;
const PROJECT_NAME_SEPARATOR = " - ";

/** A character with its first code point upper-cased where that gives one code point. */
function capitalFirst(character: string): string {
  const [first = "", ...rest] = Array.from(character);
  const upper = first.toUpperCase();
  return (Array.from(upper).length === 1 ? upper : first) + rest.join("");
}

/**
 * The first character of every word, upper-cased, at most four; a character is never split, and
 * one that would take the initials beyond what their field takes ends them, so that initials made
 * for the user are never refused.
 */
export function automaticInitials(name: string): string {
  let initials = "";
  let codePoints = 0;
  const words = name.split(WORD_GAP).filter((word) => word !== "");
  for (const word of words.slice(0, MAX_AUTOMATIC_INITIALS)) {
    const character = capitalFirst(graphemes(word)[0] ?? "");
    codePoints += codePointCount(character);
    if (codePoints > INITIALS_FIELD_CODE_POINTS) break;
    initials += character;
  }
  return initials;
}

export function automaticProjectName(studentName: string, schoolYear: string): string {
  return [studentName.trim(), schoolYear]
    .filter((part) => part !== "")
    .join(PROJECT_NAME_SEPARATOR);
}

/** "Y-(Y+1)" for the school year that a date (read as local midnight) falls in; empty without one. */
export function suggestedSchoolYear(date: string | null): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date ?? "");
  if (!match) return "";
  const local = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
  if (Number.isNaN(local.getTime())) return "";
  const year =
    local.getMonth() + 1 >= SCHOOL_YEAR_FIRST_MONTH ? local.getFullYear() : local.getFullYear() - 1;
  return `${year}-${year + 1}`;
}

export interface TypedInitials {
  /** What the field keeps. */
  initials: string;
  /** What did not fit, from the first character that did not; empty when everything fit. */
  leftOut: string;
}

/**
 * What the initials box keeps of what was typed or pasted: upper-cased, in whole characters while
 * their code points fit the field; the first one that does not fit ends it, and the rest is left
 * out, for the field to say so.
 */
export function typedInitials(text: string): TypedInitials {
  const characters = graphemes(text.toUpperCase());
  let codePoints = 0;
  for (const [index, character] of characters.entries()) {
    codePoints += codePointCount(character);
    if (codePoints > INITIALS_FIELD_CODE_POINTS) {
      return {
        initials: characters.slice(0, index).join(""),
        leftOut: characters.slice(index).join(""),
      };
    }
  }
  return { initials: characters.join(""), leftOut: "" };
}

function followingProjectName(
  draft: StudentSetupDraft,
  before: { name: string; schoolYear: string },
  after: { name: string; schoolYear: string },
): string {
  const previous = automaticProjectName(before.name, before.schoolYear);
  if (draft.project_name !== "" && draft.project_name !== previous) return draft.project_name;
  return automaticProjectName(after.name, after.schoolYear);
}

/**
 * Sets one student field and the fields that follow it while the user has not changed them by hand:
 * the case manager's full name, the initials, the school year and the project name.
 */
export function withStudentField<K extends keyof StudentDraft>(
  draft: StudentSetupDraft,
  field: K,
  value: StudentDraft[K],
): StudentSetupDraft {
  const before = draft.student;
  const student: StudentDraft = { ...before, [field]: value };
  const next: StudentSetupDraft = { ...draft, student };

  if (field === "case_manager_first_name" || field === "case_manager_last_name") {
    student.case_manager = [
      student.case_manager_first_name.trim(),
      student.case_manager_last_name.trim(),
    ]
      .filter((part) => part !== "")
      .join(" ");
  } else if (field === "initials") {
    student.initials = typedInitials(student.initials).initials;
  } else if (field === "name") {
    if (before.initials === "" || before.initials === automaticInitials(before.name)) {
      student.initials = automaticInitials(student.name);
    }
    next.project_name = followingProjectName(
      draft,
      { name: before.name, schoolYear: draft.school_year },
      { name: student.name, schoolYear: draft.school_year },
    );
  } else if (field === "iep_end_date") {
    if (
      draft.school_year === "" ||
      draft.school_year === suggestedSchoolYear(before.iep_end_date)
    ) {
      next.school_year = suggestedSchoolYear(student.iep_end_date);
      next.project_name = followingProjectName(
        draft,
        { name: student.name, schoolYear: draft.school_year },
        { name: student.name, schoolYear: next.school_year },
      );
    }
  }
  return next;
}
