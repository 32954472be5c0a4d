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
# Copied with their times, so an unchanged picture does not count as a changed input of the page.
cp -p "$mascot_dir/app-icon.png" "$mascot_dir/tamsel-wag.webp" web-ui/public/
# The web page before CMake: the desktop program embeds web-ui/dist. Built again only when an input
# is newer than the last build: a file of web-ui/ outside its packages and its output, or the
# packages' folder, whose time scripts/install-deps.sh sets when it installs them. An unchanged
# dist/ leaves the embedding and the program's link as they are.
web_stamp=build/web-ui.built
if [ ! -f web-ui/dist/index.html ] || [ ! -f "$web_stamp" ] || [ web-ui/node_modules -nt "$web_stamp" ] ||
  [ -n "$(find web-ui -mindepth 1 \( -path web-ui/node_modules -o -path web-ui/dist \) -prune -o \
    -newer "$web_stamp" -print -quit)" ]; then
  mkdir -p build
  # Stamped with the time the build began, so an edit made during it counts as newer.
  touch "$web_stamp.started"
  (cd web-ui && npm run --silent build)
  mv "$web_stamp.started" "$web_stamp"
fi
# Configured once; afterwards the build itself configures again when a CMake file changed.
if [ ! -f build/Makefile ] || ! grep -qsxF "VELLORA_ICON_DIR:PATH=$PWD/$mascot_dir" build/CMakeCache.txt; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_ICON_DIR="$PWD/$mascot_dir" >/dev/null
fi
cmake --build build -j"$jobs" ${1:+--target "$@"}
