#!/usr/bin/env bash
# Makes the level selection's pictures, content/pictures/level_thumb_N.png for N = 1..20: a
# screenshot of each level scene that exists (its opening view, drawn without the UI), and a
# clean numbered card for a level whose scene is not made yet. Run it again whenever a level is
# added or changed, and check the pictures in with the level.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target taxi taxi_make_art >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
art=$(find build/release -name taxi_make_art -type f -perm -u+x | head -n 1)
for n in $(seq 1 20); do
  out=content/pictures/level_thumb_$n.png
  # A fresh store each time, so saved progress does not change what the level shows. A level
  # that is not in content/scenes.json or does not load gets its card.
  if SDL_AUDIODRIVER=dummy build/release/app/taxi --scene "Level$n" --screenshot "$tmp/shot.png" --frames 45 \
       --size 320x192 --hide-ui --quiet --prefs "$tmp/prefs-$n.sqlite" --log "$tmp/run-$n.log" 2>/dev/null; then
    mv "$tmp/shot.png" "$out"
    echo "$out: picture of Level$n"
  else
    "$art" --level-card "$n" "$out"
    echo "$out: numbered card (no scene yet)"
  fi
done
