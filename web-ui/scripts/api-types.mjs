// Generates the page's record types from the backend's OpenAPI document, which the backend's build
// writes (scripts/api-types.sh builds it and runs this), and beside them the longest text each
// record field takes, which the page's inputs hold to. The file is rewritten only when its text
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

// Each record's text fields with their `maxLength` (a nullable text's too), by record and field.
function fieldMaxLengths(document) {
  const limits = {};
  for (const [record, schema] of Object.entries(document.components?.schemas ?? {})) {
    const fields = {};
    for (const [field, property] of Object.entries(schema.properties ?? {})) {
      const text = [property, ...(property.anyOf ?? [])].find((form) => "maxLength" in form);
      if (text) fields[field] = text.maxLength;
    }
    if (Object.keys(fields).length > 0) limits[record] = fields;
  }
  return limits;
}

const banner =
  "// Generated from the backend's OpenAPI document by scripts/api-types.mjs. Do not edit.\n\n";
const limits = fieldMaxLengths(JSON.parse(readFileSync(documentPath, "utf8")));
const text =
  banner +
  astToString(await openapiTS(pathToFileURL(documentPath))) +
  "\n/** The longest text, in characters, that each record's text fields take. */\n" +
  `export const FIELD_MAX_LENGTHS = ${JSON.stringify(limits, null, 2)} as const;\n`;
const current = existsSync(outputPath) ? readFileSync(outputPath, "utf8") : null;
if (text !== current) writeFileSync(outputPath, text);
