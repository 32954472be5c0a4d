import type { StudentSetupDraft } from "../../api";
import { Button } from "../../components/Button";
import { ModalDialog } from "../../components/ModalDialog";
import { AccommodationsEditor } from "./AccommodationsEditor";
import { BehaviorPlanEditor } from "./BehaviorPlanEditor";
import type { DraftUpdate } from "./draftUpdate";
import { ProvidersEditor } from "./ProvidersEditor";

export type SupportDialogKind = "accommodations" | "behavior_plan" | "related_services";

const TITLES: Record<SupportDialogKind, string> = {
  accommodations: "Accommodations/Modifications",
  behavior_plan: "Behavior Plan",
  related_services: "Related Service Providers",
};

export function SupportDialog({
  kind,
  draft,
  onDraftChange,
  onClose,
  onSaveAndClose,
}: {
  kind: SupportDialogKind;
  draft: StudentSetupDraft;
  onDraftChange: DraftUpdate;
  onClose: () => void;
  onSaveAndClose: () => void;
}) {
  const Editor =
    kind === "accommodations"
      ? AccommodationsEditor
      : kind === "behavior_plan"
        ? BehaviorPlanEditor
        : ProvidersEditor;
  return (
    <ModalDialog
      eyebrow="Student Setup"
      title={TITLES[kind]}
      description="This content appears on its matching packet page."
      width="large"
      onClose={onClose}
      headerActions={
        <Button variant="outline" onClick={onClose}>
          Close
        </Button>
      }
      footer={
        <>
          <Button variant="outline" onClick={onClose}>
            Done
          </Button>
          <Button onClick={onSaveAndClose}>Save &amp; Close</Button>
        </>
      }
    >
      <Editor draft={draft} onDraftChange={onDraftChange} />
    </ModalDialog>
  );
}
