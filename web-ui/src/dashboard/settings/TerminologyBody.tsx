import { TERMINOLOGY_OPTIONS, terminologyKey } from "../../terminology/terminologyOptions";
import type { SettingsBodyProps } from "./settingsBodyProps";

export function TerminologyBody({ settings, onChange }: SettingsBodyProps) {
  const checked = terminologyKey(settings.terminology_preference);
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className="mb-2 text-sm font-semibold">
        Which abbreviation does the district use?
      </legend>
      {TERMINOLOGY_OPTIONS.map((option) => (
        <label
          key={option.key}
          className={
            "flex cursor-pointer items-center gap-3 rounded-xl border px-4 py-3 text-sm " +
            "focus-within:outline-2 focus-within:outline-offset-2 focus-within:outline-[var(--theme-accent)] " +
            (checked === option.key
              ? "border-[var(--theme-primary)] bg-[var(--theme-primary-soft)]"
              : "border-[var(--theme-border)] hover:bg-[var(--theme-surface-muted)]")
          }
        >
          <input
            type="radio"
            name="settings-terminology"
            value={option.key}
            checked={checked === option.key}
            onChange={() => {
              onChange({ ...settings, terminology_preference: option.key });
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
