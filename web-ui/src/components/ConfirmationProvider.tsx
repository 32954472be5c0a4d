import { createContext, useCallback, useContext, useRef, useState, type ReactNode } from "react";
import { Button } from "./Button";
import { ModalDialog } from "./ModalDialog";

/** Asks a yes-or-no question; true for "OK", false for "Cancel" (or Escape). */
export type Confirm = (question: string) => Promise<boolean>;

const ConfirmationContext = createContext<Confirm | null>(null);

/** The confirmation of the nearest `ConfirmationProvider`. */
export function useConfirm(): Confirm {
  const confirm = useContext(ConfirmationContext);
  if (!confirm) throw new Error("useConfirm needs a ConfirmationProvider above it.");
  return confirm;
}

/**
 * Shows the questions asked through `useConfirm` in a modal dialog with "Cancel" and "OK", the
 * buttons of the environment's own confirmation box. A newer question answers an open one with
 * Cancel.
 */
export function ConfirmationProvider({ children }: { children: ReactNode }) {
  const [question, setQuestion] = useState<string | null>(null);
  const answerRef = useRef<((yes: boolean) => void) | null>(null);

  const confirm = useCallback<Confirm>(
    (asked) =>
      new Promise<boolean>((resolve) => {
        answerRef.current?.(false);
        answerRef.current = resolve;
        setQuestion(asked);
      }),
    [],
  );

  function answer(yes: boolean) {
    const resolve = answerRef.current;
    answerRef.current = null;
    setQuestion(null);
    resolve?.(yes);
  }

  return (
    <ConfirmationContext.Provider value={confirm}>
      {children}
      {question !== null && (
        <ModalDialog
          key={question}
          title={question}
          width="narrow"
          onClose={() => {
            answer(false);
          }}
          footer={
            <>
              <Button
                variant="outline"
                onClick={() => {
                  answer(false);
                }}
              >
                Cancel
              </Button>
              <Button
                data-autofocus
                onClick={() => {
                  answer(true);
                }}
              >
                OK
              </Button>
            </>
          }
        />
      )}
    </ConfirmationContext.Provider>
  );
}
