import { ApiClient, type DataSheetResponse, type ProjectDetail } from "../../api";
import {
  dataSheetsToSend,
  firstObservationForm,
  type ObservationStepDraft,
} from "./observationDraft";

export interface ObservationSaveOutcome {
  /** The project after all three saves, as the shell should hold it. */
  project: ProjectDetail;
  /** The observation form as the backend stored it. */
  storedForm: DataSheetResponse | undefined;
}

/**
 * Saves the step's three parts one after the other with one cancellation signal. A failure stops
 * the saves after it; those that had already succeeded stay saved.
 */
export async function saveObservationStep(
  project: ProjectDetail,
  draft: ObservationStepDraft,
  signal: AbortSignal,
): Promise<ObservationSaveOutcome> {
  const sheetsAnswer = await ApiClient.saveDataSheets(
    project.id,
    dataSheetsToSend(project, draft.form),
    signal,
  );
  const checklistAnswer = await ApiClient.saveObservationChecklist(
    project.id,
    draft.checklist,
    signal,
  );
  const planAnswer = await ApiClient.savePacketBuilder(project.id, draft.plan, signal);
  return {
    project: {
      ...planAnswer,
      data_sheets: sheetsAnswer.data_sheets,
      observation_checklist: checklistAnswer.observation_checklist,
    },
    storedForm: firstObservationForm(sheetsAnswer.data_sheets),
  };
}
