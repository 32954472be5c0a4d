// The export's save window is the platform's own, and the sentences that announce it say so in
// that platform's words: Windows by its name, elsewhere without naming a platform it is not.
const WINDOWS_AGENT = /\bWindows\b/;

export interface SaveDialogWords {
  /** The description of the "Export options" card. */
  exportOptions: string;
  /** The text of the "Generate PDF" card. */
  generatePdf: string;
}

const PAGES_INCLUDED = "Export includes the visible packet pages from Packet Designer.";

export function saveDialogWords(userAgent: string = navigator.userAgent): SaveDialogWords {
  return WINDOWS_AGENT.test(userAgent)
    ? {
        exportOptions: "Choose a PDF or ZIP. Windows will ask where to save it.",
        generatePdf: `${PAGES_INCLUDED} The export button opens a Windows save window for the file name and location.`,
      }
    : {
        exportOptions: "Choose a PDF or ZIP. You will be asked where to save it.",
        generatePdf: `${PAGES_INCLUDED} The export button opens a save window for the file name and location.`,
      };
}
