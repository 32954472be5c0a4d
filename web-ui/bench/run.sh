#!/usr/bin/env bash
# Web page benchmarks: built file sizes, page load to a dashboard of 200 projects against the real
# backend, keystroke to autosave request, keystroke to paint in a full Student Setup, opening the
# Goal Builder with 60 goals, and a template change on Review & Export to its new preview beside
# the backend's own preview time. Extra
# arguments pick benchmark files.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== web page: built script and stylesheet (reference build: 407,850 bytes of script, 98,918 Brotli)"
# The script is Node's, so the shell must not expand it.
# shellcheck disable=SC2016
node -e '
  const fs = require("node:fs"), zlib = require("node:zlib");
  for (const name of fs.readdirSync("dist/assets").filter((f) => /\.(js|css)$/.test(f)).sort()) {
    const raw = fs.readFileSync("dist/assets/" + name);
    const brotli = zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
    console.log(`  ${name}: ${raw.length.toLocaleString("en-US")} bytes, ${brotli.length.toLocaleString("en-US")} Brotli`);
  }'
exec bash e2e/with-servers.sh \
  node_modules/.bin/vitest run --config vitest.bench.config.ts --reporter=dot --silent=false "$@"
