import { NoticeBox } from "../../components/NoticeBox";
import { useScrollIntoViewOn } from "../../components/useScrollIntoViewOn";

// The parts of the screen whose actions can fail; each failure shows beside its own part.
export type ErrorPlace =
  | "packetVersion"
  | "templateGallery"
  | "brandKit"
  | "exportOptions"
  | "generate"
  | "openExport"
  | "backup";

export interface PlacedError {
  place: ErrorPlace;
  text: string;
}

// The error of the last action, shown where that action was taken and brought into view, since
// the teacher's eyes are there and the screen may be scrolled far from its top.
export function ActionError({ error, place }: { error: PlacedError | null; place: ErrorPlace }) {
  const text = error?.place === place ? error.text : "";
  const box = useScrollIntoViewOn<HTMLDivElement>(text);
  if (!text) return null;
  return (
    <div ref={box}>
      <NoticeBox tone="error" text={text} />
    </div>
  );
}
