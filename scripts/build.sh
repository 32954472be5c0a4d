#!/usr/bin/env bash
# Configures and builds into build/: everything, or only the targets named as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
# VELLORA_BUILD_JOBS caps the parallel compile jobs (several builds sharing one machine).
jobs=${VELLORA_BUILD_JOBS:-$(nproc)}
# The backend's OpenAPI document and the page's record types first: the page is built from them.
bash scripts/api-types.sh
# The web page before the rest: the desktop program embeds web-ui/dist. Built again only when an
# input is newer than the last build: a file of web-ui/ outside its packages and its output (the
# generated record types are rewritten only when they change, the lock file is one of them), a
# rule table of contract/, or npm's own record of the last install. The packages' folder's time
# says nothing: the page's own build writes its cache there. An unchanged dist/ leaves the
# embedding and the program's link as they are.
web_stamp=build/web-ui.built
if [ ! -f web-ui/dist/index.html ] || [ ! -f "$web_stamp" ] ||
  [ web-ui/node_modules/.package-lock.json -nt "$web_stamp" ] ||
  [ -n "$(find web-ui contract -mindepth 1 \( -path web-ui/node_modules -o -path web-ui/dist \) -prune -o \
    -newer "$web_stamp" -print -quit)" ]; then
  # Stamped with the time the build began, so an edit made during it counts as newer.
  touch "$web_stamp.started"
  (cd web-ui && npm run --silent build)
  mv "$web_stamp.started" "$web_stamp"
fi
cmake --build build -j"$jobs" ${1:+--target "$@"}
