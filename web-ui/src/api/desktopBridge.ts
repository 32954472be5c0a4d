// The page's calls into the desktop program, over the web view's script message channel. The
// desktop program's command table names the same commands and argument keys; a desktop test
// reads the calls below to hold the two together.
import { DesktopCommandError } from "./apiError";

/** The message the desktop program's command handler takes. */
export interface DesktopCommandMessage {
  command: string;
  args: Record<string, unknown>;
}

interface DesktopCommandChannel {
  postMessage(message: DesktopCommandMessage): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { vellora?: DesktopCommandChannel } };
  }
}

export const WINDOW_TITLE_FAILED = "Could not update the application window title.";
const NO_DESKTOP = "The desktop program's commands are not available in a plain browser.";

function commandChannel(): DesktopCommandChannel | undefined {
  return window.webkit?.messageHandlers?.vellora;
}

/** Whether the page runs inside the desktop program (and not in a plain browser). */
export function isDesktopApp(): boolean {
  return commandChannel() !== undefined;
}

// The desktop program's sentence goes to the console, which the program writes to its output:
// screens show their own sentence for a failed command, so this is where the reason is kept.
function commandFailed(command: string, text: string): DesktopCommandError {
  console.error(`Desktop command ${command} failed:`, text);
  return new DesktopCommandError(command, text);
}

/**
 * Runs a desktop command. It answers the command's JSON result, or fails with a
 * `DesktopCommandError` whose message is the desktop program's sentence (for the console, not
 * for the screen).
 */
export async function invokeDesktopCommand<T>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const channel = commandChannel();
  if (!channel) throw commandFailed(command, NO_DESKTOP);
  try {
    return (await channel.postMessage({ command, args })) as T;
  } catch (failure) {
    // The desktop program rejects with its sentence as plain text; the web view may wrap it.
    throw commandFailed(command, failure instanceof Error ? failure.message : String(failure));
  }
}

export const DesktopBridge = {
  isDesktopApp,

  /** The chosen path, or null when the user cancels. */
  selectSaveFile: (suggestedFilename: string, extension: string, initialDirectory: string | null) =>
    invokeDesktopCommand<string | null>("select_save_file", {
      suggestedFilename,
      extension,
      initialDirectory,
    }),

  /** The chosen folder, or null when the user cancels. */
  selectFolder: () => invokeDesktopCommand<string | null>("select_folder"),

  copyExportTo: async (sourcePath: string, destinationPath: string) => {
    await invokeDesktopCommand<null>("copy_export_to", { sourcePath, destinationPath });
  },

  openPath: async (path: string) => {
    await invokeDesktopCommand<null>("open_path", { path });
  },

  /** Sets the window's title; in a plain browser there is no window to title. Never fails. */
  setWindowTitle: async (title: string) => {
    if (!isDesktopApp()) return;
    try {
      await invokeDesktopCommand<null>("set_window_title", { title });
    } catch (failure) {
      console.error(WINDOW_TITLE_FAILED, failure instanceof Error ? failure.message : failure);
    }
  },
};
