import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import {
  ApiClient,
  type AppSettings,
  type ServiceAreaDraft,
  type StudentDraft,
  type StudentSetupDraft,
} from "../../api";
import { useOpeningDraft } from "../../autosave/useOpeningDraft";
import { useStepAutosave } from "../../autosave/useStepAutosave";
import { Button } from "../../components/Button";
import { NoticeBox } from "../../components/NoticeBox";
import { appSettings } from "../../settings/appSettingsStore";
import { useAppSettings } from "../../settings/useAppSettings";
import type { StepScreenProps } from "../../navigation/stepScreenProps";
import { withSavedIds } from "../../lists/listEdits";
import { ScreenHeader } from "../../status/ScreenHeader";
import { ValidationPanel } from "../../status/ValidationPanel";
import { useTerminology } from "../../terminology/TerminologyProvider";
import { validateStudentSetup } from "../../validation/clientValidators";
import { AddServiceAreaDialog } from "./AddServiceAreaDialog";
import { AudiencesCard } from "./AudiencesCard";
import { withStudentField } from "./automaticFields";
import { CaseManagerCard } from "./CaseManagerCard";
import type { DraftUpdate } from "./draftUpdate";
import {
  audienceOptions,
  offeredServiceAreaNames,
  withPresetAdded,
  withPresetDeleted,
} from "./serviceAreaPresets";
import { serviceAreaNameButtonId, type ServiceAreaRowActions } from "./ServiceAreaRow";
import { ServiceAreasCard } from "./ServiceAreasCard";
import { StudentInfoCard } from "./StudentInfoCard";
import {
  changedRow,
  movedRow,
  newServiceArea,
  removedRow,
  rowIndexAfter,
  rowSetAfter,
  studentSetupDraft,
  type RowChange,
} from "./studentSetupDraft";
import { CUSTOM_SETTING, NAMED_SETTINGS } from "./studentSetupOptions";
import { SupportDialog, type SupportDialogKind } from "./SupportDialog";
import { SupportPagesCard } from "./SupportPagesCard";

const DRAFT_SAVE_FAILED = "Draft could not be saved.";
const PRESETS_SAVE_FAILED = "Service area list could not be saved.";

function initialCustomSettingRows(draft: StudentSetupDraft): Set<number> {
  const rows = new Set<number>();
  draft.service_areas.forEach((row, index) => {
    if (row.setting !== "" && !NAMED_SETTINGS.includes(row.setting)) rows.add(index);
  });
  return rows;
}

