import type { ComponentPropsWithRef } from "react";
import { inputClassName } from "./inputClasses";

export function TextInput({ className, type = "text", ...rest }: ComponentPropsWithRef<"input">) {
  return <input type={type} className={inputClassName(className)} {...rest} />;
}
