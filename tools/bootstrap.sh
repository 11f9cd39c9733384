#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the window need, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkgconf git
  libsdl2-dev libepoxy-dev libimgui-dev libbullet-dev libglm-dev libsqlite3-dev zlib1g-dev
  nlohmann-json3-dev libstb-dev libfmt-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 libegl-dev libgl-dev libgles-dev mesa-utils
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "bootstrap: run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
