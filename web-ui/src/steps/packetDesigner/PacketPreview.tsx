import type { ReactNode } from "react";
import type { PacketPageDraft, ProjectDetail } from "../../api";
import { CUSTOM_PAGE_TYPE } from "../../catalogue/packetPages";
import {
  AccommodationsCard,
  AtAGlanceCard,
  BehaviorCard,
  CoverCard,
  CustomPageCard,
  DataCollectionCard,
  GoalSummaryCard,
  ObservationsCard,
  ServicesCard,
  SignatureCard,
  dataCollectionItems,
} from "./previewCards";

/** The cards of one previewed page; pages this preview does not know give none. */
function cardsOf(
  page: PacketPageDraft,
  project: ProjectDetail,
  fullTitle: string,
  servicesPreviewed: boolean,
): ReactNode {
  if (page.page_type === CUSTOM_PAGE_TYPE) return <CustomPageCard page={page} />;
  switch (page.id) {
    case "cover":
      return <CoverCard project={project} fullTitle={fullTitle} />;
    case "at_a_glance":
      return <AtAGlanceCard project={project} />;
    case "accommodations":
      return <AccommodationsCard project={project} />;
    case "accommodations_signature":
      return <SignatureCard project={project} />;
    case "behavior":
      return <BehaviorCard project={project} />;
    case "goal_summary":
      return <GoalSummaryCard project={project} withContacts={!servicesPreviewed} />;
    case "services":
      return <ServicesCard project={project} />;
    case "data_collection":
      // The data-collection cards travel together at this page's place.
      return dataCollectionItems(project).map(({ sheet, goal }) => (
        <DataCollectionCard
          key={`${sheet.id}-${goal.id}`}
          project={project}
          sheet={sheet}
          goal={goal}
        />
      ));
    case "observations":
      return <ObservationsCard project={project} />;
    default:
      return null;
  }
}

/** The included pages as staff will meet them, built from the saved project in the draft's order. */
export function PacketPreview({
  pages,
  project,
  fullTitle,
}: {
  pages: PacketPageDraft[];
  project: ProjectDetail;
  fullTitle: string;
}) {
  const servicesPreviewed = pages.some((page) => page.id === "services");
  return (
    <section aria-label="Packet preview" className="grid min-w-0 gap-4">
      {pages.length === 0 ? (
        <p className="rounded-2xl border border-dashed border-[var(--theme-border)] p-6 text-sm text-[var(--theme-text-muted)]">
          No pages are included in this packet version.
        </p>
      ) : (
        pages.map((page) => (
          <div key={page.id} className="grid gap-4">
            {cardsOf(page, project, fullTitle, servicesPreviewed)}
          </div>
        ))
      )}
    </section>
  );
}
