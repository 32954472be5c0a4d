import { describe, expect, it } from "vitest";
import { ApiError, DesktopCommandError, apiFieldErrors, formatApiDetail } from "./apiError";
import { BackendUnreachableError, isNoAnswerFailure } from "./backendReach";

describe("formatApiDetail", () => {
  it.each([
    [
      "a sentence as it stands",
      "The Minimal palette cannot be deleted.",
      409,
      "The Minimal palette cannot be deleted.",
    ],
    [
      "a field error without the body location",
      [{ loc: ["body", "goals", 0, "title"], msg: "Field required" }],
      422,
      "goals.0.title: Field required",
    ],
    [
      "several field errors joined by spaces",
      [
        { loc: ["body", "student", "name"], msg: "too long" },
        { loc: ["body", "goals", 0, "title"], msg: "missing" },
      ],
      422,
      "student.name: too long goals.0.title: missing",
    ],
    ["a location of only the body", [{ loc: ["body"], msg: "Invalid JSON" }], 422, "Invalid JSON"],
    ["an entry without a message", [{ loc: ["body", "name"] }], 422, "name"],
    [
      "entries with neither dropped",
      [{ loc: ["body"] }, "junk", null, { msg: "kept" }],
      422,
      "kept",
    ],
    ["a list with nothing left", [{ loc: [] }], 422, "API request failed with status 422."],
    ["an empty list", [], 422, "API request failed with status 422."],
    ["no detail", undefined, 404, "API request failed with status 404."],
    ["a detail of another kind", { nested: true }, 500, "API request failed with status 500."],
  ])("%s", (_case, detail, status, line) => {
    expect(formatApiDetail(detail, status)).toBe(line);
  });
});

describe("apiFieldErrors", () => {
  it("keeps each field error that names a field, by its dotted path, and nothing of a sentence", () => {
    const detail = [
      { loc: ["body", "service_areas", 1, "minutes_per_week"], msg: "at most 10080" },
      { loc: ["body"], msg: "Invalid JSON" },
      { loc: ["body", "name"] },
    ];
    expect(apiFieldErrors(detail)).toEqual([
      { field: "service_areas.1.minutes_per_week", message: "at most 10080" },
    ]);
    expect(apiFieldErrors("The project changed.")).toEqual([]);
  });
});

describe("ApiError", () => {
  it("carries its line and the status", () => {
    const error = new ApiError("Not found.", 404);
    expect(error).toBeInstanceOf(Error);
    expect(error).toMatchObject({ name: "ApiError", message: "Not found.", status: 404 });
  });

  it.each([
    ["a refusal", new ApiError("Not found.", 404), false],
    ["a server in front of the backend", new ApiError("Bad gateway.", 502), true],
    ["no answer", new BackendUnreachableError(), true],
    [
      "a desktop command",
      new DesktopCommandError("open_path", "The exported file does not exist."),
      false,
    ],
  ])("is the one type for %s, which a retry may mend or not", (_case, error, retried) => {
    expect(error).toBeInstanceOf(ApiError);
    expect(isNoAnswerFailure(error)).toBe(retried);
  });
});
