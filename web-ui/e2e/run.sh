#!/usr/bin/env bash
# Runs the browser tests: the built page on 127.0.0.1:1420 and the real backend on 8765, both inside
# a private network namespace where those ports are always free and nothing outside is reachable.
set -euo pipefail
cd "$(dirname "$0")/.."
repo_root=$(cd .. && pwd)
backend="$repo_root/build/backend/vellora-backend"
[ -x "$backend" ] || { echo "e2e: $backend is missing; run scripts/build.sh first" >&2; exit 1; }
[ -f dist/index.html ] || { echo "e2e: web-ui/dist is missing; run scripts/build.sh first" >&2; exit 1; }
if [ "${VELLORA_E2E_INSIDE_NAMESPACE:-}" != 1 ]; then
  exec unshare -n env VELLORA_E2E_INSIDE_NAMESPACE=1 bash "$0" "$@"
fi
ip link set lo up

work=$(mktemp -d)
export VELLORA_E2E_ARTIFACTS="${VELLORA_E2E_ARTIFACTS:-$repo_root/build/e2e-artifacts}"
mkdir -p "$VELLORA_E2E_ARTIFACTS"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

HOME="$work/home" VELLORA_APP_DATA_DIR="$work/data" VELLORA_RESOURCE_DIR="$repo_root" \
  VELLORA_ENV=packaged "$backend" >"$VELLORA_E2E_ARTIFACTS/backend.stdout.log" \
  2>"$VELLORA_E2E_ARTIFACTS/backend.stderr.log" &
pids+=($!)
node_modules/.bin/vite preview --logLevel warn >"$VELLORA_E2E_ARTIFACTS/page-server.log" 2>&1 &
pids+=($!)

VELLORA_E2E_DATA_DIR="$work/data" node_modules/.bin/vitest run --config vitest.e2e.config.ts "$@"
