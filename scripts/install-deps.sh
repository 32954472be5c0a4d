#!/usr/bin/env bash
# Installs what the project needs and is missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # build
  build-essential cmake pkg-config git ca-certificates
  # backend libraries
  libboost1.81-dev libboost-url1.81-dev nlohmann-json3-dev libsqlite3-dev libsqlitecpp-dev sqlite3
  libzip-dev libssl-dev libgumbo-dev libspdlog-dev libfmt-dev
  # PDF renderer and packet fonts
  chromium-headless-shell chromium fonts-liberation fontconfig
  # tests
  libgtest-dev libgmock-dev googletest poppler-utils curl
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

# The machine's Node.js usually brings its own npm; only fall back to Debian's when neither exists.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm packages whose files the backend serves or ships (fonts, API docs page).
if [ -f tools/assets/package.json ]; then
  if [ ! -d tools/assets/node_modules ] || [ tools/assets/package-lock.json -nt tools/assets/node_modules ]; then
    (cd tools/assets && npm ci --no-audit --no-fund)
  fi
  bash scripts/copy-assets.sh
fi
