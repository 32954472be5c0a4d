#!/usr/bin/env bash
# Configures and builds into build/: everything, or only the targets named as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
# VELLORA_BUILD_JOBS caps the parallel compile jobs (several builds sharing one machine).
jobs=${VELLORA_BUILD_JOBS:-$(nproc)}
# The mascot's pictures: the page's two public files and the desktop bundle's icons.
mascot_dir=build/mascot
if [ ! -f "$mascot_dir/.generated" ] || [ -n "$(find tools/mascot -newer "$mascot_dir/.generated" -print -quit)" ]; then
  rm -f "$mascot_dir/.generated"
  bash tools/mascot/generate.sh "$mascot_dir"
  touch "$mascot_dir/.generated"
fi
mkdir -p web-ui/public
cp "$mascot_dir/app-icon.png" "$mascot_dir/tamsel-wag.webp" web-ui/public/
# The web page before CMake: the desktop program embeds web-ui/dist.
(cd web-ui && npm run --silent build)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_ICON_DIR="$PWD/$mascot_dir" >/dev/null
cmake --build build -j"$jobs" ${1:+--target "$@"}
