import { useCallback, useEffect, useRef, useState } from "react";
import { ApiClient, type ExportOptions } from "../../api";
import { errorMessage } from "../../errors/errorMessage";

const PREVIEW_FAILED = "The PDF preview could not be created.";
const PDF_TYPE = "application/pdf";

export interface PacketPreview {
  /** The object URL of the PDF shown, empty when none. */
  url: string;
  previewing: boolean;
  /** Makes a new preview, cancelling one in flight; failures go to `onError`. */
  createPreview: (options: ExportOptions) => void;
}

/**
 * The PDF preview of a project. Each new preview cancels the one in flight and releases the
 * address of the one shown; closing the screen does both.
 */
export function usePacketPreview(
  projectId: string,
  onError: (message: string) => void,
): PacketPreview {
  const [url, setUrl] = useState("");
  const [previewing, setPreviewing] = useState(false);
  const inFlight = useRef<AbortController | null>(null);
  const shownUrl = useRef("");

  const release = useCallback(() => {
    if (shownUrl.current) URL.revokeObjectURL(shownUrl.current);
    shownUrl.current = "";
  }, []);

  useEffect(
    () => () => {
      inFlight.current?.abort();
      release();
    },
    [release],
  );

  const createPreview = useCallback(
    (options: ExportOptions) => {
      inFlight.current?.abort();
      const request = new AbortController();
      inFlight.current = request;
      setPreviewing(true);
      onError("");
      release();
      setUrl("");
      ApiClient.previewPacket(projectId, options, request.signal)
        .then((pdf) => {
          if (request.signal.aborted) return;
          // The web view shows a PDF in a frame only when the object is typed as one.
          const typed = pdf.type === PDF_TYPE ? pdf : new Blob([pdf], { type: PDF_TYPE });
          shownUrl.current = URL.createObjectURL(typed);
          setUrl(shownUrl.current);
        })
        .catch((failure: unknown) => {
          if (request.signal.aborted) return;
          onError(errorMessage(failure, PREVIEW_FAILED));
        })
        .finally(() => {
          if (inFlight.current !== request) return;
          inFlight.current = null;
          setPreviewing(false);
        });
    },
    [projectId, onError, release],
  );

  return { url, previewing, createPreview };
}
