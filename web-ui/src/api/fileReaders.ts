const LOGO_READ_FAILED = "The logo file could not be read.";
const JSON_READ_FAILED = "The JSON file could not be read.";

function readFile(failure: string, start: (reader: FileReader) => void): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === "string") resolve(reader.result);
      else reject(new Error(failure));
    };
    reader.onerror = () => {
      reject(new Error(failure));
    };
    start(reader);
  });
}

/** The file's bytes as standard Base64. */
export async function readFileAsBase64(file: Blob): Promise<string> {
  const dataUrl = await readFile(LOGO_READ_FAILED, (reader) => {
    reader.readAsDataURL(file);
  });
  const comma = dataUrl.indexOf(",");
  return comma === -1 ? dataUrl : dataUrl.slice(comma + 1);
}

/** The file's text, read as UTF-8. */
export function readFileAsText(file: Blob): Promise<string> {
  return readFile(JSON_READ_FAILED, (reader) => {
    reader.readAsText(file, "utf-8");
  });
}
