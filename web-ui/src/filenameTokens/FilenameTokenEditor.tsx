import { useEffect, useRef, type DragEvent } from "react";
import { FormField } from "../forms/FormField";
import { TextInput } from "../forms/TextInput";
import { FILENAME_TOKENS } from "./filenameTokens";

export interface FilenameTokenEditorProps {
  id: string;
  value: string;
  onChange: (value: string) => void;
  label?: string;
}

const PLAIN_TEXT = "text/plain";
const HINT = "Drag or click a token, then type spaces, hyphens, dates, or other words around it.";
const PLACEHOLDER = "<Student Name> - <Packet Type> - <School Year>";

const CHIP_CLASSES =
  "cursor-grab rounded-full border border-[var(--theme-border)] bg-[var(--theme-primary-soft)] px-3 py-1 " +
  "text-xs font-semibold text-[var(--theme-primary)] transition hover:border-[var(--theme-primary)] " +
  "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] active:cursor-grabbing";

/** The file-name template as a text box with token chips to click or drag into it. */
export function FilenameTokenEditor({
  id,
  value,
  onChange,
  label = "Filename format",
}: FilenameTokenEditorProps) {
  const box = useRef<HTMLInputElement>(null);
  const pendingFrame = useRef(0);

  useEffect(
    () => () => {
      cancelAnimationFrame(pendingFrame.current);
    },
    [],
  );

  // Tokens go where the box's selection is (not where a drop lands), replacing it.
  function insert(text: string) {
    const input = box.current;
    const start = input?.selectionStart ?? value.length;
    const end = input?.selectionEnd ?? start;
    const caret = start + text.length;
    onChange(value.slice(0, start) + text + value.slice(end));
    // The new value reaches the box on the next render, which moves its caret to the end.
    cancelAnimationFrame(pendingFrame.current);
    pendingFrame.current = requestAnimationFrame(() => {
      const current = box.current;
      if (!current) return;
      current.focus();
      current.setSelectionRange(caret, caret);
    });
  }

  function acceptPlainText(event: DragEvent<HTMLInputElement>) {
    if (!Array.from(event.dataTransfer.types).includes(PLAIN_TEXT)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  }

  return (
    <FormField label={label} htmlFor={id} hint={HINT}>
      <div className="flex flex-wrap gap-2" role="group" aria-label="Filename tokens">
        {FILENAME_TOKENS.map((token) => (
          <button
            key={token.text}
            type="button"
            draggable
            className={CHIP_CLASSES}
            title={`Insert ${token.text}`}
            onClick={() => {
              insert(token.text);
            }}
            onDragStart={(event) => {
              event.dataTransfer.setData(PLAIN_TEXT, token.text);
              event.dataTransfer.effectAllowed = "copy";
            }}
          >
            {token.label}
          </button>
        ))}
      </div>
      <TextInput
        ref={box}
        id={id}
        className="font-mono"
        placeholder={PLACEHOLDER}
        value={value}
        onChange={(event) => {
          onChange(event.target.value);
        }}
        onDragOver={acceptPlainText}
        onDrop={(event) => {
          // The box inserts dropped text itself, so the browser never drops anything of its own.
          event.preventDefault();
          const text = event.dataTransfer.getData(PLAIN_TEXT);
          if (text) insert(text);
        }}
      />
    </FormField>
  );
}
