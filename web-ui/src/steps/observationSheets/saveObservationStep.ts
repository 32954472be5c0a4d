import { ApiClient, type DataSheetResponse, type ProjectDetail } from "../../api";
import type { StepSend } from "../../autosave/useStepAutosave";
import {
  customPagesOnto,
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

// A request that starts on the first call and answers every call with the same promise.
function startOnce(body: unknown, send: () => Promise<ProjectDetail>) {
  let started: Promise<ProjectDetail> | undefined;
  return {
    size: JSON.stringify(body).length,
    start: () => (started ??= send()),
  };
}

/**
 * Saves the step's three parts with one cancellation signal, each built on the newest copy of the
 * project: the progress sheets and the page order stay as other steps stored them. Normally one
 * after the other, a failure stopping the saves after it (those that succeeded stay saved); when
 * the page goes, all three at once, the smallest first, since no answer would be waited for.
 */
export async function saveObservationStep(
  draft: ObservationStepDraft,
  signal: AbortSignal,
  { newest, atOnce }: StepSend,
): Promise<ObservationSaveOutcome> {
  const sheets = dataSheetsToSend(newest, draft.form);
  const plan = customPagesOnto(newest.packet_builder, draft.plan);
  const parts = [
    startOnce(sheets, () => ApiClient.saveDataSheets(newest.id, sheets, signal)),
    startOnce(draft.checklist, () =>
      ApiClient.saveObservationChecklist(newest.id, draft.checklist, signal),
    ),
    startOnce(plan, () => ApiClient.savePacketBuilder(newest.id, plan, signal)),
  ] as const;
  if (atOnce) {
    // A part that fails is reported through the await below; the others are not waited for.
    for (const part of [...parts].sort((a, b) => a.size - b.size)) {
      part.start().catch(() => undefined);
    }
  }
  const sheetsAnswer = await parts[0].start();
  const checklistAnswer = await parts[1].start();
  const planAnswer = await parts[2].start();
  return {
    project: {
      ...planAnswer,
      data_sheets: sheetsAnswer.data_sheets,
      observation_checklist: checklistAnswer.observation_checklist,
    },
    storedForm: firstObservationForm(sheetsAnswer.data_sheets),
  };
}
