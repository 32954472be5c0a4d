#!/usr/bin/env bash
# Usage: with-servers.sh COMMAND...
# Runs COMMAND with the real backend on 127.0.0.1:8765 (a temporary data folder) and the built page
# on 127.0.0.1:1420, all inside a private network namespace where both ports are always free and
# nothing outside can be reached. Server logs go to $VELLORA_SERVER_LOGS when set.
set -euo pipefail
cd "$(dirname "$0")/.."
repo_root=$(cd .. && pwd)
backend="$repo_root/build/backend/vellora-backend"
[ -x "$backend" ] || { echo "$backend is missing; run scripts/build.sh first" >&2; exit 1; }
[ -f dist/index.html ] || { echo "web-ui/dist is missing; run scripts/build.sh first" >&2; exit 1; }
if [ "${VELLORA_INSIDE_TEST_NAMESPACE:-}" != 1 ]; then
  exec unshare -n env VELLORA_INSIDE_TEST_NAMESPACE=1 bash "$0" "$@"
fi
ip link set lo up

work=$(mktemp -d)
logs="${VELLORA_SERVER_LOGS:-$work}"
mkdir -p "$logs"
pids=()
# A test may stop the backend (the newest PID is always in this file) and start it again on the same
# data folder with the restart script.
export VELLORA_BACKEND_PID_FILE="$work/backend.pid"
export VELLORA_BACKEND_RESTART="$work/restart-backend.sh"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # No backend is a job of this script (a restarted one is not even its child): wait (a bounded
  # while) for it to go.
  if [ -f "$VELLORA_BACKEND_PID_FILE" ]; then
    backend_pid=$(cat "$VELLORA_BACKEND_PID_FILE")
    kill "$backend_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$backend_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

{
  echo '#!/usr/bin/env bash'
  printf 'HOME=%q VELLORA_APP_DATA_DIR=%q VELLORA_RESOURCE_DIR=%q VELLORA_ENV=packaged %q' \
    "$work/home" "$work/data" "$repo_root" "$backend"
  printf ' >>%q 2>>%q </dev/null &\n' "$logs/backend.stdout.log" "$logs/backend.stderr.log"
  printf 'echo $! >%q\n' "$VELLORA_BACKEND_PID_FILE"
  # Tests kill the backend on purpose: the shell that started it reports no end of it (bash would
  # print "Killed" for a job of its own). cleanup waits for it by its PID.
  echo 'disown $!'
} >"$VELLORA_BACKEND_RESTART"
: >"$logs/backend.stdout.log"
: >"$logs/backend.stderr.log"
# Sourced, so that the first backend is a child of this script. The file is written above.
# shellcheck source=/dev/null
source "$VELLORA_BACKEND_RESTART"
node_modules/.bin/vite preview --logLevel warn >"$logs/page-server.log" 2>&1 &
page_server_pid=$!
pids+=("$page_server_pid")

# Both servers start in the background; on a loaded machine the browser can be up before them.
# A server that does not come up ends this script with servers_did_not_start, which run.sh takes
# as a reason to start the file once more (the test itself never ran).
server_start_bound_seconds=90
servers_did_not_start=75
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
server_pid_for() { if [ "$1" = 1420 ]; then echo "$page_server_pid"; else cat "$VELLORA_BACKEND_PID_FILE"; fi; }
server_log_for() { if [ "$1" = 1420 ]; then echo "$logs/page-server.log"; else echo "$logs/backend.stderr.log"; fi; }
for port in 1420 8765; do
  up=0
  for _ in $(seq $((server_start_bound_seconds * 10))); do
    if listening "$port"; then up=1; break; fi
    kill -0 "$(server_pid_for "$port")" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$up" != 1 ]; then
    echo "nothing listens on 127.0.0.1:$port; see $logs" >&2
    kill -0 "$(server_pid_for "$port")" 2>/dev/null || echo "its server has ended" >&2
    tail -n 20 "$(server_log_for "$port")" >&2 || true
    exit "$servers_did_not_start"
  fi
done

"$@"
