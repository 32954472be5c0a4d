import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, normalize, relative, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

import { IMPORT_LAYERS } from "../importLayers.js";

// The rule tables that the backend's tests read too, at the repository's root beside web-ui/.
const CONTRACT_FOLDER = join("..", "..", "contract");

// The contract's tables lie below every folder of src/; the test helpers of a folder
// (test/dashboard) belong to it.
const LAYERS: readonly (readonly string[])[] = [[CONTRACT_FOLDER], ...IMPORT_LAYERS];

const SOURCE_ROOT = dirname(fileURLToPath(import.meta.url));
const SOURCE_FILE = /\.tsx?$/;
// Static imports and re-exports (with or without bindings, `import type` too) and dynamic
// imports; only relative specifiers name our own modules.
const IMPORT_SPECIFIER =
  /(?:^|[\s;])(?:import|export)\s+(?:[^"'`;]*?\sfrom\s+)?["'](\.[^"']*)["']|\bimport\(\s*["'](\.[^"']*)["']\s*\)/g;

function relativeImports(source: string): string[] {
  return [...source.matchAll(IMPORT_SPECIFIER)].map((match) => match[1] ?? match[2] ?? "");
}

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return SOURCE_FILE.test(entry.name) ? [path] : [];
  });
}

const TOP_FOLDERS = new Set(
  readdirSync(SOURCE_ROOT, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name),
);

// The top folder of src/ that a path relative to src/ lies in ("../api" names the folder itself);
// "." for a file at the top, the folder of src/ itself for its test helpers (test/<folder>), and
// the contract folder for its tables.
function topFolder(path: string): string {
  if (path.startsWith(CONTRACT_FOLDER + sep)) return CONTRACT_FOLDER;
  const [first = "", second] = path.split(sep);
  if (first === "test" && second !== undefined && TOP_FOLDERS.has(second)) return second;
  return TOP_FOLDERS.has(first) ? first : ".";
}

function layerOf(folder: string): number {
  return LAYERS.findIndex((layer) => layer.includes(folder));
}

describe("the web UI's import graph", () => {
  it("finds every form of relative import", () => {
    const source = [
      'import { a } from "./a";',
      'import type { B } from "../b/types";',
      "import {\n  c,\n  type D,\n} from '../../c';",
      'import "./side-effect.css";',
      'export { e } from "./e";',
      'export * from "../f";',
      'const g = await import("./g");',
      'import { h } from "react";',
    ].join("\n");
    expect(relativeImports(source)).toEqual([
      "./a",
      "../b/types",
      "../../c",
      "./side-effect.css",
      "./e",
      "../f",
      "./g",
    ]);
  });

  it("places every folder of src/ in a layer", () => {
    const folders = new Set(
      sourceFiles(SOURCE_ROOT).map((file) => topFolder(relative(SOURCE_ROOT, file))),
    );
    expect([...folders].filter((folder) => layerOf(folder) < 0)).toEqual([]);
  });

  it("has no import from a folder beside or above the importing one", () => {
    const upward: string[] = [];
    for (const file of sourceFiles(SOURCE_ROOT)) {
      const from = topFolder(relative(SOURCE_ROOT, file));
      for (const specifier of relativeImports(readFileSync(file, "utf8"))) {
        const target = relative(SOURCE_ROOT, normalize(join(dirname(file), specifier)));
        const to = topFolder(target);
        if (to !== from && layerOf(to) >= layerOf(from)) {
          upward.push(`${relative(SOURCE_ROOT, file)} -> ${specifier} (${from} -> ${to})`);
        }
      }
    }
    expect(upward).toEqual([]);
  });
});
