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
# Each server runs in a session of its own, so one signal to its group reaches all its processes
# (npm starts the page's server as a grandchild). Whatever ends this script ends both servers, and
# either server ending ends the other.
server_groups=()
stop_servers() {
  trap - INT TERM HUP QUIT
  for group in "${server_groups[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
  wait
}
trap stop_servers EXIT
for signal in INT TERM HUP QUIT; do
  # The shell's usual status for an end by that signal, worked out now for each signal.
  # shellcheck disable=SC2064
  trap "exit $((128 + $(kill -l "$signal")))" "$signal"
done
# The backend's watchdog also ends it when this script is killed outright.
VELLORA_PARENT_PID=$$ setsid build/backend/vellora-backend &
server_groups+=($!)
(cd web-ui && exec setsid npm run dev) &
server_groups+=($!)
wait -n
