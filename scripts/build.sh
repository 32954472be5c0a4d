#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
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
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
