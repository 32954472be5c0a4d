import { useEffect, useId, useRef, useState } from "react";
import { Button } from "../components/Button";
import { TERMINOLOGY_OPTIONS, type TerminologyKey } from "../terminology/terminologyOptions";
import { NoticeBox } from "../components/NoticeBox";

export interface FirstRunTerminologyDialogProps {
  saving: boolean;
  error: string;
  onContinue: (key: TerminologyKey) => void;
}

export function FirstRunTerminologyDialog({
  saving,
  error,
  onContinue,
}: FirstRunTerminologyDialogProps) {
  const [choice, setChoice] = useState<TerminologyKey | null>(null);
  const headingId = useId();
  const dialogRef = useRef<HTMLDivElement>(null);

  // Focus moves into the modal so that keyboard users start inside it.
  useEffect(() => {
    dialogRef.current?.querySelector<HTMLInputElement>("input")?.focus();
  }, []);

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-slate-950/60 p-4">
      <div
        ref={dialogRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        className="w-full max-w-lg rounded-2xl bg-[var(--theme-surface)] p-6 text-[var(--theme-text)] shadow-2xl"
      >
        <p className="text-xs font-bold tracking-widest text-[var(--theme-accent)] uppercase">
          Welcome to Vellora
        </p>
        <h2 id={headingId} className="mt-1 text-2xl font-bold">
          Which abbreviation does the district use?
        </h2>
        <p className="mt-2 text-sm text-[var(--theme-text-muted)]">
          Your choice changes the product name and terminology shown throughout the app and
          generated packets. You can change it later in Application Settings.
        </p>
        <fieldset className="mt-4 flex flex-col gap-2">
          <legend className="sr-only">District terminology</legend>
          {TERMINOLOGY_OPTIONS.map((option) => {
            const chosen = choice === option.key;
            return (
              <label
                key={option.key}
                className={
                  "flex cursor-pointer items-center gap-3 rounded-xl border px-4 py-3 text-sm " +
                  "focus-within:outline-2 focus-within:outline-offset-2 focus-within:outline-[var(--theme-accent)] " +
                  (chosen
                    ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
                    : "border-[var(--theme-border)] hover:bg-[var(--theme-surface-muted)]")
                }
              >
                <input
                  type="radio"
                  name="terminology"
                  value={option.key}
                  checked={chosen}
                  onChange={() => {
                    setChoice(option.key);
                  }}
                  className="size-4 accent-[var(--theme-primary)]"
                />
                <span>
                  <strong>{option.acronym}</strong> - {option.fullTitle}
                </span>
              </label>
            );
          })}
        </fieldset>
        <NoticeBox tone="error" text={error} className="mt-4" />
        <div className="mt-5 flex justify-end">
          <Button
            disabled={choice === null || saving}
            onClick={() => {
              if (choice) onContinue(choice);
            }}
          >
            {saving ? "Saving..." : "Continue"}
          </Button>
        </div>
      </div>
    </div>
  );
}
