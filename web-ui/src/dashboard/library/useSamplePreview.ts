import { useCallback, useEffect, useRef, useState } from "react";
import { ApiClient } from "../../api";
import type { PacketTemplateLibraryDraft } from "../../api";
import { errorMessage } from "../../errors/errorMessage";

const PREVIEW_FAILED = "Template preview could not be created.";

export interface SamplePreviewState {
  /** Object URL of the PDF last rendered; empty before the first render. */
  url: string;
  rendering: boolean;
  error: string;
  /** The shown document no longer matches the draft. */
  stale: boolean;
}

export interface SamplePreview extends SamplePreviewState {
  render: (draft: PacketTemplateLibraryDraft) => Promise<void>;
  markStale: () => void;
  clearError: () => void;
}

// The one sample-packet PDF that every preview panel of the library shows. Only the newest render
// may replace it, so an older answer that arrives late never hides a newer one.
export function useSamplePreview(): SamplePreview {
  const [url, setUrl] = useState("");
  const [rendering, setRendering] = useState(false);
  const [error, setError] = useState("");
  const [stale, setStale] = useState(true);
  const shownUrl = useRef("");
  const latestRender = useRef(0);

  useEffect(
    () => () => {
      if (shownUrl.current) URL.revokeObjectURL(shownUrl.current);
      shownUrl.current = "";
    },
    [],
  );

  const render = useCallback(async (draft: PacketTemplateLibraryDraft) => {
    const renderNumber = ++latestRender.current;
    setRendering(true);
    setError("");
    try {
      const pdf = await ApiClient.previewTemplate(draft);
      if (renderNumber !== latestRender.current) return;
      const next = URL.createObjectURL(pdf);
      if (shownUrl.current) URL.revokeObjectURL(shownUrl.current);
      shownUrl.current = next;
      setUrl(next);
      setStale(false);
    } catch (failure) {
      if (renderNumber === latestRender.current) setError(errorMessage(failure, PREVIEW_FAILED));
    } finally {
      if (renderNumber === latestRender.current) setRendering(false);
    }
  }, []);

  const markStale = useCallback(() => {
    setStale(true);
  }, []);
  const clearError = useCallback(() => {
    setError("");
  }, []);

  return { url, rendering, error, stale, render, markStale, clearError };
}
