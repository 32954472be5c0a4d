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
 * cancels the dialog (then nothing is requested). A failure passes on as the `ApiError` of the
 * backend or of the desktop command; a failed copy leaves the file in the export folder.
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
