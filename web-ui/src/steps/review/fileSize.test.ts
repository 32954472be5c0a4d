import { expect, it } from "vitest";
import { formatFileSize } from "./fileSize";

it.each([
  [0, "0 bytes"],
  [1023, "1023 bytes"],
  [1024, "1.0 KB"],
  [1536, "1.5 KB"],
  [1024 * 1024 - 1, "1024.0 KB"],
  [1024 * 1024, "1.0 MB"],
  [5.25 * 1024 * 1024, "5.3 MB"],
])("%i bytes read as %s", (bytes, shown) => {
  expect(formatFileSize(bytes)).toBe(shown);
});
