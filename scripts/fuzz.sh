#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for a bounded
# time: scripts/fuzz.sh [seconds-per-target] (60 by default). Prints each target's executions and
# whether it found anything; what it finds lands in build-fuzz/crashes/<target>/. Exits non-zero
# when any target found something. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [seconds-per-target]" >&2
  exit 2
fi
targets=(fuzz_request_body fuzz_rich_text fuzz_backup_reader fuzz_file_url_policy)
build="build-fuzz"

bash scripts/install-deps.sh >/dev/null
# clang and its sanitizer and libFuzzer runtimes.
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null |
  grep -q 'install ok installed'; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update >/dev/null
  apt-get install -y --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The whole tree is configured, the desktop program with it; no target here embeds the page, so
# the small test page stands in for the web UI's build, which a fresh clone does not have yet.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLORA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELLORA_WEB_UI_DIST="$PWD/desktop/tests/fixture-page" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}" >/dev/null

# Seeds too large to keep in the repository: 100,000 levels of nesting.
deep_levels=100000
repeat() {
  local spaces
  printf -v spaces '%*s' "$2" ''
  printf '%s' "${spaces// /"$1"}"
}
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_request_body,fuzz_rich_text,fuzz_backup_reader,fuzz_file_url_policy}
{ printf '{"name": '; repeat '[' $deep_levels; repeat ']' $deep_levels; printf ', "zz": 1}'; } \
  >"$seeds/fuzz_request_body/deep-arrays.json"
{ printf '{"name": '; repeat '{"a":' $deep_levels; printf '1'; repeat '}' $deep_levels; printf ', "zz": 1}'; } \
  >"$seeds/fuzz_request_body/deep-objects.json"
{ repeat '<div>' $deep_levels; printf 'text'; repeat '</div>' $deep_levels; } \
  >"$seeds/fuzz_rich_text/deep-divs.html"
{ printf '{"project": '; repeat '[' $deep_levels; repeat ']' $deep_levels; printf '}'; } \
  >"$seeds/fuzz_backup_reader/deep-project.json"
{ printf '{"other": '; repeat '{"a":' $deep_levels; printf '1'; repeat '}' $deep_levels; printf ', "project": {}}'; } \
  >"$seeds/fuzz_backup_reader/deep-other-key.json"
{ printf 'file://{sandbox}/allowed/'; repeat '../' $deep_levels; printf 'outside.png'; } \
  >"$seeds/fuzz_file_url_policy/deep-dot-segments.url"

max_input_length=65536
max_path_length=4096
found=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  # Finds of earlier runs stay in the folder; only this run's count.
  started=$build/logs/$target.started
  touch "$started"
  # The deep seeds run once whole; the fuzzing itself keeps inputs short enough to run many per
  # second, reading longer seeds up to that length (still tens of thousands of levels deep).
  # A file path longer than the system's PATH_MAX names nothing, and the policy's checks of each
  # dot segment make such URLs slow to run by the thousand: its inputs stay within that length.
  max_len=$max_input_length
  if [ "$target" = fuzz_file_url_policy ]; then max_len=$max_path_length; fi
  status=0
  "$build/fuzz/$target" -timeout=60 "$seeds/$target"/* >"$log" 2>&1 || status=$?
  # New inputs go to the first folder, the working corpus; the committed seeds stay as they are.
  if ((status == 0)); then
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "fuzz/corpus/$target" \
      "$seeds/$target" >>"$log" 2>&1 || status=$?
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  artifacts=$(find "$crashes" -type f -newer "$started" | wc -l)
  if ((status != 0 || artifacts > 0)); then
    found=1
    echo "$target: ${runs:-0} executions, FOUND something (exit $status): see $log and $crashes/"
  else
    echo "$target: $runs executions, nothing found"
  fi
done
exit $found
