#!/usr/bin/env bash
# The static checks the developers run: clang-format and clang-tidy over the C++ sources, the
# shell scripts' and the Python's linters, the lint of the backend's OpenAPI document, and the web
# UI's type check, ESLint, Prettier and knip. Exits non-zero when any of them finds something.
set -euo pipefail
cd "$(dirname "$0")/.."
# Tracked files only: the build trees and the installed packages are not ours to format.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# The scripts: every *.sh and the CI entry point. The Python: the tests' and benchmarks' files,
# under the rules of .flake8.
{ git ls-files -z -- '*.sh' && printf '%s\0' .ci/run; } | xargs -0 shellcheck
git ls-files -z -- '*.py' | xargs -0 flake8
# The type check reads the record types generated from the backend's current document, so a
# record changed on one side alone fails it; on a fresh clone this builds the backend's libraries.
# That also writes build/compile_commands.json, which clang-tidy reads.
bash scripts/api-types.sh
# The pinned Redocly CLI over that document; the rules it leaves out are in its configuration, each
# with the reason. Nothing is sent anywhere: no telemetry, no check for a newer version.
REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true \
  tools/openapi-lint/node_modules/.bin/redocly lint --format=stylish \
  --config tools/openapi-lint/redocly.yaml build/openapi.json
python3 scripts/clang_tidy.py
(cd web-ui && npx --no-install tsc -p . && npm run --silent lint)
# The page's files, exports and packages that nothing uses (configured in web-ui/knip.jsonc).
(cd web-ui && npx --no-install knip)
