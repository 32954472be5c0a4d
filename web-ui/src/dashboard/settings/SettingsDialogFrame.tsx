import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { Button } from "../../components/Button";

export interface SettingsDialogFrameProps {
  title: string;
  // Wider for bodies with side-by-side columns.
  wide?: boolean;
  // "Close" and "Cancel" both close without saving; the edits stay in the working copy.
  onClose: () => void;
  onSave: () => void;
  saveDisabled?: boolean;
  children: ReactNode;
}

// Everything beside the dialog takes no clicks or focus while it is open; what was already inert
// (another layer's choice) is left as it was.
function useInertBackground(host: HTMLElement) {
  useEffect(() => {
    const others = Array.from(document.body.children).filter(
      (element) => element !== host && !element.hasAttribute("inert"),
    );
    for (const element of others) element.setAttribute("inert", "");
    return () => {
      for (const element of others) element.removeAttribute("inert");
    };
  }, [host]);
}

// The modal frame of every settings dialog. It closes only through its own buttons.
export function SettingsDialogFrame({
  title,
  wide = false,
  onClose,
  onSave,
  saveDisabled = false,
  children,
}: SettingsDialogFrameProps) {
  const titleId = useId();
  const closeRef = useRef<HTMLButtonElement>(null);
  const [host] = useState(() => document.createElement("div"));

  useEffect(() => {
    document.body.appendChild(host);
    return () => {
      host.remove();
    };
  }, [host]);
  useInertBackground(host);

  // Focus starts inside the dialog and goes back to where it was when the dialog closes.
  useEffect(() => {
    const before = document.activeElement;
    closeRef.current?.focus();
    return () => {
      if (before instanceof HTMLElement) before.focus();
    };
  }, []);

  return createPortal(
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-slate-950/60 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className={`flex max-h-full w-full flex-col rounded-2xl bg-[var(--theme-surface)] text-[var(--theme-text)] shadow-2xl ${
          wide ? "max-w-6xl" : "max-w-2xl"
        }`}
      >
        <div className="flex items-start justify-between gap-4 border-b border-[var(--theme-border)] px-6 py-4">
          <div>
            <h2 id={titleId} className="text-xl font-bold">
              {title}
            </h2>
            <p className="mt-1 text-sm text-[var(--theme-text-muted)]">
              These defaults are applied to new projects and packet generation.
            </p>
          </div>
          <Button ref={closeRef} variant="outline" onClick={onClose}>
            Close
          </Button>
        </div>
        <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-6 py-4">
          {children}
        </div>
        <div className="flex justify-end gap-2 border-t border-[var(--theme-border)] px-6 py-4">
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={saveDisabled} onClick={onSave}>
            Save Settings
          </Button>
        </div>
      </div>
    </div>,
    host,
  );
}
