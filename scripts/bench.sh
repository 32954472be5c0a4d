#!/usr/bin/env bash
# Benchmarks, measured side by side in one run. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >/dev/null
bash scripts/build.sh >/dev/null
targets=$(grep -o 'add_executable([a-z_]*' bench/CMakeLists.txt | sed 's/add_executable(//')
cmake --build build -j"$(nproc)" --target $targets >/dev/null

# WeasyPrint serves the export benchmark as a comparison only. Asked for alone, apt's resolver
# reaches for an older Boost that conflicts with ours, so its dependencies are named first.
if [ ! -x /usr/bin/weasyprint ]; then
  weasyprint_deps="python3-cffi python3-cffi-backend python3-cssselect2 python3-fonttools
    python3-html5lib python3-pil python3-pydyf python3-pyphen python3-tinycss2 shared-mime-info
    libpangoft2-1.0-0"
  install_weasyprint() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $weasyprint_deps &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends weasyprint
  }
  install_weasyprint >/dev/null 2>&1 || { apt-get update >/dev/null 2>&1 && install_weasyprint >/dev/null 2>&1; } ||
    echo "(weasyprint could not be installed; the export benchmark skips it)"
fi

echo "== backend start-up"
build/bench/startup_bench

echo "== /health under load (wrk, 50 connections, 10 s)"
work=$(mktemp -d)
trap 'kill "$backend_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# Port 0: the backend picks a free port and names it in its "Serving HTTP on" line.
HOME="$work" VELLORA_APP_DATA_DIR="$work/data" VELLORA_RESOURCE_DIR="$PWD" VELLORA_API_PORT=0 \
  VELLORA_ENV=packaged build/backend/vellora-backend 2>"$work/stderr" &
backend_pid=$!
until grep -q 'Serving HTTP on' "$work/stderr"; do sleep 0.05; done
port=$(sed -n 's/.*Serving HTTP on http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$work/stderr")
wrk -t2 -c50 -d10s --latency "http://127.0.0.1:$port/api/v1/health" |
  awk '/Requests\/sec/ {print "  requests per second: " $2} / 99%/ {print "  p99 latency: " $2}'

echo "== business layer under 8 connections (wrk, 10 s each), beside /health"
api="http://127.0.0.1:$port/api/v1"
wrk_line() { awk '/Requests\/sec/ {rps=$2} / 99%/ {p99=$2} END {print "  requests per second: " rps ", p99 latency: " p99}'; }
project=$(curl -fs -X POST -H 'Content-Type: application/json' -d '{"name":"Benchmark"}' "$api/projects" |
  sed -n 's/^{"id":"\([^"]*\)".*/\1/p')
area=$(curl -fs -X PUT -H 'Content-Type: application/json' \
  -d '{"service_areas":[{"name":"Reading","position":0}]}' "$api/projects/$project/student-setup" |
  sed -n 's/.*"service_areas":\[{"id":"\([^"]*\)".*/\1/p')
goals=""
for i in $(seq 0 19); do
  goals="$goals${goals:+,}{\"title\":\"Goal $i\",\"statement\":\"Student will read $i passages.\",\"service_area_id\":\"$area\",\"position\":$i}"
done
cat >"$work/put_goals.lua" <<LUA
wrk.method = "PUT"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"goals":[$goals]}'
LUA
echo "  GET /health:"
wrk -t2 -c8 -d10s --latency "$api/health" | wrk_line
echo "  GET project detail:"
wrk -t2 -c8 -d10s --latency "$api/projects/$project" | wrk_line
echo "  PUT goals (20 goals):"
wrk -t2 -c8 -d10s --latency -s "$work/put_goals.lua" "$api/projects/$project/goals" | wrk_line

echo "== desktop program under Xvfb (private network namespace)"
cmake --build build -j"$(nproc)" --target vellora vellora-backend >/dev/null
unshare -n python3 bench/desktop_window_bench.py --program build/desktop/vellora \
  --backend build/backend/vellora-backend --assets "$PWD/assets" --work "$work/desktop"

for bench in build/bench/*_bench; do
  case "$bench" in *startup_bench) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
bash web-ui/bench/run.sh
