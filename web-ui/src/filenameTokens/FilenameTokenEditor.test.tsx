import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FilenameTokenEditor } from "./FilenameTokenEditor";

const onChange = vi.fn<(value: string) => void>();

// A caller that keeps the value, as the settings dialog does.
function Editor({ initial }: { initial: string }) {
  const [value, setValue] = useState(initial);
  return (
    <FilenameTokenEditor
      id="filename"
      value={value}
      onChange={(next) => {
        onChange(next);
        setValue(next);
      }}
    />
  );
}

function box() {
  return screen.getByRole<HTMLInputElement>("textbox", { name: "Filename format" });
}

function nextFrame() {
  return act(
    () =>
      new Promise<void>((resolve) => {
        requestAnimationFrame(() => {
          resolve();
        });
      }),
  );
}

function dataTransfer(items: Record<string, string>) {
  return {
    types: Object.keys(items),
    getData: (type: string) => items[type] ?? "",
    setData: vi.fn(),
    dropEffect: "none",
    effectAllowed: "all",
  };
}

beforeEach(() => {
  onChange.mockClear();
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("file-name token editor", () => {
  it("inserts a clicked chip over the selection and puts the caret after it on the next frame", async () => {
    render(<Editor initial="IEP packet final" />);
    box().setSelectionRange(4, 10); // "packet"
    fireEvent.click(screen.getByRole("button", { name: "Current Date" }));
    expect(onChange).toHaveBeenLastCalledWith("IEP <Current Date> final");
    expect(document.activeElement).not.toBe(box());

    await nextFrame();
    expect(document.activeElement).toBe(box());
    expect([box().selectionStart, box().selectionEnd]).toEqual([18, 18]);
  });

  it("inserts between two words at the caret, and the next chip right after it", async () => {
    render(<Editor initial="IEP final" />);
    box().setSelectionRange(4, 4);
    fireEvent.click(screen.getByRole("button", { name: "Packet Version" }));
    expect(onChange).toHaveBeenLastCalledWith("IEP <Packet Type>final");
    await nextFrame();

    // The caret was left after the token, so the next chip follows it.
    fireEvent.click(screen.getByRole("button", { name: "Initials" }));
    expect(onChange).toHaveBeenLastCalledWith("IEP <Packet Type><Initials>final");
  });

  it("carries a dragged chip as plain text to copy", () => {
    render(<Editor initial="" />);
    const transfer = dataTransfer({});
    fireEvent.dragStart(screen.getByRole("button", { name: "Student Name" }), {
      dataTransfer: transfer,
    });
    expect(transfer.setData).toHaveBeenCalledWith("text/plain", "<Student Name>");
    expect(transfer.effectAllowed).toBe("copy");
  });

  it("puts dropped plain text at the selection, not where it lands, and ignores other drops", async () => {
    render(<Editor initial="Plan for " />);
    box().setSelectionRange(0, 4); // "Plan"
    const over = dataTransfer({ "text/plain": "<Initials>" });
    expect(fireEvent.dragOver(box(), { dataTransfer: over })).toBe(false); // accepted
    fireEvent.drop(box(), { dataTransfer: over, clientX: 500 });
    expect(onChange).toHaveBeenLastCalledWith("<Initials> for ");
    await nextFrame();
    expect(document.activeElement).toBe(box());
    expect(box().selectionStart).toBe(10);

    onChange.mockClear();
    const file = dataTransfer({ Files: "" });
    expect(fireEvent.dragOver(box(), { dataTransfer: file })).toBe(true); // not accepted
    expect(fireEvent.drop(box(), { dataTransfer: file })).toBe(false); // nothing of its own either
    expect(onChange).not.toHaveBeenCalled();
    expect(box().value).toBe("<Initials> for ");
  });

  it("reports typing and shows the default label, hint and placeholder", () => {
    render(<Editor initial="" />);
    fireEvent.change(box(), { target: { value: "Typed" } });
    expect(onChange).toHaveBeenLastCalledWith("Typed");
    expect(box().placeholder).toBe("<Student Name> - <Packet Type> - <School Year>");
    expect(
      screen.getByText(
        "Drag or click a token, then type spaces, hyphens, dates, or other words around it.",
      ),
    ).toBeTruthy();
    expect(screen.getAllByRole("button").map((chip) => chip.textContent)).toEqual([
      "First Name",
      "Last Name",
      "Student Name",
      "Initials",
      "Packet Version",
      "School Year",
      "Current Date",
      "Case Manager",
    ]);
  });
});
