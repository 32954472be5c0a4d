import { useState } from "react";
import { ApiClient, type PacketPageDraft } from "../../api";
import { copyPacketPlan, packetPageTitle } from "../../catalogue/packetPages";
import { useOpeningDraft } from "../../autosave/useOpeningDraft";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { NoticeBox } from "../../components/NoticeBox";
import { StepFooter } from "../../components/StepFooter";
import { FormField } from "../../forms/FormField";
import { inputClassName } from "../../forms/inputClasses";
import { SectionCard } from "../../forms/SectionCard";
import type { StepScreenProps } from "../../navigation/stepScreenProps";
import { useAppSettings } from "../../settings/useAppSettings";
import { ScreenHeader } from "../../status/ScreenHeader";
import { useTerminology } from "../../terminology/TerminologyProvider";
import { PacketPageRow } from "./PacketPageRow";
import { PacketPreview } from "./PacketPreview";
import {
  designOnto,
  listedIndexes,
  movePage,
  moveToListedNeighbour,
  previewedPages,
  setPageEnabled,
  withPages,
} from "./pagePlan";
import { usePageDrag } from "./usePageDrag";

const SAVE_FAILED = "Packet builder could not be saved.";

export function PacketDesignerScreen({
  project,
  onProjectUpdate,
  onBack,
  onComplete,
}: StepScreenProps) {
  const { fullTitle } = useTerminology();
  const opening = useOpeningDraft(() => copyPacketPlan(project.packet_builder));
  const [plan, setPlan] = useState(opening);
  const [selectedVersionId, setSelectedVersionId] = useState(
    () => project.packet_versions[0]?.id ?? project.packet_builder[0]?.packet_version_id ?? "",
  );
  // Without settings the signature page just stays out of the list.
  const { settings } = useAppSettings();
  // The page that Up or Down moved last; the count makes each move's sentence a new element,
  // which assistive technology is told of even when the words are the same as before.
  const [lastMove, setLastMove] = useState<{ pageId: string; count: number } | null>(null);

  const autosave = useStepAutosave({
    project,
    draft: plan,
    storedDraft: (stored) => copyPacketPlan(stored.packet_builder),
    request: (draft, signal, { newest }) =>
      ApiClient.savePacketBuilder(project.id, designOnto(newest.packet_builder, draft), signal),
    failureSentence: SAVE_FAILED,
    onProjectUpdate,
  });

  const shown = plan.find((config) => config.packet_version_id === selectedVersionId) ?? plan[0];
  const pages = shown?.pages ?? [];
  const listed = listedIndexes(pages, project, settings);

  function changePages(change: (current: PacketPageDraft[]) => PacketPageDraft[]) {
    if (!shown) return;
    const versionId = shown.packet_version_id;
    setPlan((current) => {
      const config = current.find((entry) => entry.packet_version_id === versionId);
      if (!config) return current;
      const next = change(config.pages);
      return next === config.pages ? current : withPages(current, versionId, next);
    });
  }

  function moveListed(index: number, direction: -1 | 1) {
    const pageId = pages[index]?.id;
    changePages((current) =>
      moveToListedNeighbour(current, listedIndexes(current, project, settings), index, direction),
    );
    if (pageId !== undefined)
      setLastMove((previous) => ({ pageId, count: (previous?.count ?? 0) + 1 }));
  }

  const movedPage = lastMove ? pages.find((page) => page.id === lastMove.pageId) : undefined;
  const movedRow = movedPage ? listed.indexOf(pages.indexOf(movedPage)) : -1;
  const moveSentence =
    movedPage && movedRow >= 0
      ? `${packetPageTitle(movedPage)} moved to place ${movedRow + 1} of ${listed.length}`
      : "";

  const drag = usePageDrag((pageId, index) => {
    changePages((current) =>
      movePage(
        current,
        current.findIndex((page) => page.id === pageId),
        index,
      ),
    );
  });

  async function continueToReview() {
    if (await autosave.saveImmediately()) onComplete?.();
  }

  const studentName = project.student?.name;

  return (
    <div className="grid gap-6">
      <ScreenHeader
        eyebrow="Step 6 of 7"
        title={`Packet Designer${studentName ? ` - ${studentName}` : ""}`}
        description="Choose which pages belong in each packet version, order them, and reserve asset placement slots."
        status={autosave.status}
      />
      <NoticeBox tone="error" text={autosave.errorText} />
      <div className="grid grid-cols-1 items-start gap-6 lg:grid-cols-[23rem_minmax(0,1fr)]">
        <SectionCard
          title="Packet controls"
          description="Visibility and order autosave per packet version."
        >
          <div className="grid gap-4">
            <FormField label="Packet version" htmlFor="packet-version">
              <select
                id="packet-version"
                className={inputClassName(undefined)}
                value={shown?.packet_version_id ?? ""}
                disabled={project.packet_versions.length === 0}
                onChange={(event) => {
                  setSelectedVersionId(event.target.value);
                  setLastMove(null);
                }}
              >
                {project.packet_versions.map((version) => (
                  <option key={version.id} value={version.id}>
                    {version.name}
                  </option>
                ))}
              </select>
            </FormField>
            {project.packet_versions.length === 0 && (
              <p className="text-sm text-[var(--theme-text-muted)]">
                No packet versions yet. Choose audiences in Student Setup.
              </p>
            )}
            <ol role="list" aria-label="Packet pages" className="grid gap-2">
              {listed.map((index, row) => {
                const page = pages[index];
                if (!page) return null;
                return (
                  <PacketPageRow
                    key={page.id}
                    page={page}
                    index={index}
                    number={row + 1}
                    first={row === 0}
                    last={row === listed.length - 1}
                    dragging={drag.draggedId === page.id}
                    onToggle={(enabled) => {
                      changePages((current) => setPageEnabled(current, index, enabled));
                    }}
                    onUp={() => {
                      moveListed(index, -1);
                    }}
                    onDown={() => {
                      moveListed(index, 1);
                    }}
                    onDragStart={(event) => {
                      setLastMove(null);
                      drag.startDrag(page.id, event);
                    }}
                  />
                );
              })}
            </ol>
            {/* Each sentence is a block of its own: WebKitGTK gives an inline span in a
                paragraph no node, so swapping one would tell assistive technology nothing. */}
            <div role="status" className="sr-only">
              {lastMove && moveSentence && <p key={lastMove.count}>{moveSentence}</p>}
            </div>
          </div>
        </SectionCard>
        <PacketPreview
          pages={previewedPages(pages, project, settings)}
          project={project}
          fullTitle={fullTitle}
        />
      </div>
      <StepFooter
        onBack={onBack}
        onSaveDraft={() => {
          void autosave.saveImmediately();
        }}
        onForward={() => {
          void continueToReview();
        }}
        forwardLabel="Continue to Review"
      />
    </div>
  );
}
