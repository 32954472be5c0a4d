#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The web page first: the desktop program embeds web-ui/dist.
(cd web-ui && npm run --silent build)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
