import { useMemo, type ReactNode } from "react";
import { errorIdOf, FieldTiesContext, hintIdOf } from "./fieldTies";

export interface FormFieldProps {
  label: ReactNode;
  htmlFor: string;
  hint?: ReactNode;
  error?: ReactNode;
  required?: boolean;
  children: ReactNode;
}

// A label, its control and the lines about it. The control named by `htmlFor` is told (through
// `useFieldTies`) that it is required, holds an error, and is described by the hint and error.
export function FormField({
  label,
  htmlFor,
  hint,
  error,
  required = false,
  children,
}: FormFieldProps) {
  const hasHint = Boolean(hint);
  const hasError = Boolean(error);
  const ties = useMemo(
    () => ({
      controlId: htmlFor,
      required,
      invalid: hasError,
      describedBy:
        [hasHint ? hintIdOf(htmlFor) : "", hasError ? errorIdOf(htmlFor) : ""]
          .filter((id) => id !== "")
          .join(" ") || undefined,
    }),
    [htmlFor, required, hasHint, hasError],
  );
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={htmlFor} className="text-sm font-semibold text-[var(--theme-text)]">
        {label}
        {required && (
          <span aria-hidden="true" className="ml-0.5 text-[var(--theme-error)]">
            *
          </span>
        )}
      </label>
      {hint && (
        <p id={hintIdOf(htmlFor)} className="text-xs text-[var(--theme-text-muted)]">
          {hint}
        </p>
      )}
      <FieldTiesContext.Provider value={ties}>{children}</FieldTiesContext.Provider>
      {error && (
        <p id={errorIdOf(htmlFor)} className="text-xs text-[var(--theme-error)]">
          {error}
        </p>
      )}
    </div>
  );
}
