import { describe, expect, it } from "vitest";
import { saveDialogWords } from "./saveDialogWords";

const WINDOWS_WORDS = {
  exportOptions: "Choose a PDF or ZIP. Windows will ask where to save it.",
  generatePdf:
    "Export includes the visible packet pages from Packet Designer. The export button opens a Windows save window for the file name and location.",
};
const OTHER_WORDS = {
  exportOptions: "Choose a PDF or ZIP. You will be asked where to save it.",
  generatePdf:
    "Export includes the visible packet pages from Packet Designer. The export button opens a save window for the file name and location.",
};

describe("saveDialogWords", () => {
  it.each([
    [
      "the Windows web view",
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Safari/537.36 Edg/130.0.0.0",
      WINDOWS_WORDS,
    ],
    [
      "the Linux web view",
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15",
      OTHER_WORDS,
    ],
    [
      "Chromium on Linux",
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/140.0.0.0 Safari/537.36",
      OTHER_WORDS,
    ],
    [
      "a Mac",
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)",
      OTHER_WORDS,
    ],
  ])("on %s", (_name, agent, words) => {
    expect(saveDialogWords(agent)).toEqual(words);
  });
});
