#!/usr/bin/env bash
# Installs what is missing, builds, and runs the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh vellora-backend
exec build/backend/vellora-backend "$@"
