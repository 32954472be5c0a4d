#!/usr/bin/env bash
# Copies the third-party run-time files (packet fonts, API docs page) from tools/assets/node_modules
# into assets/, each with its licence. Idempotent; assets/ copies are not committed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=tools/assets/node_modules

fonts=assets/fonts
mkdir -p "$fonts"
for family in poppins open-sans; do
  find "$src/@expo-google-fonts/$family" -name '*.ttf' -exec cp -p {} "$fonts/" \;
done
cp -p "$src/@expo-google-fonts/poppins/LICENSE_FONT" "$fonts/Poppins-OFL.txt"
cp -p "$src/@expo-google-fonts/open-sans/LICENSE_FONT" "$fonts/OpenSans-OFL.txt" 2>/dev/null ||
  cp -p "$src/@expo-google-fonts/open-sans/LICENSE" "$fonts/OpenSans-OFL.txt"
# The self-test font is a copy of Open Sans Regular under its own file name (same OFL licence).
cp -p "$fonts/OpenSans_400Regular.ttf" "$fonts/VelloraTest.ttf"
cp -p "$fonts/OpenSans-OFL.txt" "$fonts/VelloraTest-OFL.txt"

docs=assets/api-docs
mkdir -p "$docs"
for f in swagger-ui.css swagger-ui-bundle.js swagger-ui-standalone-preset.js favicon-32x32.png LICENSE NOTICE; do
  cp -p "$src/swagger-ui-dist/$f" "$docs/"
done
