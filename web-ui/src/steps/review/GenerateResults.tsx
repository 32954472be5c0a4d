import { useState, type ReactNode } from "react";
import { ApiClient } from "../../api";
import { Button } from "../../components/Button";
import { useScrollIntoViewOn } from "../../components/useScrollIntoViewOn";
import type { CopiedExport } from "./packetExport";
import { ResultLine } from "./ReviewCards";

export const OPEN_EXPORT_ID = "review-open-export";

/** Where an export was saved: the copy the user chose, else the backend's own file. */
export function savedPath(latest: CopiedExport): string {
  return latest.copiedTo || latest.exported.absolute_path;
}

/** The preview of the packet, its top brought into view when a new one is shown. */
export function PreviewFrame({ url }: { url: string }) {
  const frame = useScrollIntoViewOn<HTMLIFrameElement>(url);
  if (!url) return null;
  return (
    <iframe
      ref={frame}
      title="Packet PDF preview"
      src={url}
      className="h-96 w-full rounded-xl border border-[var(--theme-border)] bg-white"
    />
  );
}

/**
 * The latest export with its Open and Download, brought into view when an export lands (it sits
 * below the preview, often under the fold), and said once in a polite status. The status stays in
 * the page so that it is heard when it fills; each export's sentence is a new paragraph, since
 * WebKitGTK tells assistive technology of an element added, never of a text changed.
 */
export function LatestExportBox({
  latest,
  openLabel,
  opening,
  onOpen,
  children,
}: {
  latest: CopiedExport | null;
  openLabel: string;
  opening: boolean;
  onOpen: () => void;
  /** The error of Open, shown in the box. */
  children: ReactNode;
}) {
  const box = useScrollIntoViewOn<HTMLDivElement>(latest);
  // Each export counts, even one saved to the same place as the one before.
  const [said, setSaid] = useState({ of: latest, count: 0 });
  if (said.of !== latest) setSaid({ of: latest, count: said.count + 1 });
  return (
    <>
      <div role="status" className="sr-only">
        {latest && <p key={said.count}>{`Exported to ${savedPath(latest)}`}</p>}
      </div>
      {latest && (
        <div
          ref={box}
          className="flex flex-col gap-3 rounded-xl border border-[var(--theme-border)] bg-[var(--theme-surface-muted)] p-4"
        >
          <dl>
            <ResultLine label="Latest export" value={savedPath(latest)} />
          </dl>
          <div className="flex flex-wrap items-center gap-3">
            <Button id={OPEN_EXPORT_ID} variant="secondary" disabled={opening} onClick={onOpen}>
              {opening ? "Opening..." : openLabel}
            </Button>
            <a
              className="text-sm font-semibold text-[var(--theme-primary)] underline"
              href={ApiClient.downloadUrl(latest.exported)}
              download={latest.exported.filename}
            >
              Download
            </a>
          </div>
          {children}
        </div>
      )}
    </>
  );
}
