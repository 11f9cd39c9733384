#!/usr/bin/env bash
# The browser build in one command: installs what is missing (Debian's emscripten, the Debian
# sources of Bullet and zlib), builds them and the game to WebAssembly in build/web, prints the
# download size, and serves build/web/site on this machine's network.
# Usage: tools/web.sh [--build-only] [--werror] [--port N] [--jobs N]
#   --werror: warnings fail the build (CI)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
serve=1
werror=OFF
port=8080
jobs=$(( $(nproc) < 5 ? $(nproc) : 5 ))
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --werror) werror=ON ;;
    --port) port="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

deps="$root/build/web-deps"
"$root/tools/web_bootstrap.sh" "$deps"
# Debian's emcc runs its JavaScript tools with Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# Bullet: only what the game links (collision, dynamics, maths), single precision as Debian's.
if [ ! -f "$deps/bullet-build/src/BulletDynamics/libBulletDynamics.a" ]; then
  echo "web.sh: building Bullet for the browser"
  cmake -S "$(ls -d "$deps"/src/bullet-[0-9]*/ | head -1)" -B "$deps/bullet-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-fexceptions" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF >"$deps/bullet-configure.log"
  cmake --build "$deps/bullet-build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
fi
# zlib: the static library only (its own CMake file wants Windows resources Debian leaves out).
if [ ! -f "$deps/zlib-build/libz.a" ]; then
  echo "web.sh: building zlib for the browser"
  zsrc="$(ls -d "$deps"/src/zlib-[0-9]*/ | head -1)"
  mkdir -p "$deps/zlib-build"
  (cd "$deps/zlib-build" && for c in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
     emcc -O2 -DNDEBUG -c "$zsrc/$c.c" -o "$c.o"
   done && emar rcs libz.a ./*.o)
fi

cmake --preset web -DTAXI_WEB_DEPS="$deps" -DTAXI_WERROR="$werror" >/dev/null
cmake --build --preset web -j "$jobs"

site="$root/build/web/site"
size() { stat -c %s "$1"; }
total=0 gz=0
for f in taxi.js taxi.wasm taxi.data index.html query.js page.js; do
  total=$((total + $(size "$site/$f")))
  gz=$((gz + $(gzip -9 -c "$site/$f" | wc -c)))
done
printf 'web.sh: the game is %.1f MB to download, %.1f MB gzip-compressed (taxi.wasm %.1f MB, taxi.data %.1f MB)\n' \
  "$(echo "$total / 1000000" | bc -l)" "$(echo "$gz / 1000000" | bc -l)" \
  "$(echo "$(size "$site/taxi.wasm") / 1000000" | bc -l)" "$(echo "$(size "$site/taxi.data") / 1000000" | bc -l)"

[ "$serve" -eq 1 ] || exit 0
echo "web.sh: serving $site"
echo "  on this machine:  http://localhost:$port/"
for ip in $(hostname -I 2>/dev/null); do
  case "$ip" in *:*) continue ;; esac
  echo "  on a phone on the same network:  http://$ip:$port/   (tap once for full screen)"
done
exec python3 "$root/tools/web_serve.py" --port "$port" --directory "$site"
