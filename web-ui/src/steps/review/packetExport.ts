import { ApiClient, DesktopBridge, type ExportRequest, type ExportResponse } from "../../api";

export interface ExportPlan {
  projectId: string;
  request: ExportRequest;
  suggestedName: string;
  extension: string;
  /** Where the save dialog opens; empty for its own default. */
  initialDirectory: string;
}

export interface CopiedExport {
  exported: ExportResponse;
  copiedTo: string;
}

/**
 * Asks where to save, has the backend write the export, then copies it there. Null when the user
 * cancels the dialog (then nothing is requested). A failure passes on: an HTTP failure as an error,
 * a failed desktop command as its plain text; a failed copy leaves the file in the export folder.
 */
export async function exportAndCopy(plan: ExportPlan): Promise<CopiedExport | null> {
  const destination = await DesktopBridge.selectSaveFile(
    plan.suggestedName,
    plan.extension,
    plan.initialDirectory || null,
  );
  if (!destination) return null;
  const exported = await ApiClient.exportPacket(plan.projectId, plan.request);
  await DesktopBridge.copyExportTo(exported.absolute_path, destination);
  return { exported, copiedTo: destination };
}
