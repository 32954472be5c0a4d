import type { ReactNode } from "react";

export interface FormFieldProps {
  label: ReactNode;
  htmlFor: string;
  hint?: ReactNode;
  error?: ReactNode;
  required?: boolean;
  children: ReactNode;
}

export function FormField({
  label,
  htmlFor,
  hint,
  error,
  required = false,
  children,
}: FormFieldProps) {
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={htmlFor} className="text-sm font-semibold text-[var(--theme-text)]">
        {label}
        {required && <span className="ml-0.5 text-[var(--theme-error)]">*</span>}
      </label>
      {hint && <p className="text-xs text-[var(--theme-text-muted)]">{hint}</p>}
      {children}
      {error && <p className="text-xs text-[var(--theme-error)]">{error}</p>}
    </div>
  );
}
