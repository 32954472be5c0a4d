#!/usr/bin/env bash
# Copies the third-party run-time files (packet fonts, API docs page, packet icons) from
# tools/assets/node_modules into assets/, each with its licence. Idempotent; assets/ copies are not
# committed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=tools/assets/node_modules

fonts=assets/fonts
mkdir -p "$fonts"
find "$src/@expo-google-fonts/open-sans" -name '*.ttf' -exec cp -p {} "$fonts/" \;
# Noto Serif stands in for Georgia (see the renderer's font configuration).
find "$src/@expo-google-fonts/noto-serif" -name '*.ttf' -exec cp -p {} "$fonts/" \;
# Poppins under its family's usual file names, Poppins-Thin.ttf to Poppins-BlackItalic.ttf
# (the package names them by weight number, e.g. Poppins_100Thin_Italic.ttf).
rm -f "$fonts"/Poppins_*.ttf
find "$src/@expo-google-fonts/poppins" -name 'Poppins_*.ttf' | while read -r file; do
  style=$(basename "$file" .ttf)
  style=${style#Poppins_[0-9][0-9][0-9]}
  case $style in
    Regular) style=Regular ;;
    Regular_Italic) style=Italic ;;
    *_Italic) style=${style%_Italic}Italic ;;
  esac
  cp -p "$file" "$fonts/Poppins-$style.ttf"
done
cp -p "$src/@expo-google-fonts/poppins/LICENSE_FONT" "$fonts/Poppins-OFL.txt"
cp -p "$src/@expo-google-fonts/open-sans/LICENSE_FONT" "$fonts/OpenSans-OFL.txt" 2>/dev/null ||
  cp -p "$src/@expo-google-fonts/open-sans/LICENSE" "$fonts/OpenSans-OFL.txt"
cp -p "$src/@expo-google-fonts/noto-serif/LICENSE_FONT" "$fonts/NotoSerif-OFL.txt"
# The self-test font is a copy of Open Sans Regular under its own file name (same OFL licence).
cp -p "$fonts/OpenSans_400Regular.ttf" "$fonts/VelloraTest.ttf"
cp -p "$fonts/OpenSans-OFL.txt" "$fonts/VelloraTest-OFL.txt"

docs=assets/api-docs
mkdir -p "$docs"
for f in swagger-ui.css swagger-ui-bundle.js swagger-ui-standalone-preset.js favicon-32x32.png LICENSE NOTICE; do
  cp -p "$src/swagger-ui-dist/$f" "$docs/"
done

# Packet icons: filled Material Design Icons, each saved under the file name the packet reads.
mdi=$src/@mdi/svg
icon_map="
cover-icon/cover.svg                   school
service-icons/math.svg                 plus-minus-variant
service-icons/reading.svg              book-open-page-variant
service-icons/written-expression.svg   pencil
service-icons/speech-lang.svg          account-voice
service-icons/communication.svg        forum
service-icons/s-e-b.svg                emoticon-happy
service-icons/sh-i.svg                 human-handsup
service-icons/other.svg                star
page-icons/at-a-glance.svg             eye
page-icons/accommodations.svg          hand-heart
page-icons/behavior-plan.svg           account-heart
page-icons/goal-summary.svg            bullseye-arrow
page-icons/service-info.svg            information
page-icons/observation.svg             clipboard-text-search
page-icons/transition.svg              swap-horizontal
"
while read -r target icon; do
  [ -n "$target" ] || continue
  mkdir -p "assets/$(dirname "$target")"
  cp -p "$mdi/svg/$icon.svg" "assets/$target"
done <<<"$icon_map"
cp -p "$mdi/LICENSE" assets/ICONS-LICENSE-mdi.txt
