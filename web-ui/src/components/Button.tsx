import type { ComponentPropsWithRef } from "react";

export type ButtonVariant = "primary" | "secondary" | "outline" | "text" | "danger";

const VARIANT_CLASSES: Record<ButtonVariant, string> = {
  primary: "bg-[var(--theme-primary)] text-white hover:opacity-90",
  secondary: "bg-[var(--theme-accent)] text-white hover:opacity-90",
  outline:
    "border border-[var(--theme-border)] bg-[var(--theme-surface)] text-[var(--theme-text)] hover:bg-[var(--theme-surface-muted)]",
  text: "bg-transparent text-[var(--theme-primary)] hover:bg-[var(--theme-primary-soft)]",
  danger: "bg-red-50 text-red-800 hover:bg-red-100",
};

const BASE_CLASSES =
  // A label breaks between its words; inside one only when the word is wider than the whole line.
  "inline-flex min-h-10 items-center justify-center gap-2 rounded-xl px-4 py-2 text-sm font-semibold wrap-break-word transition " +
  "focus-visible:outline-2 focus-visible:outline-offset-3 focus-visible:outline-[var(--theme-accent)] " +
  "disabled:cursor-not-allowed disabled:opacity-45";

export interface ButtonProps extends ComponentPropsWithRef<"button"> {
  variant?: ButtonVariant;
}

export function Button({
  variant = "primary",
  type = "button",
  className = "",
  children,
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      className={`${BASE_CLASSES} ${VARIANT_CLASSES[variant]} ${className}`}
      {...rest}
    >
      {children}
    </button>
  );
}
