#!/usr/bin/env bash
# The backend's OpenAPI document (build/openapi.json, written by a build-time program of the
# backend) and the web page's record types generated from it (web-ui/src/api/openapi.gen.ts, not
# tracked): the page's type check and build read them, so they are made before either.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/configure.sh
# A tree configured before the document had its target learns of it by configuring again.
grep -qs '^vellora_openapi_document:' build/Makefile || cmake -S . -B build >/dev/null
cmake --build build -j"${VELLORA_BUILD_JOBS:-$(nproc)}" --target vellora_openapi_document
(cd web-ui && npm run --silent api-types)
