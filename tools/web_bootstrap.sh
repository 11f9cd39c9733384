#!/usr/bin/env bash
# Makes what the browser build needs, when missing: Debian's emscripten, and the sources of the
# libraries emscripten has no build of (Bullet, zlib), fetched as Debian source packages into
# build/web-deps/src. Emscripten's own "ports" download from elsewhere and are never used.
# Usage: tools/web_bootstrap.sh [DEPS_DIR]   (default build/web-deps)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${1:-$root/build/web-deps}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "web_bootstrap: run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 "$@"; }

# emscripten brings clang, lld, binaryen and node-acorn; dpkg-dev unpacks source packages.
packages=(emscripten dpkg-dev cmake ninja-build python3 bc fonts-dejavu-core libglm-dev nlohmann-json3-dev libstb-dev libfmt-dev libcli11-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "web_bootstrap: installing ${missing[*]}"
  apt_get update -q
  updated=1
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

# Source packages come from the mirror the machine already uses for binaries (bookworm main).
src_list=/etc/apt/sources.list.d/taxi-web-src.sources
if [ ! -f "$src_list" ]; then
  echo "web_bootstrap: adding the deb-src entry $src_list"
  $sudo tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  updated=0
fi

mkdir -p "$deps/src"
fetch() {  # fetch PACKAGE: unpacks the source package once, as build/web-deps/src/PACKAGE-VERSION
  local pkg="$1"
  if compgen -G "$deps/src/$pkg-[0-9]*/" >/dev/null; then return; fi
  if [ "$updated" -eq 0 ]; then
    apt_get update -q
    updated=1
  fi
  echo "web_bootstrap: fetching the Debian source of $pkg"
  (cd "$deps/src" && apt-get source -q "$pkg")
}
fetch bullet
fetch zlib
