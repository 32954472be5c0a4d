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

// A word processor's copy of a two-level list: each item a paragraph whose style names its level,
// the bullet drawn in an ignored span; the plain flavour marks items with "·" or "o" and a tab.
const WORD_ITEM = (level: number, marker: string, text: string) =>
  `<p class=MsoListParagraph style='mso-list:l0 level${level} lfo1'><![if !supportLists]>` +
  `<span style='mso-list:Ignore'>${marker}<span>&nbsp;&nbsp; </span></span><![endif]>${text}</p>`;
const WORD_HTML = `<html><body><!--StartFragment-->${
  WORD_ITEM(1, "·", "Extended time") +
  WORD_ITEM(2, "o", "On tests and quizzes") +
  WORD_ITEM(1, "·", "Preferential seating")
}<!--EndFragment--></body></html>`;
const WORD_PLAIN = "·\tExtended time\r\no\tOn tests and quizzes\r\n·\tPreferential seating\r\n";
const WORD_LINES =
  "Start: \u2022 Extended time\n  \u2022 On tests and quizzes\n\u2022 Preferential seating";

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
    [
      "a word processor's list, from its HTML",
      { "text/plain": WORD_PLAIN, "text/html": WORD_HTML },
      WORD_LINES,
    ],
    ["a word processor's list, from its plain text", { "text/plain": WORD_PLAIN }, WORD_LINES],
    [
      "a lone 'o' before a space stays text",
      { "text/plain": "o clock\r\n· tea" },
      "Start: o clock\n\u2022 tea",
    ],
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
