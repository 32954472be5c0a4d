#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The quick static checks first, so a formatting slip fails in minutes, not after the build.
bash scripts/check.sh
bash scripts/build.sh
# Built, not run: a benchmark that no longer compiles fails here.
bash scripts/build.sh benchmarks
# The backend at the Release build type too: the optimiser raises warnings of its own.
bash scripts/release-build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
(cd web-ui && npm test && npm run e2e)
