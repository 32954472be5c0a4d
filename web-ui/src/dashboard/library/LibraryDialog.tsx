import type { ReactNode } from "react";
import { ModalDialog, type ModalDialogWidth } from "../../components/ModalDialog";
import { NoticeBox } from "../../components/NoticeBox";

export interface LibraryDialogProps {
  title: ReactNode;
  eyebrow?: ReactNode;
  description?: ReactNode;
  /** Buttons at the right of the header, such as "Close". */
  headerActions?: ReactNode;
  footer?: ReactNode;
  /** The dialog's own close or cancel, which Escape runs too. */
  onClose: () => void;
  /** The failure of the last library action, repeated here because the page's line is covered. */
  failure?: string;
  width?: ModalDialogWidth;
  children?: ReactNode;
}

// A dialog of the library, with the library's failure line at the top of its body.
export function LibraryDialog({ failure = "", children, ...frame }: LibraryDialogProps) {
  return (
    <ModalDialog {...frame}>
      <NoticeBox tone="error" text={failure} />
      {children}
    </ModalDialog>
  );
}
