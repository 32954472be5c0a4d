import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SCREEN_FAULT_TITLE, ScreenErrorBoundary } from "./ScreenErrorBoundary";

function FaultyScreen(): never {
  throw new Error("Maximum update depth exceeded");
}

describe("a fault while drawing a screen", () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it("shows a sentence with Reload, takes the focus and writes the fault to the log", () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const reload = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ reload } as unknown as Location);
    render(
      <ScreenErrorBoundary>
        <p>Beside it</p>
        <FaultyScreen />
      </ScreenErrorBoundary>,
    );

    const heading = screen.getByRole("heading", { name: SCREEN_FAULT_TITLE });
    expect(document.activeElement).toBe(heading);
    expect(screen.queryByText("Beside it")).toBeNull();
    expect(
      logged.mock.calls.some(
        ([line, fault]) =>
          line === "A screen could not be drawn:" &&
          fault instanceof Error &&
          fault.message === "Maximum update depth exceeded",
      ),
    ).toBe(true);

    fireEvent.click(screen.getByRole("button", { name: "Reload" }));
    expect(reload).toHaveBeenCalledOnce();
  });
});
