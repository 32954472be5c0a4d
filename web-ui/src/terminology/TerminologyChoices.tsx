import { TERMINOLOGY_OPTIONS, type TerminologyKey } from "./terminologyOptions";

export interface TerminologyChoicesProps {
  /** The radio group's name, unique on the page. */
  name: string;
  legend: string;
  /** The legend is read by screen readers only, where a dialog's title already asks. */
  legendHidden?: boolean;
  chosen: TerminologyKey | null;
  onChoose: (key: TerminologyKey) => void;
}

/** The district's abbreviation as one radio card per option. */
export function TerminologyChoices({
  name,
  legend,
  legendHidden = false,
  chosen,
  onChoose,
}: TerminologyChoicesProps) {
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className={legendHidden ? "sr-only" : "mb-2 text-sm font-semibold"}>{legend}</legend>
      {TERMINOLOGY_OPTIONS.map((option) => (
        <label
          key={option.key}
          className={
            "flex cursor-pointer items-center gap-3 rounded-xl border px-4 py-3 text-sm " +
            "focus-within:outline-2 focus-within:outline-offset-2 focus-within:outline-[var(--theme-accent)] " +
            (chosen === option.key
              ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
              : "border-[var(--theme-border)] hover:bg-[var(--theme-surface-muted)]")
          }
        >
          <input
            type="radio"
            name={name}
            value={option.key}
            checked={chosen === option.key}
            onChange={() => {
              onChoose(option.key);
            }}
            className="size-4 accent-[var(--theme-primary)]"
          />
          <span>
            <strong>{option.acronym}</strong> - {option.fullTitle}
          </span>
        </label>
      ))}
    </fieldset>
  );
}
