#!/usr/bin/env bash
# Installs what the project needs and is missing; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # build
  build-essential cmake pkg-config git ca-certificates
  # the static checks of scripts/check.sh: C++ formatting and lint, shell scripts, Python
  clang-format clang-tidy shellcheck flake8
  # backend libraries
  libboost1.81-dev libboost-url1.81-dev nlohmann-json3-dev libsqlite3-dev libsqlitecpp-dev sqlite3
  libzip-dev libssl-dev libgumbo-dev libspdlog-dev libfmt-dev libicu-dev
  # hyphenation of long words in narrow packet boxes: the library and its US English patterns
  libhyphen-dev hyphen-en-us
  # PDF renderer and packet fonts
  chromium-headless-shell chromium fonts-liberation fontconfig
  # the renderer's fallback fonts for text the packet fonts lack: DejaVu (Arabic, Hebrew, Cyrillic,
  # Greek, Vietnamese), Lohit (Devanagari), Noto CJK (Chinese, Japanese, Korean), colour emoji
  fonts-dejavu-core fonts-lohit-deva fonts-noto-cjk fonts-noto-color-emoji
  # mascot frames, animation and icons of the web page and the desktop bundle
  librsvg2-bin webp icoutils icnsutils
  # desktop program: window, web view, embedded assets
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli adwaita-icon-theme
  # desktop window tests: display server, web view driver, screenshots, private network namespace
  xvfb webkit2gtk-driver imagemagick iproute2 util-linux x11-utils x11-apps xdotool python3
  # the window's accessibility tree: a session bus, the accessibility bus and its Python library
  dbus at-spi2-core python3-pyatspi
  # tests; valijson checks the answers the backend tests receive against the API document
  libgtest-dev libgmock-dev googletest libvalijson-dev poppler-utils unzip curl
)

# One query for the whole list: a query per package costs seconds at every start.
# It fails when a package is unknown to dpkg, which only means that package is missing.
installed=" $({ dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' "${APT_PACKAGES[@]}" 2>/dev/null || true; } |
  sed -n 's/^ii *//p' | tr '\n' ' ') "
missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  [[ $installed == *" $pkg "* ]] || missing+=("$pkg")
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

# npm's own record of a finished install: `npm ci` writes it last, so an install that was cut off
# leaves none (it first empties node_modules).
npm_install_record() {
  echo "$1/node_modules/.package-lock.json"
}

# Whether the packages of the npm project in folder $1 must be installed: never installed, cut
# off, or installed from an older lock file.
packages_outdated() {
  local record
  record=$(npm_install_record "$1")
  [ ! -f "$record" ] || [ "$1/package-lock.json" -nt "$record" ]
}

# npm packages whose files the backend serves or ships (fonts, API docs page).
if [ -f tools/assets/package.json ]; then
  if packages_outdated tools/assets; then
    # No install scripts: every package here is plain files (fonts, icons, the docs page), and
    # one dependency of the docs page would only report the download.
    (cd tools/assets && npm ci --ignore-scripts --no-audit --no-fund)
  fi
  # Copied again only when the packages or the copying changed, or a copy is missing.
  assets_stamp=build/assets.copied
  if [ ! -f "$assets_stamp" ] || [ "$(npm_install_record tools/assets)" -nt "$assets_stamp" ] ||
    [ scripts/copy-assets.sh -nt "$assets_stamp" ] || [ ! -f assets/fonts/VelloraTest.ttf ] ||
    [ ! -f assets/api-docs/swagger-ui-bundle.js ] || [ ! -f assets/ICONS-LICENSE-mdi.txt ]; then
    bash scripts/copy-assets.sh
    mkdir -p build
    touch "$assets_stamp"
  fi
fi

# The OpenAPI linter of scripts/check.sh. No install scripts: the package is plain files.
if [ ! -d tools/openapi-lint/node_modules ] ||
  [ tools/openapi-lint/package-lock.json -nt tools/openapi-lint/node_modules ]; then
  (cd tools/openapi-lint && npm ci --ignore-scripts --no-audit --no-fund)
  touch tools/openapi-lint/node_modules
fi

# The web user interface's build and test tools. No install scripts: none of them needs one.
# Vite and Vitest need Node.js 20.19 or newer; say so plainly rather than fail inside the build.
if ! node -e 'const [major, minor] = process.versions.node.split(".").map(Number);
process.exit(major > 20 || (major === 20 && minor >= 19) ? 0 : 1)'; then
  echo "install-deps: the web user interface needs Node.js 20.19 or newer; this machine has $(node --version)" >&2
  exit 1
fi
if packages_outdated web-ui; then
  (cd web-ui && npm ci --ignore-scripts --no-audit --no-fund)
fi
