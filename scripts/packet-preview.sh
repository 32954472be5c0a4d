#!/usr/bin/env bash
# Renders the template-preview sample project with every packet template in a few variants
# (plain, brand kit with logo and watermark, three-hole punch one- and two-sided) and the
# long-content stress project of the tests (variant "stress": a 60-letter family name, a 68-letter
# service area, a 60-letter word and a 120-character URL in a rich-text table, staff notes of a
# sheet and a half, a logo ten times as tall as wide, a weekly schedule table, a daily schedule of
# times, dates, times and months in running text and a Vietnamese name), the stress project's data pages at every length of staff notes
# (variant "sweep", 10 to 120 lines) and the cover project (variant "cover": a 200-character
# district name and a watermark logo of 300 x 4000 pixels) into PDFs,
# their HTML and 60 dpi page images: <out-dir>/<template>/<variant>.pdf and <variant>-N.png.
#
#   scripts/packet-preview.sh [out-dir] [--template ID]... [--variant NAME]... [--jobs N]
#
# out-dir defaults to build/packet-preview. Example: re-render one template quickly with
#   scripts/packet-preview.sh /tmp/preview --template signal_atlas --variant plain
set -euo pipefail
cd "$(dirname "$0")/.."
out_dir=build/packet-preview
if [[ $# -gt 0 && $1 != --* ]]; then
  out_dir=$1
  shift
fi
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build >/dev/null
fi
cmake --build build -j"${VELLORA_BUILD_JOBS:-$(nproc)}" --target packet_preview >/dev/null
build/tools/packet-preview/packet_preview --out "$out_dir" "$@"
