// The folders of src/ from the lowest layer up. A module imports only from its own folder and
// from folders of lower layers, never from a folder beside it or above it. "." holds the entry
// files (App.tsx, main.tsx). src/importLayers.test.ts checks the whole import graph against this
// table, and eslint.config.js reports a wrong import where it is written.
export const IMPORT_LAYERS = [
  ["api", "text"],
  [
    "catalogue",
    "components",
    "errors",
    "navigation",
    "status",
    "terminology",
    "theme",
    "validation",
  ],
  ["autosave", "lists"],
  ["forms", "settings"],
  ["test"],
  ["filenameTokens", "richText"],
  ["dashboard", "steps"],
  ["shell"],
  ["."],
];
