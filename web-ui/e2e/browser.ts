import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type BrowserContext } from "playwright-core";

export const PAGE_URL = "http://127.0.0.1:1420/";
export const API_URL = "http://127.0.0.1:8765/api/v1";

const CHROMIUM_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// The binary itself, not the wrapper script, where Debian's package puts it.
function chromiumPath(): string {
  if (process.env.VELLORA_CHROMIUM) return process.env.VELLORA_CHROMIUM;
  const packaged = "/usr/lib/chromium/chromium";
  return existsSync(packaged) ? packaged : "/usr/bin/chromium";
}

export interface Browser {
  context: BrowserContext;
  close: () => Promise<void>;
}

// Debian's Chromium with a fresh profile; nothing is downloaded. A scale above 1 is a zoomed page:
// the viewport is then its size in the page's own pixels.
export async function launchBrowser(
  viewport: { width: number; height: number },
  deviceScaleFactor = 1,
): Promise<Browser> {
  const profile = mkdtempSync(join(tmpdir(), "vellora-browser-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport,
    deviceScaleFactor,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
