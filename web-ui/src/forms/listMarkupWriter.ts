import { escapeText } from "./textMarkup";

export type ListKind = "ul" | "ol";

/** One item of a pasted list: its kind, its depth from 0 and its plain text. */
export interface ListItemLine {
  kind: ListKind;
  level: number;
  text: string;
}

export const MAX_LIST_DEPTH = 4;

interface OpenList {
  kind: ListKind;
  itemOpen: boolean;
}

// Writes the markup of pasted lists and paragraphs while keeping the stack of open lists, the
// outermost first.
export class ListMarkupWriter {
  private html = "";
  private readonly open: OpenList[] = [];

  get hasOpenList(): boolean {
    return this.open.length > 0;
  }

  private closeInnermost(): void {
    const list = this.open.pop();
    if (!list) return;
    if (list.itemOpen) this.html += "</li>";
    this.html += `</${list.kind}>`;
  }

  private openList(kind: ListKind): void {
    this.html += `<${kind}>`;
    this.open.push({ kind, itemOpen: false });
  }

  item({ kind, level, text }: ListItemLine): void {
    while (this.open.length > level + 1) this.closeInnermost();
    while (this.open.length < level + 1) this.openList(kind);
    if (this.open[level]?.kind !== kind) {
      this.closeInnermost();
      this.openList(kind);
    }
    const list = this.open[level];
    if (!list) return;
    if (list.itemOpen) this.html += "</li>";
    this.html += `<li>${escapeText(text)}`;
    list.itemOpen = true;
  }

  // Continues the innermost open item: a line that wrapped in the copied document.
  continueItem(text: string): void {
    this.html += ` ${escapeText(text)}`;
  }

  paragraph(text: string): void {
    this.closeAll();
    this.html += `<p>${escapeText(text)}</p>`;
  }

  closeAll(): void {
    while (this.hasOpenList) this.closeInnermost();
  }

  finish(): string {
    this.closeAll();
    return this.html;
  }
}
