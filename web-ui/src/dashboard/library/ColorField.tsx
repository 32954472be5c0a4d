import { useId } from "react";

export interface ColorFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** The picker's accessible name when it differs from the label. */
  pickerName?: string;
  disabled?: boolean;
}

// A colour picker with its hexadecimal value written beside it.
export function ColorField({
  label,
  value,
  onChange,
  pickerName,
  disabled = false,
}: ColorFieldProps) {
  const id = useId();
  return (
    <div className="flex items-center gap-2">
      <input
        id={id}
        type="color"
        value={value}
        disabled={disabled}
        aria-label={pickerName ?? label}
        onChange={(event) => {
          onChange(event.target.value);
        }}
        className="h-9 w-11 shrink-0 cursor-pointer rounded-lg border border-[var(--theme-border)] bg-[var(--theme-surface)] p-0.5 disabled:cursor-not-allowed disabled:opacity-60"
      />
      <label htmlFor={id} className="min-w-0 text-sm">
        <span className="block font-semibold">{label}</span>
        <span className="block font-mono text-xs text-[var(--theme-text-muted)]">{value}</span>
      </label>
    </div>
  );
}
