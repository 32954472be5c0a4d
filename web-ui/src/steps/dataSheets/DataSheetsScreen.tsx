import { useMemo, useState } from "react";
import { ApiClient, type DataSheetDraft } from "../../api";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { Button } from "../../components/Button";
import { NoticeBox } from "../../components/NoticeBox";
import { SectionCard } from "../../forms/SectionCard";
import {
  removedAt,
  replacedAt,
  selectionAfterRemoval,
  swapped,
  withPositions,
} from "../../lists/listEdits";
import type { StepScreenProps } from "../../shell/stepScreenProps";
import { useAppSettingsOnce } from "../../settings/useAppSettingsOnce";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ValidationPanel } from "../../status/ValidationPanel";
import { validateDataSheets } from "../../validation/clientValidators";
import { StepFooter } from "../../components/StepFooter";
import { stepTitle } from "../stepTitle";
import { DataSheetEditor } from "./DataSheetEditor";
import { DataSheetList } from "./DataSheetList";
import {
  dataSheetDraftsOf,
  duplicateSheet,
  newDataSheet,
  observationFormsOf,
  withSavedSheetIds,
} from "./dataSheetDrafts";

const SAVE_FAILED = "Data sheets could not be saved.";

export function DataSheetsScreen({
  project,
  onProjectUpdate,
  onBack,
  onComplete,
}: StepScreenProps) {
  const [sheets, setSheets] = useState(() => dataSheetDraftsOf(project));
  const [selected, setSelected] = useState<number | null>(() => (sheets.length > 0 ? 0 : null));
  // Without settings the screen offers no templates; nothing else depends on them.
  const [settings] = useAppSettingsOnce();
  const observationForms = useMemo(() => observationFormsOf(project), [project]);
  const validation = useMemo(() => validateDataSheets(sheets), [sheets]);
  const templates = settings?.data_sheet_templates ?? [];

  const { status, saveImmediately, errorText } = useStepAutosave({
    draft: sheets,
    request: (draft, signal) =>
      ApiClient.saveDataSheets(project.id, [...draft, ...observationForms], signal),
    failureSentence: SAVE_FAILED,
    onProjectUpdate,
    onSaved: (answer, sent) => {
      // Ids go by index, so they are taken only while the list is still the one that was sent.
      setSheets((current) =>
        current === sent ? withSavedSheetIds(current, answer.data_sheets) : current,
      );
    },
  });

  const sheet = selected === null ? undefined : sheets[selected];

  function addSheet() {
    setSheets([...sheets, newDataSheet(templates, project.goals, sheets.length)]);
    setSelected(sheets.length);
  }

  function changeSheet(index: number, changed: DataSheetDraft) {
    setSheets(replacedAt(sheets, index, changed));
  }

  function moveSheet(index: number, offset: -1 | 1) {
    setSheets(withPositions(swapped(sheets, index, index + offset)));
    setSelected(index + offset);
  }

  function duplicate(source: DataSheetDraft) {
    setSheets([...sheets, duplicateSheet(source, sheets.length)]);
    setSelected(sheets.length);
  }

  function deleteSheet(index: number) {
    const remaining = withPositions(removedAt(sheets, index));
    setSheets(remaining);
    setSelected(selectionAfterRemoval(remaining.length, index));
  }

  async function saveAndContinue() {
    await saveImmediately();
    if (validation.is_complete) onComplete?.();
  }

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 4 of 7"
        title={stepTitle("Data Sheets", project)}
        description="Create progress-monitoring sheet definitions from existing goals. Goal text stays owned by the Goal Builder."
        status={status}
        actions={<Button onClick={addSheet}>Add Data Sheet</Button>}
      />
      <NoticeBox tone="error" text={errorText} />
      <div className="grid items-start gap-6 lg:grid-cols-[22rem_minmax(0,1fr)]">
        <DataSheetList
          sheets={sheets}
          goals={project.goals}
          selected={selected}
          onSelect={setSelected}
          onAdd={addSheet}
        />
        {sheet !== undefined && selected !== null ? (
          <SectionCard
            title={`Data Sheet ${selected + 1}`}
            description="Configure the sheet without copying goal language into a second owner."
            actions={
              <>
                <Button
                  variant="outline"
                  disabled={selected === 0}
                  onClick={() => {
                    moveSheet(selected, -1);
                  }}
                >
                  Up
                </Button>
                <Button
                  variant="outline"
                  disabled={selected === sheets.length - 1}
                  onClick={() => {
                    moveSheet(selected, 1);
                  }}
                >
                  Down
                </Button>
                <Button
                  variant="outline"
                  onClick={() => {
                    duplicate(sheet);
                  }}
                >
                  Duplicate
                </Button>
                <Button
                  variant="danger"
                  onClick={() => {
                    deleteSheet(selected);
                  }}
                >
                  Delete
                </Button>
              </>
            }
          >
            <DataSheetEditor
              sheet={sheet}
              goals={project.goals}
              templates={templates}
              onChange={(changed) => {
                changeSheet(selected, changed);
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
