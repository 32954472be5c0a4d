#!/usr/bin/env bash
# Configures and builds into build/: everything, or only the targets named as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" ${1:+--target "$@"}
