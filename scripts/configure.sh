#!/usr/bin/env bash
# Draws the mascot's pictures and configures the CMake build in build/ when that is not done yet.
set -euo pipefail
cd "$(dirname "$0")/.."
# The mascot's pictures: the page's two public files and the desktop bundle's icons.
mascot_dir=build/mascot
if [ ! -f "$mascot_dir/.generated" ] || [ -n "$(find tools/mascot -newer "$mascot_dir/.generated" -print -quit)" ]; then
  rm -f "$mascot_dir/.generated"
  bash tools/mascot/generate.sh "$mascot_dir"
  touch "$mascot_dir/.generated"
fi
mkdir -p web-ui/public
# Copied with their times, so an unchanged picture does not count as a changed input of the page.
cp -p "$mascot_dir/app-icon.png" "$mascot_dir/tamsel-wag.webp" web-ui/public/
# Configured once; afterwards the build itself configures again when a CMake file changed.
if [ ! -f build/Makefile ] || ! grep -qsxF "VELLORA_ICON_DIR:PATH=$PWD/$mascot_dir" build/CMakeCache.txt; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_WARNINGS_AS_ERRORS=ON \
    -DVELLORA_ICON_DIR="$PWD/$mascot_dir" >/dev/null
fi
