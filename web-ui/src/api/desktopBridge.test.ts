import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError, DesktopCommandError } from "./apiError";
import { DesktopBridge, WINDOW_TITLE_FAILED, type DesktopCommandMessage } from "./desktopBridge";

type PostMessage = (message: DesktopCommandMessage) => Promise<unknown>;

function installDesktop(postMessage: PostMessage) {
  const channel = { postMessage: vi.fn(postMessage) };
  window.webkit = { messageHandlers: { vellora: channel } };
  return channel.postMessage;
}

afterEach(() => {
  delete window.webkit;
});

describe("DesktopBridge inside the desktop program", () => {
  it.each([
    [
      "select_save_file",
      () => DesktopBridge.selectSaveFile("Ana-backup.json", "json", "/data/backups/p1"),
      {
        suggestedFilename: "Ana-backup.json",
        extension: "json",
        initialDirectory: "/data/backups/p1",
      },
    ],
    ["select_folder", () => DesktopBridge.selectFolder(), {}],
    [
      "copy_export_to",
      () => DesktopBridge.copyExportTo("/cache/a.pdf", "/home/me/a.pdf"),
      { sourcePath: "/cache/a.pdf", destinationPath: "/home/me/a.pdf" },
    ],
    ["open_path", () => DesktopBridge.openPath("/home/me/a.pdf"), { path: "/home/me/a.pdf" }],
    [
      "set_window_title",
      () => DesktopBridge.setWindowTitle("ESE Vellora"),
      { title: "ESE Vellora" },
    ],
  ])("sends %s with its named arguments", async (command, call, args) => {
    const postMessage = installDesktop(() => Promise.resolve(null));
    await call();
    expect(postMessage).toHaveBeenCalledExactlyOnceWith({ command, args });
  });

  it("answers the command's result, and null for a cancelled dialog", async () => {
    installDesktop(({ command }) =>
      Promise.resolve(command === "select_folder" ? "/home/me/Exports" : null),
    );
    expect(DesktopBridge.isDesktopApp()).toBe(true);
    await expect(DesktopBridge.selectFolder()).resolves.toBe("/home/me/Exports");
    await expect(DesktopBridge.selectSaveFile("a.pdf", "pdf", null)).resolves.toBeNull();
  });

  it.each([
    ["a plain text", "Source file does not exist."],
    ["an Error", new Error("Source file does not exist.")],
  ])(
    "fails with the command's sentence, kept in the console, when the web view rejects with %s",
    async (_case, reason) => {
      // The desktop program rejects with a plain text, which is what this case checks.
      // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors
      installDesktop(() => Promise.reject(reason));
      const consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
      const failure = DesktopBridge.copyExportTo("/missing.pdf", "/home/me/a.pdf");
      await expect(failure).rejects.toBeInstanceOf(DesktopCommandError);
      await expect(failure).rejects.toBeInstanceOf(ApiError);
      await expect(failure).rejects.toMatchObject({
        message: "Source file does not exist.",
        command: "copy_export_to",
        status: null,
      });
      expect(consoleError).toHaveBeenCalledExactlyOnceWith(
        "Desktop command copy_export_to failed:",
        "Source file does not exist.",
      );
    },
  );

  it("keeps a failed title change to the console", async () => {
    installDesktop(() => Promise.reject(new Error("denied")));
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await expect(DesktopBridge.setWindowTitle("RiVu Vellora")).resolves.toBeUndefined();
    expect(consoleError).toHaveBeenCalledWith(WINDOW_TITLE_FAILED, "denied");
  });
});

describe("DesktopBridge in a plain browser", () => {
  it("skips the window title", async () => {
    expect(DesktopBridge.isDesktopApp()).toBe(false);
    await expect(DesktopBridge.setWindowTitle("RiVu Vellora")).resolves.toBeUndefined();
  });

  it("fails the commands with an error of its own", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await expect(DesktopBridge.selectFolder()).rejects.toThrow(
      new DesktopCommandError(
        "select_folder",
        "The desktop program's commands are not available in a plain browser.",
      ),
    );
  });
});
