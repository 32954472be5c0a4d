import { useState } from "react";
import { TextInput } from "../../forms/TextInput";
import { INITIALS_FIELD_CODE_POINTS, typedInitials } from "./automaticFields";

/**
 * The initials box: it holds what the backend takes, counted in code points as the backend counts,
 * and says what a change left out while the box still holds what was kept of that change.
 */
export function InitialsInput({
  id,
  value,
  onChange,
}: {
  id: string;
  value: string;
  /** Gets the text as typed; the draft keeps `typedInitials` of it. */
  onChange: (typed: string) => void;
}) {
  const [lastCut, setLastCut] = useState({ kept: "", leftOut: "" });
  const leftOut = lastCut.kept === value ? lastCut.leftOut : "";
  return (
    <TextInput
      id={id}
      value={value}
      codePointLimit={{ max: INITIALS_FIELD_CODE_POINTS, leftOut }}
      onChange={(event) => {
        const typed = typedInitials(event.target.value);
        setLastCut({ kept: typed.initials, leftOut: typed.leftOut });
        onChange(event.target.value);
      }}
    />
  );
}
