import { useState } from "react";
import { useOpeningDraft } from "../../autosave/useOpeningDraft";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { NoticeBox } from "../../components/NoticeBox";
import { focusIdsAfterRemoval, useFocusAfterRender } from "../../components/useFocusAfterRender";
import { StepFooter } from "../../components/StepFooter";
import { SectionCard } from "../../forms/SectionCard";
import type { StepScreenProps } from "../../navigation/stepScreenProps";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ChecklistEditor } from "./ChecklistEditor";
import { CustomPageEditor, customPageDeleteId, customPagePanelId } from "./CustomPageEditor";
import { ADD_CUSTOM_PAGE_ID, CustomPageList } from "./CustomPageList";
import { ObservationFormEditor } from "./ObservationFormEditor";
import {
  addCustomPage,
  customPagesOf,
  deleteCustomPage,
  firstObservationForm,
  initialObservationDraft,
  newCustomPageId,
  updateCustomPage,
  type ObservationStepDraft,
} from "./observationDraft";
import { saveObservationStep } from "./saveObservationStep";

const SAVE_FAILED = "Observation sheets could not be saved.";
const EMPTY_FORM_TITLE = "Observations & Notes";

export function ObservationSheetsScreen({
  project,
  onProjectUpdate,
  onBack,
  onComplete,
}: StepScreenProps) {
  const opening = useOpeningDraft(() => initialObservationDraft(project));
  const [draft, setDraft] = useState<ObservationStepDraft>(opening);
  const [markedPageId, setMarkedPageId] = useState<string | null>(null);

  const autosave = useStepAutosave({
    project,
    draft,
    storedDraft: initialObservationDraft,
    request: async (value, signal, send) =>
      (await saveObservationStep(value, signal, send)).project,
    failureSentence: SAVE_FAILED,
    onProjectUpdate,
    onSaved: (answer) => {
      const storedId = firstObservationForm(answer.data_sheets)?.id;
      // A new form takes the id the backend gave it; the draft keeps everything typed since.
      if (storedId !== undefined) {
        setDraft((current) =>
          current.form.id === storedId
            ? current
            : { ...current, form: { ...current.form, id: storedId } },
        );
      }
    },
  });

  const customPages = customPagesOf(draft.plan);
  const selectedId = customPages.find((page) => page.id === markedPageId)?.id ?? customPages[0]?.id;
  const canAddPages = project.packet_versions.length > 0;
  const studentName = project.student?.name;

  function addPage() {
    const pageId = newCustomPageId();
    setDraft((current) => ({ ...current, plan: addCustomPage(current.plan, pageId) }));
    setMarkedPageId(pageId);
  }

  function changePage(pageId: string, change: Parameters<typeof updateCustomPage>[2]) {
    setDraft((current) => {
      const plan = updateCustomPage(current.plan, pageId, change);
      // The editor also reports on blur; an unchanged page is no edit to save.
      return plan === current.plan ? current : { ...current, plan };
    });
  }

  const focusAfterRender = useFocusAfterRender();

  function deletePage(pageId: string) {
    const remainingIds = customPages
      .filter((page) => page.id !== pageId)
      .map((page) => customPageDeleteId(page.id));
    const index = customPages.findIndex((page) => page.id === pageId);
    focusAfterRender(...focusIdsAfterRemoval(remainingIds, index, ADD_CUSTOM_PAGE_ID));
    setDraft((current) => ({ ...current, plan: deleteCustomPage(current.plan, pageId) }));
    if (pageId === selectedId) setMarkedPageId(null);
  }

  function selectPage(pageId: string) {
    setMarkedPageId(pageId);
    document.getElementById(customPagePanelId(pageId))?.scrollIntoView({ block: "nearest" });
  }

  async function continueToDesigner() {
    if (await autosave.saveImmediately()) onComplete?.();
  }

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 5 of 7"
        title={`Staff Notes and Custom Pages${studentName ? ` - ${studentName}` : ""}`}
        description="Staff notes and custom pages."
        status={autosave.status}
      />
      <NoticeBox tone="error" text={autosave.errorText} />
      {/* Flex boxes, not grids: WebKit lays a grid's items out afresh on each key typed inside
          them, and the window then repaints every card whole, shadows and all. */}
      <div className="flex flex-col gap-6 lg:flex-row lg:items-start lg:*:min-w-0 lg:*:flex-1 lg:*:first:w-[21rem] lg:*:first:flex-none">
        <div className="flex flex-col gap-6">
          <SectionCard
            title="Observation form"
            description="One notes page is included by default and can be toggled in Packet Designer."
          >
            <div className="rounded-xl border border-[var(--theme-border)] bg-[var(--theme-background)] px-4 py-3">
              <p className="font-semibold wrap-anywhere text-[var(--theme-text)]">
                {draft.form.title || EMPTY_FORM_TITLE}
              </p>
              <p className="text-sm text-[var(--theme-text-muted)]">
                {draft.form.columns.length} columns
              </p>
            </div>
          </SectionCard>
          <CustomPageList
            pages={customPages}
            selectedId={selectedId}
            canAdd={canAddPages}
            onAdd={addPage}
            onSelect={selectPage}
          />
        </div>
        <div className="flex flex-col gap-6">
          <ObservationFormEditor
            form={draft.form}
            onChange={(form) => {
              setDraft((current) => ({ ...current, form }));
            }}
          />
          <ChecklistEditor
            items={draft.checklist}
            onChange={(checklist) => {
              setDraft((current) => ({ ...current, checklist }));
            }}
          />
          {customPages.length > 0 && (
            <CustomPageEditor
              pages={customPages}
              selectedId={selectedId}
              onTitle={(pageId, title) => {
                changePage(pageId, { title });
              }}
              onContent={(pageId, html, text) => {
                changePage(pageId, { body_html: html, body_text: text });
              }}
              onDelete={deletePage}
            />
          )}
        </div>
      </div>
      <StepFooter
        onBack={onBack}
        onSaveDraft={() => {
          void autosave.saveImmediately();
        }}
        onForward={() => {
          void continueToDesigner();
        }}
        forwardLabel="Continue"
      />
    </div>
  );
}
