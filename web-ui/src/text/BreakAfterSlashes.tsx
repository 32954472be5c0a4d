import { Fragment } from "react";

// The browser's line breaking takes "Accommodations/Modifications" for one word: a line too narrow
// for all of it would break inside one of its words. A break opportunity after each slash lets it
// wrap there; the text itself (what is copied and read aloud) is unchanged.
export function BreakAfterSlashes({ text }: { text: string }) {
  const parts = text.split("/");
  return parts.map((part, index) => (
    <Fragment key={index}>
      {part}
      {index < parts.length - 1 && (
        <>
          /<wbr />
        </>
      )}
    </Fragment>
  ));
}
