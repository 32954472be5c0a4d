import type { StudentSetupDraft } from "../../api";

/** Hands the screen a change of its draft, worked out from the newest draft. */
export type DraftUpdate = (change: (draft: StudentSetupDraft) => StudentSetupDraft) => void;
