import type { StudentSetupDraft } from "../../api";
import { Button } from "../../components/Button";
import { SectionCard } from "../../forms/SectionCard";
import { SummaryBox } from "./SummaryBox";
import { filledAccommodations, filledBehaviorPlanSections } from "./studentSetupDraft";

export function SupportPagesCard({
  draft,
  onOpenAccommodations,
  onOpenBehaviorPlan,
}: {
  draft: StudentSetupDraft;
  onOpenAccommodations: () => void;
  onOpenBehaviorPlan: () => void;
}) {
  const accommodations = filledAccommodations(draft).length;
  const sections = filledBehaviorPlanSections(draft).length;
  const planText = draft.behavior_plan.trim();
  const planEntered = sections > 0 || planText !== "";

  let planSummary = "No behavior plan entered yet.";
  if (sections > 0) planSummary = `${sections} section(s) entered.`;
  else if (planText !== "") planSummary = planText;

  return (
    <SectionCard
      title="Packet support pages"
      description="Add staff-facing accommodations and behavior support content for the packet."
      actions={
        <>
          <Button variant="outline" onClick={onOpenAccommodations}>
            {accommodations > 0 ? "Edit Accommodations" : "Add Accommodations"}
          </Button>
          <Button variant="outline" onClick={onOpenBehaviorPlan}>
            {planEntered ? "Edit Behavior Plan" : "Add Behavior Plan"}
          </Button>
        </>
      }
    >
      <div className="grid gap-4 md:grid-cols-2">
        <SummaryBox title="Accommodations/Modifications">
          {accommodations > 0
            ? `${accommodations} content area(s) entered.`
            : "No accommodations entered yet."}
        </SummaryBox>
        <SummaryBox title="Behavior Plan">{planSummary}</SummaryBox>
      </div>
    </SectionCard>
  );
}
