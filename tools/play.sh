#!/usr/bin/env bash
# Sets up, builds and runs the game: a window where there is a display, else the headless
# self-playing demo of Level1. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taxi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/taxi "$@"
fi
echo "play: no display found; running the headless demo (taxi --headless --scene Level1 --autopilot)"
exec build/release/app/taxi --headless --scene Level1 --autopilot --frames 36000 "$@"
