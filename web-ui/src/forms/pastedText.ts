import { normalizeLineBreaks } from "./htmlToListText";
import { ListMarkupWriter, MAX_LIST_DEPTH, type ListItemLine } from "./listMarkupWriter";

// Glyphs that mark a bulleted line, and the list level that each one stands for.
const GLYPH_LEVELS: Record<string, number> = { "●": 0, "•": 0, "○": 1, "◦": 1, "■": 2, "▪": 2 };
const BULLET_GLYPHS = Object.keys(GLYPH_LEVELS);
const DASH = "-";
const SPACES_PER_TAB = 4;
const SPACES_PER_LEVEL = 2;

// A word processor's plain text marks its bullets with the middle dot (level 1), "o" (level 2)
// and "§" (level 3), each followed by a tab; the two letters count only before a tab, so that
// words such as "o clock" stay text.
const WORD_PROCESSOR_LEVELS: Record<string, number> = { "·": 0, o: 1, "§": 2 };
const WORD_PROCESSOR_LINE = /^[ \t]*(?:(·)\s+|([o§])\t\s*)(.+)$/;

const BULLET_LINE = /^([ \t]*)([●○■•◦▪-])\s+(.+)$/;
const NUMBERED_LINE = /^([ \t]*)\d+[.)]\s+(.+)$/;
// A line of one to three digits alone: the page number of a copied document.
const PAGE_NUMBER_LINE = /^\d{1,3}$/;
const CAPITAL_START = /^[A-Z]/;

// Whether plain text holds a word processor's bullet lines (its marker and a tab before an item).
export function hasWordProcessorBullets(text: string): boolean {
  return normalizeLineBreaks(text)
    .split("\n")
    .some((line) => WORD_PROCESSOR_LINE.test(line.trimEnd()));
}

// Whether a paste of this plain text is turned into lists and paragraphs.
export function isConvertiblePaste(text: string): boolean {
  return (
    text !== "" && (/[\r\n]/.test(text) || BULLET_GLYPHS.some((glyph) => text.includes(glyph)))
  );
}

function levelOfIndentation(indentation: string): number {
  const width = indentation.replaceAll("\t", " ".repeat(SPACES_PER_TAB)).length;
  return Math.min(Math.floor(width / SPACES_PER_LEVEL), MAX_LIST_DEPTH - 1);
}

function listItemLine(line: string): ListItemLine | null {
  const trimmedEnd = line.trimEnd();
  const bullet = BULLET_LINE.exec(trimmedEnd);
  if (bullet) {
    const [, indentation = "", glyph = DASH, text = ""] = bullet;
    const level = glyph === DASH ? levelOfIndentation(indentation) : (GLYPH_LEVELS[glyph] ?? 0);
    return { kind: "ul", level, text: text.trim() };
  }
  const marked = WORD_PROCESSOR_LINE.exec(trimmedEnd);
  if (marked) {
    const [, dot, letter, text = ""] = marked;
    return {
      kind: "ul",
      level: WORD_PROCESSOR_LEVELS[dot ?? letter ?? ""] ?? 0,
      text: text.trim(),
    };
  }
  const numbered = NUMBERED_LINE.exec(trimmedEnd);
  if (numbered) {
    const [, indentation = "", text = ""] = numbered;
    return { kind: "ol", level: levelOfIndentation(indentation), text: text.trim() };
  }
  return null;
}

function isSkipped(line: string): boolean {
  const trimmed = line.trim();
  return trimmed === "" || PAGE_NUMBER_LINE.test(trimmed);
}

// Pasted plain text as lists and paragraphs: bullet and numbered lines become nested list items,
// page-number lines are dropped, headings and other lines become paragraphs.
export function pastedTextToHtml(text: string): string {
  // Blank and page-number lines give nothing, so the line after a line is the next one kept.
  const lines = normalizeLineBreaks(text)
    .split("\n")
    .filter((line) => !isSkipped(line));
  const writer = new ListMarkupWriter();
  lines.forEach((line, index) => {
    const item = listItemLine(line);
    if (item) {
      writer.item(item);
      return;
    }
    const trimmed = line.trim();
    const next = lines[index + 1];
    const isHeading =
      trimmed.endsWith(":") ||
      (next !== undefined && CAPITAL_START.test(trimmed) && listItemLine(next) !== null);
    if (writer.hasOpenList && !isHeading) writer.continueItem(trimmed);
    else writer.paragraph(trimmed);
  });
  return writer.finish();
}
