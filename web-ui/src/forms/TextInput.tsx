import type { InputHTMLAttributes } from "react";
import { inputClassName } from "./inputClasses";

export function TextInput({
  className,
  type = "text",
  ...rest
}: InputHTMLAttributes<HTMLInputElement>) {
  return <input type={type} className={inputClassName(className)} {...rest} />;
}
