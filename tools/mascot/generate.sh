#!/usr/bin/env bash
# Draws the mascot Tamsel from tamsel.svg into OUT_DIR: the page's application icon and wagging
# animation, and the desktop bundle's icons. Usage: generate.sh OUT_DIR
set -euo pipefail
out_dir=${1:?usage: generate.sh OUT_DIR}
source_svg="$(cd "$(dirname "$0")" && pwd)/tamsel.svg"

ANIMATION_SIZE=768
FRAME_COUNT=40
FRAME_DURATION_MS=40
WAGS_PER_LOOP=2
WAG_CENTRE_DEGREES=1
WAG_AMPLITUDE_DEGREES=9
APP_ICON_SIZE=512
# The animation leaves the tail room to wag; the still icons crop that margin so the fox fills them.
ICON_VIEW_BOX="48 52 420 420"
ICO_SIZES=(32 16 48 64 128 256) # the first image is the window's default icon
ICNS_SIZES=(512 256 128 32 16)

for tool in rsvg-convert img2webp icotool png2icns; do
  command -v "$tool" >/dev/null || { echo "generate.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

mkdir -p "$out_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render SIZE ANGLE DEST: a frame of the animation, the tail turned by ANGLE degrees about its root.
render() {
  sed "s/id=\"tail\" transform=\"rotate(0 /id=\"tail\" transform=\"rotate($2 /" "$source_svg" >"$work/frame.svg"
  rsvg-convert --width "$1" --height "$1" --format png --output "$3" "$work/frame.svg"
}

# icon SIZE DEST: the fox at rest, filling the square.
icon() {
  sed "s/viewBox=\"0 0 512 512\"/viewBox=\"$ICON_VIEW_BOX\"/" "$source_svg" >"$work/icon.svg"
  rsvg-convert --width "$1" --height "$1" --format png --output "$2" "$work/icon.svg"
}

# One smooth sine per wag, so the loop joins without a jump.
frames=()
for ((i = 0; i < FRAME_COUNT; i++)); do
  angle=$(awk -v i="$i" -v n="$FRAME_COUNT" -v w="$WAGS_PER_LOOP" -v c="$WAG_CENTRE_DEGREES" \
    -v a="$WAG_AMPLITUDE_DEGREES" 'BEGIN { printf "%.3f", c + a * sin(2 * 3.14159265358979 * w * i / n) }')
  frame=$(printf '%s/wag-%02d.png' "$work" "$i")
  render "$ANIMATION_SIZE" "$angle" "$frame"
  frames+=(-d "$FRAME_DURATION_MS" "$frame")
done
img2webp -loop 0 -lossy -q 82 -m 4 -o "$out_dir/tamsel-wag.webp" "${frames[@]}" >/dev/null

icon "$APP_ICON_SIZE" "$out_dir/app-icon.png"
icon 32 "$out_dir/32x32.png"
icon 128 "$out_dir/128x128.png"
icon 256 "$out_dir/128x128@2x.png"

ico_images=()
for size in "${ICO_SIZES[@]}"; do
  icon "$size" "$work/ico-$size.png"
  if ((size >= 256)); then ico_images+=(-r "$work/ico-$size.png"); else ico_images+=("$work/ico-$size.png"); fi
done
icotool --create --output="$out_dir/icon.ico" "${ico_images[@]}"

icns_images=()
for size in "${ICNS_SIZES[@]}"; do
  icon "$size" "$work/icns-$size.png"
  icns_images+=("$work/icns-$size.png")
done
png2icns "$out_dir/icon.icns" "${icns_images[@]}" >/dev/null
