#!/usr/bin/env bash
# Sets up, builds and runs the game: a window on Level1 where there is a display, else the
# headless self-playing demo of Level1. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taxi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The front end (splash, menus) is not built yet: start on the first level.
  exec build/release/app/taxi --scene Level1 "$@"
fi
echo "play: no display found; running the headless demo (taxi --headless --scene Level1 --autopilot)"
exec build/release/app/taxi --headless --scene Level1 --autopilot --frames 36000 "$@"
