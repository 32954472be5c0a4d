import { useId } from "react";

export interface SettingsCheckboxProps {
  label: string;
  hint?: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

// A check box with its label and, as its description, an explaining line under it.
export function SettingsCheckbox({ label, hint, checked, onChange }: SettingsCheckboxProps) {
  const id = useId();
  const hintId = useId();
  return (
    <div className="flex items-start gap-3 text-sm">
      <input
        id={id}
        type="checkbox"
        checked={checked}
        aria-describedby={hint ? hintId : undefined}
        onChange={(event) => {
          onChange(event.target.checked);
        }}
        className="mt-0.5 size-4 shrink-0 accent-[var(--theme-primary)]"
      />
      <div>
        <label htmlFor={id} className="cursor-pointer font-semibold">
          {label}
        </label>
        {hint && (
          <p id={hintId} className="mt-0.5 text-[var(--theme-text-muted)]">
            {hint}
          </p>
        )}
      </div>
    </div>
  );
}
