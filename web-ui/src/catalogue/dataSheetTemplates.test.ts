import { afterEach, describe, expect, it, vi } from "vitest";
import { newDataSheetTemplate } from "./dataSheetTemplates";

afterEach(() => {
  vi.useRealTimers();
});

describe("newDataSheetTemplate", () => {
  it("names the template and its columns by the current time", () => {
    vi.useFakeTimers();
    vi.setSystemTime(1_765_000_000_000);
    const template = newDataSheetTemplate(3);
    expect(template).toMatchObject({
      id: "template_1765000000000",
      title: "New Data Sheet Template",
      template_name: "New Data Sheet Template",
      is_template: true,
      position: 3,
    });
    expect(
      template.columns.map((column) => [column.id, column.column_type, column.position]),
    ).toEqual([
      ["column_1765000000000_date", "date", 0],
      ["column_1765000000000_result", "text", 1],
      ["column_1765000000000_notes", "notes", 2],
    ]);
  });
});
