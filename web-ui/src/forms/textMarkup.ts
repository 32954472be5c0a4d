import { normalizeLineBreaks } from "./htmlToListText";

const ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };

// Plain text written as HTML text.
export function escapeText(text: string): string {
  return text.replace(/[&<>"]/g, (character) => ESCAPES[character] ?? character);
}

// Plain text shown as paragraphs: a blank line parts them, a single line break stays a break.
export function paragraphsFromText(text: string): string {
  return normalizeLineBreaks(text)
    .split(/\n{2,}/)
    .map((part) => `<p>${escapeText(part).replace(/\n/g, "<br>")}</p>`)
    .join("");
}
