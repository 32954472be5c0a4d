#!/usr/bin/env bash
# Builds the backend at the Release build type, with warnings as errors, into build-release/: the
# optimiser's own warnings (GCC raises some only at -O3) fail here rather than in a build someone
# else configures.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-release"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLORA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j"${VELLORA_BUILD_JOBS:-$(nproc)}" --target vellora-backend
