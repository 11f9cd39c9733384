#!/usr/bin/env bash
# The browser build played as on a phone, in Debian's Chromium (headless, touch emulation at
# 915x412 CSS px, device scale 2.6): first the harness on its own touch page, then the game
# (tests/web/phone_test.py). Installs Chromium when missing. Builds nothing: run
# `tools/web.sh --build-only` first (tools/test.sh does both).
# Usage: tools/web_test.sh [SITE_DIR] [phone_test.py options...]
#   SITE_DIR: the built page's folder (default: where tools/web.sh puts it)
# Set CHROMIUM to use another browser binary.
set -euo pipefail
cd "$(dirname "$0")/.."

site=build/web/site
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  site=$1
  shift
fi
if [ ! -f "$site/index.html" ]; then
  echo "web_test: no web build in $site (run tools/web.sh --build-only)" >&2
  exit 1
fi

# Debian's python modules: /usr/bin/python3, whatever python is first on PATH.
# python3-brotli only for the download figure.
packages=(python3 python3-brotli)
[ -n "${CHROMIUM:-}" ] || packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web_test: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "web_test: run as root or install sudo" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
fi

/usr/bin/python3 tests/web/touch_test.py
/usr/bin/python3 tests/web/phone_test.py --build "$site" "$@"
