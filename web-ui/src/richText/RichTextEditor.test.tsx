import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { RichTextEditor } from "./RichTextEditor";
import { NEW_TABLE_HTML } from "./tableCommands";
import { WORD_LIST_HTML, WORD_LIST_MARKUP, WORD_LIST_PLAIN_TEXT } from "../test/wordListClipboard";

const TOOLBAR = [
  "B",
  "I",
  "U",
  "Bullets",
  "Numbers",
  "Insert Table",
  "Row Above",
  "Row Below",
  "Remove Row",
  "Column Left",
  "Column Right",
  "Remove Column",
  "Delete Table",
];

// The calling screen: every reported edit comes back as the new value; "Reset" changes the value
// from outside.
function Screen({
  initial,
  onReport,
}: {
  initial: string;
  onReport: (html: string, text: string) => void;
}) {
  const [html, setHtml] = useState(initial);
  return (
    <>
      <RichTextEditor
        id="notes"
        value={html}
        placeholder="Notes"
        onChange={(nextHtml, text) => {
          setHtml(nextHtml);
          onReport(nextHtml, text);
        }}
      />
      <button
        type="button"
        onClick={() => {
          setHtml("<p>Reset</p>");
        }}
      >
        Reset
      </button>
    </>
  );
}

function editingArea(): HTMLElement {
  return screen.getByRole("textbox", { name: "Notes" });
}

// As a click into the area does: the focus, then the caret.
function placeCaret(node: Node, offset: number): void {
  editingArea().focus();
  window.getSelection()?.collapse(node, offset);
}

function paste(target: HTMLElement, flavours: Record<string, string>): boolean {
  return fireEvent.paste(target, {
    clipboardData: {
      getData: (type: string) => flavours[type] ?? "",
      types: Object.keys(flavours),
    },
  });
}

// The web view's editing commands, where the test environment has none.
function stubDocumentCommands(): ReturnType<typeof vi.fn> {
  const command = vi.fn(() => true);
  Object.defineProperty(document, "execCommand", { value: command, configurable: true });
  return command;
}

afterEach(() => {
  Reflect.deleteProperty(document, "execCommand");
});

