#!/usr/bin/env bash
# Sets up, builds and runs the game: a window opening on the splash where there is a display,
# else the headless self-playing demo from the splash through the menus into a level. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taxi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Starts on the splash, like the phone game.
  exec build/release/app/taxi "$@"
fi
echo "play: no display found; running the headless demo (taxi --headless --autopilot: splash, menus, a level)"
exec build/release/app/taxi --headless --autopilot --frames 36000 "$@"
