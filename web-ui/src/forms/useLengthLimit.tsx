import { useId, useState, type ReactNode } from "react";
import { codePointCount } from "../text/codePoints";
import { graphemes } from "../text/graphemes";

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

/**
 * A limit counted in code points, as the backend counts, for a field that cuts what it is given
 * itself: the native `maxLength` counts UTF-16 units, so it would stop an emoji that fits and
 * could split one.
 */
export interface CodePointLimit {
  max: number;
  /** What the field's last change left out because it did not fit; empty when all of it fit. */
  leftOut: string;
}

/** Left-out text longer than this many characters is not repeated in the note. */
const LONGEST_LEFT_OUT_SHOWN = 4;
const SEVERAL_CODE_POINTS =
  "Some characters, such as emoji and letters with added accents, count as more than one.";

export function limitSentence(maxLength: number, cut: boolean): string {
  const limit = `${String(maxLength)} characters`;
  return cut
    ? `Only the first ${limit} fit here; the rest of the pasted text was left out.`
    : `${String(maxLength)} of ${limit}: this field holds no more.`;
}

/** The note of a code-point limit, counting as the limit counts; empty below the limit. */
export function codePointLimitSentence(value: string, limit: CodePointLimit): string {
  const used = codePointCount(value);
  let sentence: string;
  if (limit.leftOut !== "") {
    const leftOut =
      graphemes(limit.leftOut).length > LONGEST_LEFT_OUT_SHOWN
        ? "the rest of the text"
        : `"${limit.leftOut}"`;
    sentence = `${String(used)} of ${String(limit.max)} characters used: ${leftOut} did not fit and was left out.`;
  } else if (used >= limit.max) {
    sentence = limitSentence(limit.max, false);
  } else {
    return "";
  }
  const several = graphemes(value + limit.leftOut).some(
    (character) => codePointCount(character) > 1,
  );
  return several ? `${sentence} ${SEVERAL_CODE_POINTS}` : sentence;
}

export function useLengthLimit(
  maxLength: number | undefined,
  value: unknown,
  codePointLimit?: CodePointLimit,
): LengthLimit {
  const id = useId();
  const [cut, setCut] = useState(false);
  const [shownValue, setShownValue] = useState(value);
  const text = typeof value === "string" ? value : "";
  const atLimit = maxLength !== undefined && maxLength >= 0 && text.length >= maxLength;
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

  let sentence = "";
  if (codePointLimit) sentence = codePointLimitSentence(text, codePointLimit);
  else if (atLimit) sentence = limitSentence(maxLength, cut);

  return {
    describedBy: sentence ? id : undefined,
    note: sentence ? (
      <p id={id} role="status" className="mt-1 text-xs text-[var(--theme-text-muted)]">
        {sentence}
      </p>
    ) : null,
    notePaste,
  };
}