describe("RichTextEditor", () => {
  it("shows an editing area with its id, class, name and placeholder under the toolbar", () => {
    render(<RichTextEditor id="plan" value="" placeholder="Behavior plan" onChange={vi.fn()} />);
    const area = screen.getByRole("textbox", { name: "Behavior plan" });
    expect(area.id).toBe("plan");
    expect(area.classList.contains("rich-text-input")).toBe(true);
    expect(area.dataset.placeholder).toBe("Behavior plan");
    expect(area.textContent).toBe("");
    const toolbar = screen.getByRole("toolbar");
    expect(Array.from(toolbar.querySelectorAll("button"), (button) => button.textContent)).toEqual(
      TOOLBAR,
    );
  });

  it.each([
    [
      "the value, reduced",
      '<p onclick="x">Hi <a href="y">there</a><img src="z"></p>',
      "",
      "<p>Hi there</p>",
    ],
    [
      "the fallback as paragraphs",
      "",
      "Line one\nLine two\n\nLine three",
      "<p>Line one<br>Line two</p><p>Line three</p>",
    ],
    ["nothing", "", "", ""],
  ])("shows %s", (_name, value, textFallback, shown) => {
    render(<RichTextEditor id="a" value={value} textFallback={textFallback} onChange={vi.fn()} />);
    expect(document.getElementById("a")?.innerHTML).toBe(shown);
  });

  it("keeps the area while typing and takes a change from outside", () => {
    const onReport = vi.fn();
    render(<Screen initial="<p>Hello</p>" onReport={onReport} />);
    const area = editingArea();
    const paragraph = area.firstChild as HTMLElement;
    // Typing, with markup of the web view's own: an element that the packet would not keep
    // stays in the area (replacing the area would lose the caret), a style attribute is dropped.
    paragraph.innerHTML = 'Hello <font>big</font> <span style="color: red">world</span>';
    const typed = paragraph.firstChild;
    fireEvent.input(area);
    expect(onReport).toHaveBeenLastCalledWith(
      "<p>Hello <font>big</font> <span>world</span></p>",
      "Hello big world",
    );
    expect(area.firstChild).toBe(paragraph);
    expect(paragraph.firstChild).toBe(typed);

    fireEvent.click(screen.getByRole("button", { name: "Reset" }));
    expect(area.innerHTML).toBe("<p>Reset</p>");
  });

  it("runs the formatting commands on the focused area without taking the selection", () => {
    const command = stubDocumentCommands();
    const onReport = vi.fn();
    render(<Screen initial="<p>Hello</p>" onReport={onReport} />);
    const area = editingArea();
    const commands = [
      ["Bold", "bold"],
      ["Italic", "italic"],
      ["Underline", "underline"],
      ["Bullets", "insertUnorderedList"],
      ["Numbers", "insertOrderedList"],
    ];
    for (const [label, name] of commands) {
      const button = screen.getByRole("button", { name: label });
      // A pressed button does not take the focus (the default action is prevented).
      expect(fireEvent.mouseDown(button)).toBe(false);
      fireEvent.click(button);
      expect(command).toHaveBeenLastCalledWith(name, false, undefined);
      expect(document.activeElement).toBe(area);
    }
    expect(onReport).toHaveBeenCalledTimes(commands.length);
  });

  it("inserts a table at the caret and runs the table commands on it", () => {
    const onReport = vi.fn();
    render(<Screen initial="<p>Start</p>" onReport={onReport} />);
    const area = editingArea();
    placeCaret(area, 1);
    fireEvent.click(screen.getByRole("button", { name: "Insert Table" }));
    expect(area.innerHTML).toBe(`<p>Start</p>${NEW_TABLE_HTML}`);
    expect(onReport).toHaveBeenLastCalledWith(
      area.innerHTML,
      "Start\n\nCriteria\tNotes\tRating\n\t\t\n\t\t\n\t\t",
    );

    // Text typed into a cell is reported at once, with the cells' texts.
    const cell = area.querySelector("td") as HTMLElement;
    cell.textContent = "Reads aloud";
    fireEvent.input(area);
    expect(onReport.mock.lastCall?.[1]).toContain("Criteria\tNotes\tRating\nReads aloud\t\t");

    placeCaret(cell.firstChild as Node, 2);
    fireEvent.click(screen.getByRole("button", { name: "Remove Column" }));
    expect(area.querySelectorAll("tr")[0]?.textContent).toBe("NotesRating");
    fireEvent.click(screen.getByRole("button", { name: "Delete Table" }));
    expect(area.innerHTML).toBe("<p>Start</p><p><br></p>");
    expect(onReport).toHaveBeenLastCalledWith("<p>Start</p><p><br></p>", "Start");

    // With no cell at the caret a table command reports nothing.
    onReport.mockClear();
    placeCaret(area.firstChild as Node, 0);
    fireEvent.click(screen.getByRole("button", { name: "Row Below" }));
    expect(onReport).not.toHaveBeenCalled();
  });

  it("refuses to remove a table's only row or only column, and reports nothing", () => {
    const onReport = vi.fn();
    const table = "<table><tbody><tr><td>only</td></tr></tbody></table>";
    render(<Screen initial={table} onReport={onReport} />);
    const area = editingArea();
    placeCaret(area.querySelector("td")?.firstChild as Node, 1);
    fireEvent.click(screen.getByRole("button", { name: "Remove Row" }));
    fireEvent.click(screen.getByRole("button", { name: "Remove Column" }));
    expect(area.innerHTML).toBe(table);
    expect(onReport).not.toHaveBeenCalled();
  });

  it.each([
    [
      "multi-line text becomes lists at the caret",
      {
        "text/plain": "Accommodations:\n• Extended time\n◦ On tests",
        "text/html": "<b>ignored</b>",
      },
      "<p>Before</p><p>Accommodations:</p><ul><li>Extended time<ul><li>On tests</li></ul></li></ul>",
      "Before\n\nAccommodations:\n\nExtended time\nOn tests",
    ],
    [
      "a word processor's list is read from its HTML flavour, its drawn bullets dropped",
      { "text/plain": WORD_LIST_PLAIN_TEXT, "text/html": WORD_LIST_HTML },
      `<p>Before</p>${WORD_LIST_MARKUP}`,
      "Before\n\nExtended time\nOn tests and quizzes\nPreferential seating",
    ],
    [
      "a word processor's plain text alone gives the same list",
      { "text/plain": WORD_LIST_PLAIN_TEXT },
      `<p>Before</p>${WORD_LIST_MARKUP}`,
      "Before\n\nExtended time\nOn tests and quizzes\nPreferential seating",
    ],
    [
      "a single dash line is pasted unchanged",
      { "text/plain": "- one item" },
      "<p>Before</p>- one item",
      "Before\n\n- one item",
    ],
    [
      "other markup is reduced",
      {
        "text/plain": "Bold words",
        "text/html": '<meta charset="utf-8"><b style="x" onclick="y">Bold</b> <img src="z">words',
      },
      "<p>Before</p><b>Bold</b> words",
      "Before\n\nBold words",
    ],
  ])("paste: %s", (_name, flavours, html, text) => {
    const onReport = vi.fn();
    render(<Screen initial="<p>Before</p>" onReport={onReport} />);
    const area = editingArea();
    placeCaret(area, 1);
    act(() => {
      expect(paste(area, flavours)).toBe(false);
    });
    expect(area.innerHTML).toBe(html);
    expect(onReport).toHaveBeenLastCalledWith(html, text);
  });

  it("reports the area when it loses the focus", () => {
    const onReport = vi.fn();
    render(<Screen initial="<p>Kept</p>" onReport={onReport} />);
    fireEvent.blur(editingArea());
    expect(onReport).toHaveBeenCalledWith("<p>Kept</p>", "Kept");
  });
});
