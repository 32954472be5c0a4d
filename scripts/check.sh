#!/usr/bin/env bash
# The static checks the developers run: the web UI's type check, ESLint and Prettier, and
# clang-format over the C++ sources. Exits non-zero when any of them finds something.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd web-ui && npx --no-install tsc -p . && npm run --silent lint)
# Tracked files only: the build trees and the installed packages are not ours to format.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
