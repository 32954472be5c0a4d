import { afterEach, describe, expect, it, vi } from "vitest";
import type { DesktopCommandMessage } from "./desktopBridge";
import { parentFolder, saveBackupCopy } from "./backupCopy";

describe("parentFolder", () => {
  it.each([
    ["/home/me/backups/p1/ana-backup.json", "/home/me/backups/p1"],
    ["C:\\Users\\me\\backups\\ana.json", "C:\\Users\\me\\backups"],
    ["/home/me/backups/", "/home/me"],
    ["ana.json", ""],
    ["/ana.json", ""],
    ["", ""],
  ])("%j gives %j", (path, folder) => {
    expect(parentFolder(path)).toBe(folder);
  });
});

describe("saveBackupCopy", () => {
  const backup = { filename: "ana-backup.json", absolute_path: "/data/backups/p1/ana-backup.json" };

  function installDesktop(chosen: string | null) {
    const postMessage = vi.fn((message: DesktopCommandMessage) =>
      Promise.resolve(message.command === "select_save_file" ? chosen : null),
    );
    window.webkit = { messageHandlers: { vellora: { postMessage } } };
    return postMessage;
  }

  afterEach(() => {
    delete window.webkit;
  });

  it("copies the backup to the chosen path", async () => {
    const postMessage = installDesktop("/home/me/ana.json");
    await expect(saveBackupCopy(backup)).resolves.toBe("/home/me/ana.json");
    expect(postMessage.mock.calls.map(([message]) => message)).toEqual([
      {
        command: "select_save_file",
        args: {
          suggestedFilename: "ana-backup.json",
          extension: "json",
          initialDirectory: "/data/backups/p1",
        },
      },
      {
        command: "copy_export_to",
        args: {
          sourcePath: "/data/backups/p1/ana-backup.json",
          destinationPath: "/home/me/ana.json",
        },
      },
    ]);
  });

  it("copies nothing when the user cancels", async () => {
    const postMessage = installDesktop(null);
    await expect(saveBackupCopy(backup)).resolves.toBe("");
    expect(postMessage).toHaveBeenCalledTimes(1);
  });
});
