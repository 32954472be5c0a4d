import { useLayoutEffect, useMemo, useRef, type ClipboardEvent } from "react";
import {
  applyFormatting,
  applyTableCommand,
  insertMarkupAtCaret,
  insertTable,
  insertTextAtCaret,
} from "./editingCommands";
import { dropUnkeptAttributes, reduceMarkup } from "./markupReduction";
import { isConvertiblePaste, pastedTextToHtml } from "../forms/pastedText";
import { renderedText } from "./renderedText";
import { wordListMarkup } from "../forms/wordListMarkup";
import { RichTextToolbar, type ToolbarAction } from "./RichTextToolbar";
import { paragraphsFromText } from "../forms/textMarkup";

export interface RichTextEditorProps {
  id: string;
  value: string;
  textFallback?: string;
  placeholder?: string;
  className?: string;
  onChange: (html: string, text: string) => void;
}

const PLAIN_FLAVOUR = "text/plain";
const HTML_FLAVOUR = "text/html";

// The markup to show: the value reduced to what the packet keeps, else the fallback text as
// paragraphs.
function shownMarkup(value: string, textFallback: string): string {
  if (value.trim() !== "") return reduceMarkup(value);
  if (textFallback.trim() !== "") return paragraphsFromText(textFallback);
  return "";
}

// Whether the area must take the markup to show. Every edit comes back as the new value, so the
// area is left alone while its markup already reads as that value: typing never resets it or
// moves the caret.
function needsReplacing(current: string, shown: string): boolean {
  const wanted = shown.trim();
  return current.trim() !== wanted && reduceMarkup(current).trim() !== wanted;
}

export function RichTextEditor({
  id,
  value,
  textFallback = "",
  placeholder = "",
  className = "",
  onChange,
}: RichTextEditorProps) {
  const area = useRef<HTMLDivElement>(null);
  const shown = useMemo(() => shownMarkup(value, textFallback), [value, textFallback]);

  useLayoutEffect(() => {
    const element = area.current;
    if (element && needsReplacing(element.innerHTML, shown)) element.innerHTML = shown;
  }, [shown]);

  function report() {
    const element = area.current;
    if (!element) return;
    dropUnkeptAttributes(element);
    onChange(element.innerHTML, renderedText(element));
  }

  function runAction(action: ToolbarAction) {
    const element = area.current;
    if (!element) return;
    if (action.kind === "format") {
      applyFormatting(element, action.command);
    } else if (action.kind === "insertTable") {
      insertTable(element);
    } else if (!applyTableCommand(element, action.command)) {
      return;
    }
    report();
  }

  function handlePaste(event: ClipboardEvent<HTMLDivElement>) {
    const element = area.current;
    if (!element) return;
    // Nothing from the clipboard enters unconverted or unreduced.
    event.preventDefault();
    const text = event.clipboardData.getData(PLAIN_FLAVOUR);
    const html = event.clipboardData.getData(HTML_FLAVOUR);
    // A word processor's list is read from its HTML, which holds the levels as they were.
    const wordList = wordListMarkup(html);
    if (wordList !== null) {
      insertMarkupAtCaret(element, wordList);
    } else if (isConvertiblePaste(text)) {
      insertMarkupAtCaret(element, pastedTextToHtml(text));
    } else {
      const reduced = reduceMarkup(html);
      if (reduced.trim() !== "") insertMarkupAtCaret(element, reduced);
      else if (text !== "") insertTextAtCaret(element, text);
      else return;
    }
    report();
  }

  return (
    <div
      className={`flex flex-col overflow-hidden rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface)] ${className}`}
    >
      <RichTextToolbar editorId={id} onAction={runAction} />
      <div
        ref={area}
        id={id}
        className="rich-text-input flex-1 p-3 text-sm text-[var(--theme-text)]"
        contentEditable
        suppressContentEditableWarning
        role="textbox"
        aria-multiline="true"
        aria-label={placeholder || undefined}
        data-placeholder={placeholder}
        onInput={report}
        onBlur={report}
        onPaste={handlePaste}
      />
    </div>
  );
}
