import type { ClipboardEvent, ComponentPropsWithRef } from "react";
import { useFieldTies } from "./fieldTies";
import { inputClassName } from "./inputClasses";
import { useLengthLimit } from "./useLengthLimit";

const PLAIN_FLAVOUR = "text/plain";

export function TextInput({
  className,
  type = "text",
  onPaste,
  ...rest
}: ComponentPropsWithRef<"input">) {
  const limit = useLengthLimit(rest.maxLength, rest.value);
  const ties = useFieldTies(rest.id, limit.describedBy);

  function handlePaste(event: ClipboardEvent<HTMLInputElement>) {
    limit.notePaste(event.currentTarget, event.clipboardData.getData(PLAIN_FLAVOUR));
    onPaste?.(event);
  }

  return (
    <>
      <input
        type={type}
        className={inputClassName(className)}
        {...ties}
        onPaste={handlePaste}
        {...rest}
      />
      {limit.note}
    </>
  );
}
