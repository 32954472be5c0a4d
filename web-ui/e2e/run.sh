#!/usr/bin/env bash
# Usage: run.sh [E2E_FILE...]
# Runs the browser tests against the real backend and the built page, each test file with servers
# and a data folder of its own (so no file sees another's projects or settings); screenshots and
# server logs land in build/e2e-artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests run the backend in build/ and the page in dist/: both are first brought up to date
# with the sources (a no-op when they are), so that a test never checks an older build's answers.
bash ../scripts/build.sh vellora-backend
export VELLORA_E2E_ARTIFACTS="${VELLORA_E2E_ARTIFACTS:-$(cd .. && pwd)/build/e2e-artifacts}"
mkdir -p "$VELLORA_E2E_ARTIFACTS"
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(ls e2e/*.e2e.ts); fi
failed=()
# with-servers.sh's answer when a server did not come up, before the test ran.
servers_did_not_start=75
run_file() {
  VELLORA_SERVER_LOGS="$VELLORA_E2E_ARTIFACTS/$1" bash e2e/with-servers.sh \
    node_modules/.bin/vitest run --config vitest.e2e.config.ts "$2"
}
for file in "${files[@]}"; do
  name=$(basename "$file" .e2e.ts)
  mkdir -p "$VELLORA_E2E_ARTIFACTS/$name"
  status=0
  run_file "$name" "$file" || status=$?
  if [ "$status" = "$servers_did_not_start" ]; then
    echo "the servers for $file did not start; starting them once more" >&2
    status=0
    run_file "$name" "$file" || status=$?
  fi
  [ "$status" = 0 ] || failed+=("$file")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Browser tests failed: ${failed[*]}" >&2
  exit 1
fi
