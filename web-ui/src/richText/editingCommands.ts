import { escapeText } from "../forms/textMarkup";
import { caretCell, NEW_TABLE_HTML, runTableCommand, type TableCommand } from "./tableCommands";

// The web view's own formatting commands; their markup stays within what the packet keeps.
export type FormattingCommand =
  "bold" | "italic" | "underline" | "insertUnorderedList" | "insertOrderedList";

function runDocumentCommand(command: string, value?: string): boolean {
  if (!("execCommand" in document)) return false;
  // eslint-disable-next-line @typescript-eslint/no-deprecated -- the editing commands have no successor that keeps the undo history
  return document.execCommand(command, false, value);
}

// Inserts by hand where the platform lacks the insertion command: at the selection when it lies
// in the area, else at the area's end, with the caret after the inserted content.
function insertByHand(area: HTMLElement, html: string): void {
  const selection = window.getSelection();
  const range =
    selection &&
    selection.rangeCount > 0 &&
    area.contains(selection.getRangeAt(0).commonAncestorContainer)
      ? selection.getRangeAt(0)
      : null;
  const fragment = document.createRange().createContextualFragment(html);
  const last = fragment.lastChild;
  if (range) {
    range.deleteContents();
    range.insertNode(fragment);
  } else {
    area.appendChild(fragment);
  }
  if (selection && last) {
    const after = document.createRange();
    after.setStartAfter(last);
    after.collapse(true);
    selection.removeAllRanges();
    selection.addRange(after);
  }
}

// Inserts markup at the caret through the platform's command, so that it joins the undo history.
export function insertMarkupAtCaret(area: HTMLElement, html: string): void {
  if (!runDocumentCommand("insertHTML", html)) insertByHand(area, html);
}

export function insertTextAtCaret(area: HTMLElement, text: string): void {
  if (!runDocumentCommand("insertText", text)) insertByHand(area, escapeText(text));
}

export function applyFormatting(area: HTMLElement, command: FormattingCommand): void {
  area.focus();
  runDocumentCommand(command);
}

export function insertTable(area: HTMLElement): void {
  area.focus();
  insertMarkupAtCaret(area, NEW_TABLE_HTML);
}

// Runs a table command on the caret's cell without moving the selection; answers whether it
// acted.
export function applyTableCommand(area: HTMLElement, command: TableCommand): boolean {
  const target = caretCell(area, window.getSelection());
  return target !== null && runTableCommand(target, command);
}
