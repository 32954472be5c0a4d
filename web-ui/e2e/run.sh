#!/usr/bin/env bash
# Runs the browser tests against the real backend and the built page; screenshots and server logs
# land in build/e2e-artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
export VELLORA_E2E_ARTIFACTS="${VELLORA_E2E_ARTIFACTS:-$(cd .. && pwd)/build/e2e-artifacts}"
mkdir -p "$VELLORA_E2E_ARTIFACTS"
VELLORA_SERVER_LOGS="$VELLORA_E2E_ARTIFACTS" exec bash e2e/with-servers.sh \
  node_modules/.bin/vitest run --config vitest.e2e.config.ts "$@"
