import { useMemo, useRef } from "react";
import { ApiClient } from "../../api";
import { useOpeningDraft } from "../../autosave/useOpeningDraft";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { Button } from "../../components/Button";
import { useFocusAfterRender } from "../../components/useFocusAfterRender";
import { NoticeBox } from "../../components/NoticeBox";
import { SectionCard } from "../../forms/SectionCard";
import { withSavedIds } from "../../lists/listEdits";
import { SelectedRowButtons } from "../../lists/SelectedRowButtons";
import { useSelectableList } from "../../lists/useSelectableList";
import type { StepScreenProps } from "../../navigation/stepScreenProps";
import { useAppSettings } from "../../settings/useAppSettings";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ValidationPanel } from "../../status/ValidationPanel";
import { validateDataSheets } from "../../validation/clientValidators";
import { StepFooter } from "../../components/StepFooter";
import { stepTitle } from "../stepTitle";
import { DataSheetEditor, TEMPLATE_FIELD_ID } from "./DataSheetEditor";
import { DATA_SHEET_LIST_ID, DataSheetList } from "./DataSheetList";
import {
  dataSheetDraftsOf,
  duplicateSheet,
  newDataSheet,
  observationFormsOf,
  sheetTitle,
} from "./dataSheetDrafts";

const SAVE_FAILED = "Data sheets could not be saved.";
const ADD_DATA_SHEET_ID = "add-data-sheet";

export function DataSheetsScreen({
  project,
  onProjectUpdate,
  onBack,
  onComplete,
}: StepScreenProps) {
  const opening = useOpeningDraft(() => dataSheetDraftsOf(project));
  const list = useSelectableList(() => opening);
  const { rows: sheets, setRows: setSheets, selected } = list;
  // Without settings the screen offers no templates; nothing else depends on them.
  const { settings } = useAppSettings();
  const validation = useMemo(() => validateDataSheets(sheets), [sheets]);
  const templates = settings?.data_sheet_templates ?? [];

  const { status, saveImmediately, errorText } = useStepAutosave({
    project,
    draft: sheets,
    storedDraft: dataSheetDraftsOf,
    // The observation forms belong to Staff Notes: they go as the newest copy holds them.
    request: (draft, signal, { newest }) =>
      ApiClient.saveDataSheets(project.id, [...draft, ...observationFormsOf(newest)], signal),
    failureSentence: SAVE_FAILED,
    onProjectUpdate,
    onSaved: (answer, sent) => {
      // Ids go by position, so they are taken only while the list is still the one that was sent.
      setSheets((current) =>
        current === sent ? withSavedIds(current, answer.data_sheets) : current,
      );
    },
  });

  const sheet = selected === null ? undefined : sheets[selected];
  const focusAfterRender = useFocusAfterRender();

  function addSheet() {
    list.append(newDataSheet(templates, project.goals, sheets.length));
    focusAfterRender(TEMPLATE_FIELD_ID);
  }

  const issuesPanel = useRef<HTMLDivElement>(null);

  async function saveAndContinue() {
    const stored = await saveImmediately();
    if (stored && validation.is_complete) onComplete?.();
    else if (stored) issuesPanel.current?.focus();
  }

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 4 of 7"
        title={stepTitle("Data Sheets", project)}
        description="Create progress-monitoring sheet definitions from existing goals. Goal text stays owned by the Goal Builder."
        status={status}
        actions={
          <Button id={ADD_DATA_SHEET_ID} onClick={addSheet}>
            Add Data Sheet
          </Button>
        }
      />
      <NoticeBox tone="error" text={errorText} />
      {/* A flex row, not a grid: WebKit lays a grid's items out afresh on each key typed inside
          them, and the window then repaints every card whole, shadows and all. */}
      <div className="flex flex-col gap-6 lg:flex-row lg:items-start lg:*:min-w-0 lg:*:flex-1 lg:*:first:w-[22rem] lg:*:first:flex-none">
        <DataSheetList
          sheets={sheets}
          goals={project.goals}
          selected={selected}
          onSelect={list.select}
          onAdd={addSheet}
        />
        {sheet !== undefined && selected !== null ? (
          <SectionCard
            title={`Data Sheet ${selected + 1}`}
            description="Configure the sheet without copying goal language into a second owner."
            actions={
              <SelectedRowButtons
                list={list}
                listId={DATA_SHEET_LIST_ID}
                addControlId={ADD_DATA_SHEET_ID}
                focusAfterRender={focusAfterRender}
                index={selected}
                rowName={`data sheet ${sheetTitle(sheet, project.goals).trim() || selected + 1}`}
                onDuplicate={() => {
                  list.append(duplicateSheet(sheet, sheets.length));
                }}
              />
            }
          >
            <DataSheetEditor
              sheet={sheet}
              goals={project.goals}
              templates={templates}
              onChange={(changed) => {
                list.change(selected, changed);
              }}
            />
          </SectionCard>
        ) : (
          <SectionCard
            title="Data sheet editor"
            description="Select a sheet or add a new one to begin."
          >
            <Button className="w-full py-6 text-base" onClick={addSheet}>
              Add Data Sheet
            </Button>
          </SectionCard>
        )}
      </div>
      <ValidationPanel
        ref={issuesPanel}
        validation={validation}
        completeMessage="Data sheet definitions are ready."
      />
      <StepFooter
        onBack={onBack}
        onSaveDraft={() => void saveImmediately()}
        onForward={() => void saveAndContinue()}
        forwardLabel="Save & Continue"
        forwardDisabled={!validation.is_complete}
      />
    </div>
  );
}
