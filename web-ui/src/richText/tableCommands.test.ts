import { afterEach, describe, expect, it } from "vitest";
import { applyTableCommand } from "./editingCommands";
import type { TableCommand } from "./tableCommands";

// Tables written compactly: rows split by "|", cells by ",", a leading "#" for a heading cell; an
// empty cell holds a line break, as new cells do.
function table(rows: string): string {
  const body = rows
    .split("|")
    .map(
      (row) =>
        "<tr>" +
        row
          .split(",")
          .map((cell) => {
            const tag = cell.startsWith("#") ? "th" : "td";
            const text = tag === "th" ? cell.slice(1) : cell;
            return `<${tag}>${text || "<br>"}</${tag}>`;
          })
          .join("") +
        "</tr>",
    )
    .join("");
  return `<table><tbody>${body}</tbody></table>`;
}

function editingArea(html: string): HTMLElement {
  const area = document.createElement("div");
  area.contentEditable = "true";
  area.innerHTML = html;
  document.body.appendChild(area);
  return area;
}

function placeCaretInText(root: HTMLElement, text: string): void {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.textContent === text) {
      window.getSelection()?.collapse(node, 1);
      return;
    }
  }
  throw new Error(`no text ${text}`);
}

afterEach(() => {
  document.body.innerHTML = "";
});

describe("table commands", () => {
  it.each<[string, TableCommand, string, string, string | null]>([
    [
      "a row above a data row",
      "rowAbove",
      table("#A,#B,#C|1,2,3"),
      "2",
      table("#A,#B,#C|,,|1,2,3"),
    ],
    ["a data row below a heading row", "rowBelow", table("#A,#B|1,2"), "A", table("#A,#B|,|1,2")],
    [
      "a new row has as many cells as the caret's row",
      "rowBelow",
      table("1,2,3|4"),
      "4",
      table("1,2,3|4|"),
    ],
    ["removing a row", "removeRow", table("#A|1|2"), "1", table("#A|2")],
    ["removing the only row is refused", "removeRow", table("1,2"), "1", null],
    [
      "a column left beside cell K, or the last cell of a shorter row",
      "columnLeft",
      table("#A,#B,#C|1,2"),
      "C",
      table("#A,#B,#,#C|1,,2"),
    ],
    [
      "a column right takes the neighbour's kind",
      "columnRight",
      table("#A,#B|1,2"),
      "1",
      table("#A,#,#B|1,,2"),
    ],
    [
      "removing a column removes cell K where a row has it",
      "removeColumn",
      table("#A,#B,#C|1,2|3"),
      "C",
      table("#A,#B|1,2|3"),
    ],
    ["removing the only column is refused", "removeColumn", table("#A|1|2"), "1", null],
    ["deleting the table", "deleteTable", "<p>x</p>" + table("1,2"), "2", "<p>x</p>"],
    ["no cell at the caret does nothing", "rowBelow", "<p>x</p>" + table("1"), "x", null],
  ])("%s", (_name, command, before, caretText, after) => {
    const area = editingArea(before);
    placeCaretInText(area, caretText);
    expect(applyTableCommand(area, command)).toBe(after !== null);
    expect(area.innerHTML).toBe(after ?? before);
  });

  it("leaves a table in another editor alone", () => {
    const here = editingArea("<p>here</p>");
    const other = editingArea(table("1,2"));
    placeCaretInText(other, "1");
    expect(applyTableCommand(here, "deleteTable")).toBe(false);
    expect(other.innerHTML).toBe(table("1,2"));
  });

  it("keeps the selection where it was", () => {
    const area = editingArea(table("1,2|3,4"));
    placeCaretInText(area, "3");
    const anchor = window.getSelection()?.anchorNode;
    applyTableCommand(area, "rowAbove");
    applyTableCommand(area, "columnRight");
    expect(window.getSelection()?.anchorNode).toBe(anchor);
    expect(window.getSelection()?.anchorOffset).toBe(1);
  });

  it.each<[TableCommand, string, string]>([
    ["removeRow", "4", "7"],
    ["removeColumn", "5", "6"],
  ])(
    "after %s the caret goes to the cell that took the removed one's place",
    (command, caret, taken) => {
      const area = editingArea(table("1,2,3|4,5,6|7,8,9"));
      placeCaretInText(area, caret);
      applyTableCommand(area, command);
      const anchor = window.getSelection()?.anchorNode;
      expect(anchor instanceof HTMLTableCellElement && anchor.textContent).toBe(taken);
    },
  );
});