export function StudentSetupScreen({
  project,
  onProjectUpdate,
  onBack,
  onContinue,
}: StepScreenProps) {
  const { fullTitle } = useTerminology();
  const opening = useOpeningDraft(() => studentSetupDraft(project));
  const [draft, setDraft] = useState(opening);
  // Without settings the defaults of the name list apply.
  const { settings: stored, saveFailure } = useAppSettings();
  // A preset change shows at once, over the stored settings it was made on, until they change.
  const [changed, setChanged] = useState<{ over: AppSettings; settings: AppSettings } | null>(null);
  const settings = changed && changed.over === stored ? changed.settings : stored;
  const settingsRef = useRef<AppSettings | null>(null);
  // Only this screen's own preset saves show their failure here, until one stores.
  const [presetsSent, setPresetsSent] = useState(false);
  const presetsError = presetsSent && saveFailure !== null ? PRESETS_SAVE_FAILED : "";
  const [namesOpenRow, setNamesOpenRow] = useState<number | null>(null);
  const [addNameRow, setAddNameRow] = useState<number | null>(null);
  const [newName, setNewName] = useState("");
  const [supportDialog, setSupportDialog] = useState<SupportDialogKind | null>(null);
  const [customSettingRows, setCustomSettingRows] = useState(() => initialCustomSettingRows(draft));

  const validation = useMemo(() => validateStudentSetup(draft), [draft]);
  const latestValidation = useRef(validation);
  useEffect(() => {
    latestValidation.current = validation;
  });

  useEffect(() => {
    settingsRef.current = settings;
  });

  const { status, saveImmediately, discardRefused, errorText, refusedFields } = useStepAutosave({
    project,
    draft,
    storedDraft: studentSetupDraft,
    request: (sent, signal) => ApiClient.saveStudentSetup(project.id, sent, signal),
    failureSentence: DRAFT_SAVE_FAILED,
    onProjectUpdate,
    onSaved: (answer, sent) => {
      // Ids go by position, so they are taken only while the rows are still the ones that were sent.
      setDraft((current) => {
        if (current.service_areas !== sent.service_areas) return current;
        const serviceAreas = withSavedIds(current.service_areas, answer.service_areas);
        return serviceAreas === current.service_areas
          ? current
          : { ...current, service_areas: serviceAreas };
      });
    },
  });

  // The fields that the backend refused show their refusal beside the page's own checks.
  const fieldIssues = useMemo(
    () => ({ ...validation, issues: [...validation.issues, ...refusedFields] }),
    [validation, refusedFields],
  );

  const update: DraftUpdate = useCallback((change) => {
    setDraft(change);
  }, []);

  const changeStudent = useCallback(
    <K extends keyof StudentDraft>(field: K, value: StudentDraft[K]) => {
      setDraft((current) => withStudentField(current, field, value));
    },
    [],
  );

  const changePresets = useCallback(async (change: (current: AppSettings) => AppSettings) => {
    const current = settingsRef.current;
    const over = appSettings.getState().settings;
    if (!current || !over) return;
    const next = change(current);
    settingsRef.current = next;
    setChanged({ over, settings: next });
    setPresetsSent(true);
    // The store keeps the failure (and retries a save that got no answer); it shows from there.
    await appSettings.save(next).catch(() => undefined);
  }, []);

  const changeRows = useCallback((change: RowChange) => {
    setDraft((current) => {
      const rows = current.service_areas;
      return {
        ...current,
        service_areas:
          change.kind === "move"
            ? movedRow(rows, change.index, change.offset)
            : removedRow(rows, change.index),
      };
    });
    setCustomSettingRows((rows) => rowSetAfter(rows, change));
    setNamesOpenRow((open) => (open === null ? null : rowIndexAfter(open, change)));
  }, []);

  const changeServiceArea = useCallback((index: number, change: Partial<ServiceAreaDraft>) => {
    setDraft((current) => ({
      ...current,
      service_areas: changedRow(current.service_areas, index, change),
    }));
  }, []);

  const rowActions: ServiceAreaRowActions = useMemo(
    () => ({
      onChange: changeServiceArea,
      onMove: (index, offset) => {
        changeRows({ kind: "move", index, offset });
      },
      onRemove: (index) => {
        changeRows({ kind: "remove", index });
      },
      onSettingChoice: (index, choice) => {
        const custom = choice === CUSTOM_SETTING;
        changeServiceArea(index, { setting: custom ? "" : choice });
        setCustomSettingRows((rows) => {
          const next = new Set(rows);
          if (custom) next.add(index);
          else next.delete(index);
          return next;
        });
      },
      onToggleNames: (index) => {
        setNamesOpenRow((open) => (open === index ? null : index));
      },
      onChooseName: (index, name) => {
        changeServiceArea(index, { name });
        setNamesOpenRow(null);
      },
      onDeleteName: (name) => {
        void changePresets((current) => withPresetDeleted(current, name));
      },
      onAddName: (index) => {
        setNamesOpenRow(null);
        setAddNameRow(index);
      },
    }),
    [changeServiceArea, changeRows, changePresets],
  );

  const addServiceArea = useCallback(() => {
    setDraft((current) => ({
      ...current,
      service_areas: [...current.service_areas, newServiceArea(current.service_areas.length)],
    }));
  }, []);

  const closeAddDialog = () => {
    setAddNameRow(null);
    setNewName("");
  };

  async function addName() {
    const row = addNameRow;
    const name = newName.trim();
    if (row === null || name === "") return;
    await changePresets((current) => withPresetAdded(current, name));
    changeServiceArea(row, { name });
    setNamesOpenRow(null);
    closeAddDialog();
  }

  async function saveAndContinue() {
    const stored = await saveImmediately();
    if (stored && latestValidation.current.is_complete) onContinue?.();
  }

  const names = useMemo(() => offeredServiceAreaNames(settings), [settings]);
  const audiences = useMemo(
    () => audienceOptions(settings, draft.audiences, project.packet_versions),
    [settings, draft.audiences, project.packet_versions],
  );
  const studentName = project.student?.name ?? "";

  return (
    <div className="flex flex-col gap-6">
      <ScreenHeader
        eyebrow="Step 1 of 7"
        title={studentName ? `Student Setup - ${studentName}` : "Student Setup"}
        description="Create the student profile, service areas, and initial packet audiences that every later step will reference."
        status={status}
      />
      {/* Each save's answer sets and clears only its own line, so one hides nothing of the other. */}
      <NoticeBox tone="error" text={errorText} />
      <NoticeBox tone="error" text={presetsError} />
      <StudentInfoCard
        draft={draft}
        validation={fieldIssues}
        onStudentChange={changeStudent}
        onSchoolYearChange={(schoolYear) => {
          update((current) => ({ ...current, school_year: schoolYear }));
        }}
        onProjectNameChange={(projectName) => {
          update((current) => ({ ...current, project_name: projectName }));
        }}
      />
      <CaseManagerCard
        draft={draft}
        onStudentChange={changeStudent}
        onOpenProviders={() => {
          setSupportDialog("related_services");
        }}
      />
      <SupportPagesCard
        draft={draft}
        onOpenAccommodations={() => {
          setSupportDialog("accommodations");
        }}
        onOpenBehaviorPlan={() => {
          setSupportDialog("behavior_plan");
        }}
      />
      <ServiceAreasCard
        rows={draft.service_areas}
        customSettingRows={customSettingRows}
        namesOpenRow={namesOpenRow}
        names={names}
        specialEducationLabel={fullTitle}
        onAdd={addServiceArea}
        actions={rowActions}
      />
      <AudiencesCard
        options={audiences}
        chosen={draft.audiences}
        onToggle={(audience, ticked) => {
          update((current) => ({
            ...current,
            audiences: ticked
              ? [...current.audiences.filter((key) => key !== audience), audience]
              : current.audiences.filter((key) => key !== audience),
          }));
        }}
      />
      <ValidationPanel validation={validation} />
      <footer className="flex flex-wrap items-center justify-between gap-3">
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" onClick={onBack}>
            Back to Dashboard
          </Button>
          <Button
            variant="text"
            onClick={() => {
              // A draft the backend refused goes: the step opens on what is stored next time.
              discardRefused();
              onBack();
            }}
          >
            Cancel
          </Button>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button
            variant="outline"
            onClick={() => {
              void saveImmediately();
            }}
          >
            Save Draft
          </Button>
          <Button
            disabled={!validation.is_complete}
            onClick={() => {
              void saveAndContinue();
            }}
          >
            Save &amp; Continue
          </Button>
        </div>
      </footer>
      {addNameRow !== null && (
        <AddServiceAreaDialog
          name={newName}
          onNameChange={setNewName}
          onAdd={() => {
            void addName();
          }}
          onCancel={closeAddDialog}
          returnFocusTo={() => document.getElementById(serviceAreaNameButtonId(addNameRow))}
        />
      )}
      {supportDialog && (
        <SupportDialog
          kind={supportDialog}
          draft={draft}
          onDraftChange={update}
          onClose={() => {
            setSupportDialog(null);
          }}
          onSaveAndClose={() => {
            void saveImmediately().then(() => {
              setSupportDialog(null);
            });
          }}
        />
      )}
    </div>
  );
}
