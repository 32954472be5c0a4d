import { describe, expect, it } from "vitest";
import type {
  AtAGlanceSectionDraft,
  DataSheetDraft,
  GoalDraft,
  StepValidation,
  StudentSetupDraft,
} from "../api";
import {
  validateAtAGlance,
  validateDataSheets,
  validateGoals,
  validateStudentSetup,
} from "./clientValidators";
import agreement from "../../../contract/validationAgreement.json";

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
type Step = keyof typeof agreement.bases;

interface AgreementCase {
  name: string;
  step: Step;
  input: Json;
  issues: [string, string][];
}

function isObject(value: Json): value is { [key: string]: Json } {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// Objects merged key by key; lists and other values replace the base's.
function laidOver(base: Json, patch: Json): Json {
  if (!isObject(base) || !isObject(patch)) return patch;
  const merged = { ...base };
  for (const [key, value] of Object.entries(patch))
    merged[key] = laidOver(base[key] ?? null, value);
  return merged;
}

// The table's records stand in for the page's drafts, which they match field for field.
const validators: Record<Step, (input: Json) => StepValidation> = {
  student_setup: (input) =>
    validateStudentSetup(laidOver(agreement.bases.student_setup, input) as StudentSetupDraft),
  goals: (input) => validateGoals(items("goals", input) as GoalDraft[]),
  at_a_glance: (input) => validateAtAGlance(items("at_a_glance", input) as AtAGlanceSectionDraft[]),
  data_sheets: (input) => validateDataSheets(items("data_sheets", input) as DataSheetDraft[]),
};

function items(step: Step, input: Json): Json[] {
  if (!Array.isArray(input)) throw new Error(`${step} cases list their items`);
  return input.map((patch) => laidOver(agreement.bases[step], patch));
}

const cases = agreement.cases as AgreementCase[];

describe("the client validators agree with the backend's step validators", () => {
  it.each(cases)("$name", ({ step, input, issues }) => {
    const validation = validators[step](input);
    expect(validation.issues.map(({ field, message }) => [field, message])).toEqual(issues);
    expect(validation.is_complete).toBe(issues.length === 0);
  });

  it("lists only real wording differences", () => {
    for (const [client, backend] of Object.entries(agreement.backendWording)) {
      expect(backend).not.toBe(client);
    }
  });
});
