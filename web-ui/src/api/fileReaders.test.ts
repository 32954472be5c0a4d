import { describe, expect, it, vi } from "vitest";
import { readFileAsBase64, readFileAsText } from "./fileReaders";

describe("file readers", () => {
  it("reads a file's bytes as Base64", async () => {
    const file = new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0xff])], "logo.png", {
      type: "image/png",
    });
    await expect(readFileAsBase64(file)).resolves.toBe("iVBOR/8=");
  });

  it("reads a file's text as UTF-8", async () => {
    const file = new File(['{"name":"Zoë"}'], "backup.json");
    await expect(readFileAsText(file)).resolves.toBe('{"name":"Zoë"}');
  });

  it("fails with the caller's sentence when the file cannot be read", async () => {
    vi.spyOn(FileReader.prototype, "readAsText").mockImplementation(function (this: FileReader) {
      this.onerror?.(new ProgressEvent("error") as ProgressEvent<FileReader>);
    });
    vi.spyOn(FileReader.prototype, "readAsDataURL").mockImplementation(function (this: FileReader) {
      this.onerror?.(new ProgressEvent("error") as ProgressEvent<FileReader>);
    });
    await expect(readFileAsText(new File(["x"], "a.json"))).rejects.toThrow(
      "The JSON file could not be read.",
    );
    await expect(readFileAsBase64(new File(["x"], "a.png"))).rejects.toThrow(
      "The logo file could not be read.",
    );
  });
});
