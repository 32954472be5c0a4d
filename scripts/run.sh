#!/usr/bin/env bash
# Installs what is missing, builds, and runs the application: the desktop program when a display
# is available, else the development form (backend plus the web UI's development server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh vellora vellora-backend

display_available() {
  [[ -n "${WAYLAND_DISPLAY:-}" ]] || { [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; }
}

if display_available; then
  # The installed layout: vellora-backend beside the program, the backend's resources with them.
  cmake --install build --prefix build/install >/dev/null
  exec build/install/vellora "$@"
fi

echo "No display: starting the development form (backend on http://127.0.0.1:8765, web UI on http://127.0.0.1:1420; open that in a browser)."
build/backend/vellora-backend &
backend_pid=$!
trap 'kill "$backend_pid" 2>/dev/null || true' EXIT
(cd web-ui && npm run dev)
