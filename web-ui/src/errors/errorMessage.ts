import { DesktopCommandError } from "../api";

/**
 * The text a screen shows for a failure: the error's own message, else the operation's sentence.
 * A failed desktop command always gives the operation's sentence: the desktop program's own text
 * speaks of its internals, and the bridge has written it to the console for the program's output.
 */
export function errorMessage(error: unknown, fallback: string): string {
  if (error instanceof DesktopCommandError) return fallback;
  return error instanceof Error && error.message ? error.message : fallback;
}
