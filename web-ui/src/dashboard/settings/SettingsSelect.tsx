import type { SelectHTMLAttributes } from "react";
import { inputClassName } from "../../forms/inputClasses";

export interface SettingsSelectProps extends Omit<
  SelectHTMLAttributes<HTMLSelectElement>,
  "onChange" | "value"
> {
  value: string;
  options: readonly { value: string; label: string }[];
  onValueChange: (value: string) => void;
}

// A choice list; a value that none of the options has is still offered (under its own text), so
// the list never shows another entry than the one stored.
export function SettingsSelect({
  value,
  options,
  onValueChange,
  className,
  ...rest
}: SettingsSelectProps) {
  const listed = options.some((option) => option.value === value);
  return (
    <select
      className={inputClassName(className)}
      value={value}
      onChange={(event) => {
        onValueChange(event.target.value);
      }}
      {...rest}
    >
      {!listed && <option value={value}>{value}</option>}
      {/* Unsaved rows may repeat a value until the backend makes them unique. */}
      {options.map((option, index) => (
        <option key={index} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
}
