import { readdirSync } from "node:fs";
import js from "@eslint/js";
import globals from "globals";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

import { IMPORT_LAYERS } from "./importLayers.js";

// The layer rule of importLayers.js, written where an import breaks it: for each folder of src/
// and each depth of a file below it, the relative specifiers that climb back to src/ and go into
// a folder beside or above it, or to an entry file at the top. (Deeper files climb further, so
// each depth has its own count of "../".)
const SOURCE_DEPTH_LIMIT = 6;
const layerOf = (folder) => IMPORT_LAYERS.findIndex((layer) => layer.includes(folder));
const sourceEntries = readdirSync(new URL("./src", import.meta.url), { withFileTypes: true });
const entryModules = sourceEntries
  .filter((entry) => entry.isFile() && /\.tsx?$/.test(entry.name))
  .map((entry) => entry.name.replace(/\.tsx?$/, ""));
const escapeRegex = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
function layerRules() {
  const configs = [];
  for (const folder of IMPORT_LAYERS.flat().filter((name) => name !== ".")) {
    const above = IMPORT_LAYERS.flat().filter(
      (other) => other !== "." && other !== folder && layerOf(other) >= layerOf(folder),
    );
    for (let depth = 1; depth <= SOURCE_DEPTH_LIMIT; depth += 1) {
      const climb = `^(?:\\.\\./){${String(depth)}}`;
      const patterns = [
        {
          regex: `${climb}(?:${entryModules.map(escapeRegex).join("|")})(?:\\.tsx?)?$`,
          message: `src/${folder}/ sits below the entry files; see importLayers.js.`,
        },
      ];
      if (above.length > 0) {
        patterns.push({
          regex: `${climb}(?:${above.join("|")})(?:/|$)`,
          message: `src/${folder}/ may import only its own folder and lower layers; see importLayers.js.`,
        });
      }
      configs.push({
        files: [`src/${folder}/${"*/".repeat(depth - 1)}*.{ts,tsx}`],
        rules: { "no-restricted-imports": ["error", { patterns }] },
      });
    }
  }
  // The test helpers of a folder (src/test/dashboard/) belong to that folder; importLayers.test.ts
  // checks their imports as that folder's.
  for (const folder of IMPORT_LAYERS.flat().filter((name) => name !== "." && name !== "test")) {
    configs.push({
      files: [`src/test/${folder}/**/*.{ts,tsx}`],
      rules: { "no-restricted-imports": "off" },
    });
  }
  return configs;
}

export default tseslint.config(
  { ignores: ["dist", "public", "node_modules", "src/api/openapi.gen.ts"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, ...tseslint.configs.strictTypeChecked],
    languageOptions: {
      ecmaVersion: 2022,
      globals: globals.browser,
      parserOptions: {
        projectService: true,
        tsconfigRootDir: import.meta.dirname,
      },
    },
    plugins: { "react-hooks": reactHooks, "import-x": importX },
    settings: {
      "import-x/extensions": [".ts", ".tsx", ".js"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js"] })],
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      // A circle of imports among our own modules, however long, is an error.
      "import-x/no-cycle": ["error", { ignoreExternal: true }],
      "@typescript-eslint/restrict-template-expressions": ["error", { allowNumber: true }],
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" },
      ],
    },
  },
  ...layerRules(),
  {
    files: ["eslint.config.js", "importLayers.js"],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.node },
  },
);
