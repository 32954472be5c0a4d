import type { ClipboardEvent, TextareaHTMLAttributes } from "react";
import { htmlToListText, normalizeLineBreaks } from "./htmlToListText";
import { useFieldTies } from "./fieldTies";
import { inputClassName } from "./inputClasses";
import { hasWordProcessorBullets, pastedTextToHtml } from "./pastedText";
import { useLengthLimit } from "./useLengthLimit";
import { wordListMarkup } from "./wordListMarkup";

const HTML_FLAVOUR = "text/html";
const PLAIN_FLAVOUR = "text/plain";

function plainTextOf(clipboard: DataTransfer): string {
  const plain = clipboard.getData(PLAIN_FLAVOUR);
  if (plain) return plain;
  for (const type of Array.from(clipboard.types)) {
    if (type === PLAIN_FLAVOUR || type === HTML_FLAVOUR) continue;
    if (!type.toLowerCase().includes("text")) continue;
    const data = clipboard.getData(type);
    if (data) return data;
  }
  return "";
}

function textToInsert(clipboard: DataTransfer): string {
  const html = clipboard.getData(HTML_FLAVOUR);
  const plain = plainTextOf(clipboard);
  // A word processor's list is read as the rich-text editor reads it (the levels from its HTML,
  // else from the markers of its plain text), then written as bullet lines.
  const wordList =
    wordListMarkup(html) ?? (hasWordProcessorBullets(plain) ? pastedTextToHtml(plain) : null);
  if (wordList !== null) return htmlToListText(wordList);
  const converted = html ? htmlToListText(html) : "";
  return converted || plain;
}

// Inserts as typed input, so the text joins the undo history and the field's change handler runs.
function insertAsTyped(field: HTMLTextAreaElement, text: string): void {
  field.focus();
  // eslint-disable-next-line @typescript-eslint/no-deprecated -- insertText is still the one way into the undo history
  if (typeof document.execCommand === "function" && document.execCommand("insertText", false, text))
    return;
  field.setRangeText(text, field.selectionStart, field.selectionEnd, "end");
  field.dispatchEvent(
    new InputEvent("input", { bubbles: true, inputType: "insertFromPaste", data: text }),
  );
}

export function PlainTextArea({
  className,
  onPaste,
  ...rest
}: TextareaHTMLAttributes<HTMLTextAreaElement>) {
  const limit = useLengthLimit(rest.maxLength, rest.value);
  const ties = useFieldTies(rest.id, limit.describedBy);

  function handlePaste(event: ClipboardEvent<HTMLTextAreaElement>) {
    onPaste?.(event);
    if (event.defaultPrevented) return;
    const text = normalizeLineBreaks(textToInsert(event.clipboardData));
    if (!text) return;
    event.preventDefault();
    limit.notePaste(event.currentTarget, text);
    insertAsTyped(event.currentTarget, text);
  }

  return (
    <>
      <textarea
        className={inputClassName(`min-h-28 resize-y ${className ?? ""}`)}
        {...ties}
        onPaste={handlePaste}
        {...rest}
      />
      {limit.note}
    </>
  );
}
