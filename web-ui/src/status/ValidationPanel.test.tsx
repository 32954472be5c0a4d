import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ScreenHeader } from "./ScreenHeader";
import { ValidationPanel } from "./ValidationPanel";

describe("ValidationPanel", () => {
  it("shows the complete message and no list for a complete step", () => {
    render(
      <ValidationPanel validation={{ is_complete: true, issues: [] }} completeMessage="Done." />,
    );
    expect(screen.getByText("Done.")).toBeDefined();
    expect(screen.queryByRole("list")).toBeNull();
  });

  it("lists the issues' messages in order without their field paths", () => {
    render(
      <ValidationPanel
        validation={{
          is_complete: false,
          issues: [
            { field: "goals.0.title", message: "Enter a goal title." },
            { field: "goals.1.title", message: "Enter a goal title." },
          ],
        }}
      />,
    );
    expect(screen.getByText("Before continuing")).toBeDefined();
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual([
      "Enter a goal title.",
      "Enter a goal title.",
    ]);
    expect(screen.queryByText(/goals\.0/)).toBeNull();
  });
});

describe("ScreenHeader", () => {
  it("shows the save status only when given one", () => {
    const { rerender } = render(<ScreenHeader title="Goal Builder" />);
    expect(screen.getByRole("heading", { level: 1, name: "Goal Builder" })).toBeDefined();
    expect(screen.queryByText("Draft ready")).toBeNull();
    rerender(<ScreenHeader title="Goal Builder" status="error" />);
    expect(screen.getByText("Save failed")).toBeDefined();
  });
});
