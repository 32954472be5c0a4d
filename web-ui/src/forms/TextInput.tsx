import type { ClipboardEvent, ComponentPropsWithRef } from "react";
import { useFieldTies } from "./fieldTies";
import { inputClassName } from "./inputClasses";
import { useLengthLimit, type CodePointLimit } from "./useLengthLimit";

const PLAIN_FLAVOUR = "text/plain";

export interface TextInputProps extends ComponentPropsWithRef<"input"> {
  /** In place of `maxLength`, for a field that cuts its value to the backend's count itself. */
  codePointLimit?: CodePointLimit;
}

export function TextInput({
  className,
  type = "text",
  onPaste,
  codePointLimit,
  ...rest
}: TextInputProps) {
  const limit = useLengthLimit(rest.maxLength, rest.value, codePointLimit);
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
