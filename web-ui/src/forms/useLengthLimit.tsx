import { useId, useState, type ReactNode } from "react";

// A field with a length limit says so once the teacher reaches it, and says when a paste did not
// fit whole, so that nothing is cut without a word.
export interface LengthLimit {
  /** The note's id for the field's aria-describedby, while the note shows. */
  describedBy: string | undefined;
  /** The sentence under the field at the limit; nothing below it. */
  note: ReactNode;
  /** Called before a paste goes in, with the text that will be inserted. */
  notePaste: (field: HTMLInputElement | HTMLTextAreaElement, inserted: string) => void;
}

export function limitSentence(maxLength: number, cut: boolean): string {
  const limit = `${String(maxLength)} characters`;
  return cut
    ? `Only the first ${limit} fit here; the rest of the pasted text was left out.`
    : `${String(maxLength)} of ${limit}: this field holds no more.`;
}

export function useLengthLimit(maxLength: number | undefined, value: unknown): LengthLimit {
  const id = useId();
  const [cut, setCut] = useState(false);
  const [shownValue, setShownValue] = useState(value);
  const length = typeof value === "string" ? value.length : 0;
  const atLimit = maxLength !== undefined && maxLength >= 0 && length >= maxLength;
  // A value that comes back below the limit ends what the last cut paste said.
  if (value !== shownValue) {
    setShownValue(value);
    if (!atLimit) setCut(false);
  }

  function notePaste(field: HTMLInputElement | HTMLTextAreaElement, inserted: string) {
    if (maxLength === undefined || maxLength < 0) return;
    const selected = (field.selectionEnd ?? 0) - (field.selectionStart ?? 0);
    const room = maxLength - (field.value.length - selected);
    if (inserted.length > room) setCut(true);
  }

  return {
    describedBy: atLimit ? id : undefined,
    note: atLimit ? (
      <p id={id} role="status" className="mt-1 text-xs text-[var(--theme-text-muted)]">
        {limitSentence(maxLength, cut)}
      </p>
    ) : null,
    notePaste,
  };
}
