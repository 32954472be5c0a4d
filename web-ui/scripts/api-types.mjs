// Generates the page's record types from the backend's OpenAPI document, which the backend's build
// writes (scripts/api-types.sh builds it and runs this). The file is rewritten only when its text
// changes, so an unchanged document does not make the page and the desktop program build again.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath, pathToFileURL } from "node:url";
import openapiTS, { astToString } from "openapi-typescript";

const webUi = fileURLToPath(new URL("..", import.meta.url));
const documentPath = `${webUi}../build/openapi.json`;
const outputPath = `${webUi}src/api/openapi.gen.ts`;

if (!existsSync(documentPath)) {
  console.error(
    `api-types: no OpenAPI document at ${documentPath}; run scripts/api-types.sh (scripts/build.sh does)`,
  );
  process.exit(1);
}

const banner =
  "// Generated from the backend's OpenAPI document by scripts/api-types.mjs. Do not edit.\n\n";
const text = banner + astToString(await openapiTS(pathToFileURL(documentPath)));
const current = existsSync(outputPath) ? readFileSync(outputPath, "utf8") : null;
if (text !== current) writeFileSync(outputPath, text);
