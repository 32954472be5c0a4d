import type { ReactNode } from "react";
import { Button } from "../../components/Button";
import { ModalDialog } from "../../components/ModalDialog";

export interface SettingsDialogFrameProps {
  title: string;
  // Wider for bodies with side-by-side columns.
  wide?: boolean;
  // "Close", "Cancel" and Escape all close without saving; the edits stay in the working copy.
  onClose: () => void;
  onSave: () => void;
  saveDisabled?: boolean;
  children: ReactNode;
}

// The frame of every settings dialog: "Close" in the header, "Cancel" and "Save Settings" below.
export function SettingsDialogFrame({
  title,
  wide = false,
  onClose,
  onSave,
  saveDisabled = false,
  children,
}: SettingsDialogFrameProps) {
  return (
    <ModalDialog
      title={title}
      description="These defaults are applied to new projects and packet generation."
      width={wide ? "wide" : "medium"}
      onClose={onClose}
      headerActions={
        <Button variant="outline" onClick={onClose}>
          Close
        </Button>
      }
      footer={
        <>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={saveDisabled} onClick={onSave}>
            Save Settings
          </Button>
        </>
      }
    >
      {children}
    </ModalDialog>
  );
}
