import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { PlainTextArea } from "./PlainTextArea";

function clipboard(flavours: Record<string, string>) {
  return {
    types: Object.keys(flavours),
    getData: (type: string) => flavours[type] ?? "",
  };
}

function ControlledArea({ onPaste }: { onPaste?: () => void }) {
  const [text, setText] = useState("Start: ");
  return (
    <PlainTextArea
      aria-label="Notes"
      value={text}
      onPaste={onPaste}
      onChange={(event) => {
        setText(event.target.value);
      }}
    />
  );
}

function paste(flavours: Record<string, string>) {
  const field = screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Notes" });
  field.setSelectionRange(field.value.length, field.value.length);
  const allowed = fireEvent.paste(field, { clipboardData: clipboard(flavours) });
  return { field, allowed };
}

describe("PlainTextArea paste", () => {
  it.each([
    [
      "an HTML list becomes bullet lines",
      { "text/plain": "ignored", "text/html": "<ul><li>One</li><li>Two</li></ul>" },
      "Start: \u2022 One\n\u2022 Two",
    ],
    ["plain text only, with CR LF", { "text/plain": "a\r\nb\rc" }, "Start: a\nb\nc"],
    ["another text flavour", { "text/uri-list": "", "text/rtf": "rich" }, "Start: rich"],
  ])("%s", (_case, flavours, expected) => {
    render(<ControlledArea />);
    const { field, allowed } = paste(flavours);
    expect(allowed).toBe(false);
    expect(field.value).toBe(expected);
  });

  it("lets the default paste go ahead without a text flavour", () => {
    render(<ControlledArea />);
    const { field, allowed } = paste({ Files: "" });
    expect(allowed).toBe(true);
    expect(field.value).toBe("Start: ");
  });

  it("stops when the caller's own handler cancelled the paste", () => {
    const own = vi.fn((event: { preventDefault: () => void }) => {
      event.preventDefault();
    });
    render(<ControlledArea onPaste={own as unknown as () => void} />);
    const { field } = paste({ "text/plain": "pasted" });
    expect(own).toHaveBeenCalledOnce();
    expect(field.value).toBe("Start: ");
  });
});
