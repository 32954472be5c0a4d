// The editor's table commands, on the cell that holds the selection's anchor.

const CELL_SELECTOR = "td, th";
const NEW_TABLE_HEADINGS = ["Criteria", "Notes", "Rating"];
const NEW_TABLE_EMPTY_ROWS = 3;
const EMPTY_CELL = "<td><br></td>";

// A heading row and empty rows, then an empty paragraph so that typing can go on below the table.
export const NEW_TABLE_HTML =
  "<table><tbody><tr>" +
  NEW_TABLE_HEADINGS.map((heading) => `<th>${heading}</th>`).join("") +
  "</tr>" +
  `<tr>${EMPTY_CELL.repeat(NEW_TABLE_HEADINGS.length)}</tr>`.repeat(NEW_TABLE_EMPTY_ROWS) +
  "</tbody></table><p><br></p>";

export type TableCommand =
  | "rowAbove"
  | "rowBelow"
  | "removeRow"
  | "columnLeft"
  | "columnRight"
  | "removeColumn"
  | "deleteTable";

export interface CaretCell {
  cell: HTMLTableCellElement;
  row: HTMLTableRowElement;
  table: HTMLTableElement;
}

// The cell of the selection's anchor, its row and its table, when they lie inside `area`.
export function caretCell(area: HTMLElement, selection: Selection | null): CaretCell | null {
  const anchor = selection?.anchorNode ?? null;
  if (!anchor || !area.contains(anchor)) return null;
  const start = anchor instanceof Element ? anchor : anchor.parentElement;
  const cell = start?.closest(CELL_SELECTOR);
  if (!(cell instanceof HTMLTableCellElement) || !area.contains(cell)) return null;
  const row = cell.parentElement;
  const table = cell.closest("table");
  if (!(row instanceof HTMLTableRowElement) || !table) return null;
  return { cell, row, table };
}

function emptyCell(like: "td" | "th"): HTMLTableCellElement {
  const cell = document.createElement(like);
  cell.appendChild(document.createElement("br"));
  return cell;
}

function cellKind(cell: HTMLTableCellElement | undefined): "td" | "th" {
  return cell?.localName === "th" ? "th" : "td";
}

function insertRow({ row }: CaretCell, before: boolean): void {
  const added = document.createElement("tr");
  for (let n = 0; n < row.cells.length; n++) added.appendChild(emptyCell("td"));
  row.parentNode?.insertBefore(added, before ? row : row.nextSibling);
}

function insertColumn({ cell, table }: CaretCell, before: boolean): void {
  const index = cell.cellIndex;
  for (const row of Array.from(table.rows)) {
    const neighbour = row.cells[index] ?? row.cells[row.cells.length - 1];
    const added = emptyCell(cellKind(neighbour));
    if (!neighbour) row.appendChild(added);
    else row.insertBefore(added, before ? neighbour : neighbour.nextSibling);
  }
}

// The caret's cell is gone: the caret goes to the start of the cell that took its place.
function moveCaretInto(cell: HTMLTableCellElement | null | undefined): void {
  if (cell) window.getSelection()?.collapse(cell, 0);
}

function removeRow({ cell, row, table }: CaretCell): boolean {
  const rows = Array.from(table.rows);
  if (rows.length <= 1) return false;
  const position = rows.indexOf(row);
  const neighbour = rows[position + 1] ?? rows[position - 1];
  row.remove();
  moveCaretInto(neighbour?.cells[cell.cellIndex] ?? neighbour?.cells[0]);
  return true;
}

function removeColumn({ cell, row, table }: CaretCell): boolean {
  const rows = Array.from(table.rows);
  if (!rows.some((candidate) => candidate.cells.length > 1)) return false;
  const index = cell.cellIndex;
  for (const each of rows) each.cells[index]?.remove();
  moveCaretInto(row.cells[index] ?? row.cells[index - 1]);
  return true;
}

// Runs `command` on the caret's cell; answers whether it acted (no cell, or a refusal, is not).
export function runTableCommand(target: CaretCell, command: TableCommand): boolean {
  switch (command) {
    case "rowAbove":
    case "rowBelow":
      insertRow(target, command === "rowAbove");
      return true;
    case "removeRow":
      return removeRow(target);
    case "columnLeft":
    case "columnRight":
      insertColumn(target, command === "columnLeft");
      return true;
    case "removeColumn":
      return removeColumn(target);
    case "deleteTable":
      target.table.remove();
      return true;
  }
}
