#!/usr/bin/env bash
# Web page benchmarks: built file sizes, page load to a dashboard of 200 projects against the real
# backend (inside a private network namespace, as the browser tests), and keystroke to autosave request.
set -euo pipefail
cd "$(dirname "$0")/.."
repo_root=$(cd .. && pwd)

if [ "${VELLORA_BENCH_INSIDE_NAMESPACE:-}" != 1 ]; then
  echo "== web page: built script and stylesheet (reference build: 407,850 bytes of script, 98,918 Brotli)"
  node -e '
    const fs = require("node:fs"), zlib = require("node:zlib");
    for (const name of fs.readdirSync("dist/assets").filter((f) => /\.(js|css)$/.test(f)).sort()) {
      const raw = fs.readFileSync("dist/assets/" + name);
      const brotli = zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
      console.log(`  ${name}: ${raw.length.toLocaleString("en-US")} bytes, ${brotli.length.toLocaleString("en-US")} Brotli`);
    }'
  exec unshare -n env VELLORA_BENCH_INSIDE_NAMESPACE=1 bash "$0" "$@"
fi
ip link set lo up

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

HOME="$work/home" VELLORA_APP_DATA_DIR="$work/data" VELLORA_RESOURCE_DIR="$repo_root" \
  VELLORA_ENV=packaged "$repo_root/build/backend/vellora-backend" >"$work/backend.log" 2>&1 &
pids+=($!)
node_modules/.bin/vite preview --logLevel warn >"$work/page-server.log" 2>&1 &
pids+=($!)

node_modules/.bin/vitest run --config vitest.bench.config.ts ${VELLORA_BENCH_FILTER:-} --reporter=dot --silent=false
