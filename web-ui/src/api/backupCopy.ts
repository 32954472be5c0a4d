import { DesktopBridge } from "./desktopBridge";
import type { BackupResponse } from "./records";

const BACKUP_EXTENSION = "json";

/** The folder part of an absolute path, without a trailing separator; empty when it has none. */
export function parentFolder(path: string): string {
  const trimmed = path.replace(/[\\/]+$/, "");
  const separator = Math.max(trimmed.lastIndexOf("/"), trimmed.lastIndexOf("\\"));
  return separator > 0 ? trimmed.slice(0, separator) : "";
}

/**
 * Lets the user save a copy of a backup that the backend has written: the chosen path, or an empty
 * text when the user cancelled. A failed desktop command passes on unchanged.
 */
export async function saveBackupCopy(
  backup: Pick<BackupResponse, "filename" | "absolute_path">,
): Promise<string> {
  const destination = await DesktopBridge.selectSaveFile(
    backup.filename,
    BACKUP_EXTENSION,
    parentFolder(backup.absolute_path),
  );
  if (!destination) return "";
  await DesktopBridge.copyExportTo(backup.absolute_path, destination);
  return destination;
}
