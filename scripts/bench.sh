#!/usr/bin/env bash
# Benchmarks, measured side by side in one run. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >/dev/null
bash scripts/build.sh >/dev/null
targets=$(grep -o 'add_executable([a-z_]*' bench/CMakeLists.txt | sed 's/add_executable(//')
cmake --build build -j"$(nproc)" --target $targets >/dev/null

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

for bench in build/bench/*_bench; do
  case "$bench" in *startup_bench) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
