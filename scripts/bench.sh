#!/usr/bin/env bash
# Benchmarks, measured side by side in one run. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >/dev/null
bash scripts/build.sh >/dev/null
bash scripts/build.sh benchmarks >/dev/null

# WeasyPrint serves the export benchmark as a comparison only. Asked for alone, apt's resolver
# reaches for an older Boost that conflicts with ours, so its dependencies are named first.
if [ ! -x /usr/bin/weasyprint ]; then
  weasyprint_deps=(python3-cffi python3-cffi-backend python3-cssselect2 python3-fonttools
    python3-html5lib python3-pil python3-pydyf python3-pyphen python3-tinycss2 shared-mime-info
    libpangoft2-1.0-0)
  install_weasyprint() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${weasyprint_deps[@]}" &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends weasyprint
  }
  install_weasyprint >/dev/null 2>&1 || { apt-get update >/dev/null 2>&1 && install_weasyprint >/dev/null 2>&1; } ||
    echo "(weasyprint could not be installed; the export benchmark skips it)"
fi

echo "== backend start-up"
build/bench/startup_bench

# The business layer under load, beside /health and nginx serving the same bytes. Set
# VELLORA_BENCH_BASELINE to another vellora-backend binary (an older build) to measure it side by
# side in the same run.
missing=()
command -v wrk >/dev/null || missing+=(wrk)
[ -x /usr/sbin/nginx ] || missing+=(nginx-light)
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
fi
/usr/bin/python3 bench/business_bench.py load build/backend/vellora-backend ${VELLORA_BENCH_BASELINE:+"$VELLORA_BENCH_BASELINE"}

# Resident memory around the largest bodies: imports as multiples of their body, and a foreign
# Host refused before its body is read.
echo "== import memory"
/usr/bin/python3 bench/import_memory_bench.py build/backend/vellora-backend

# Scratch folders for the desktop benchmarks' data and screenshots.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== desktop program under Xvfb beside a bare GTK + WebKitGTK window (private network namespace)"
cmake --build build -j"$(nproc)" --target vellora vellora-backend bare_web_window >/dev/null
unshare -n python3 bench/desktop_window_bench.py --program build/desktop/vellora \
  --backend build/backend/vellora-backend --assets "$PWD/assets" \
  --bare-window build/bench/bare_web_window --work "$work/desktop"

# Typing in each screen of the real window (xdotool keys at 15 a second) beside a bare WebKitGTK
# window's text area: the page process's CPU ticks per key and the time the field takes to settle.
echo "== typing in the desktop program under Xvfb beside a bare WebKitGTK text area"
unshare -n python3 bench/typing_window_bench.py --program build/desktop/vellora \
  --backend build/backend/vellora-backend --assets "$PWD/assets" \
  --bare-window build/bench/bare_web_window --work "$work/typing"

# The whole teacher's journey in the real window (the window test itself, with its built page):
# its wall time split into the program's own deliberate waits and the rest, and the resident
# memory of the program's process tree (web view processes, backend, its browser) at the end.
echo "== the teacher's journey in the desktop program"
(cd web-ui && npm run build >/dev/null)
cmake --build build -j"$(nproc)" --target vellora >/dev/null
unshare -n python3 desktop/tests/journey_window_test.py --program build/desktop/vellora \
  --backend build/backend/vellora-backend --assets "$PWD/assets" --work "$work/journey" \
  --bench "$work/journey.json" >"$work/journey.log" 2>&1 || { cat "$work/journey.log"; exit 1; }
python3 bench/journey_report.py "$work/journey.json"

for bench in build/bench/*_bench; do
  case "$bench" in *startup_bench) continue ;; esac
  echo "== $(basename "$bench")"
  "$bench"
done
bash web-ui/bench/run.sh
