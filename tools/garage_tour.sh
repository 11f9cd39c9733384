#!/usr/bin/env bash
# Plays every level in every garage vehicle with the autopilot, headless, and prints a table:
# the frame each run finished at, or FAIL with the log's reason. CI runs only the hardest pairs
# (LevelTourGarage); run this after changing a level, a vehicle or the autopilot.
#   tools/garage_tour.sh [VEHICLES] [LEVELS]     e.g. tools/garage_tour.sh "5 7" "13 19"
set -euo pipefail
cd "$(dirname "$0")/.."
vehicles=${1:-1 2 3 4 5 6 7 8}
levels=${2:-$(seq -s ' ' 1 20)}
taxi=build/release/app/taxi
[ -x "$taxi" ] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
play() {
  local v=$1 l=$2 d="$tmp/$1-$2"
  mkdir -p "$d"
  SDL_AUDIODRIVER=dummy "$taxi" --headless --quiet --scene "Level$l" --autopilot --frames 90000 \
    --prefs "$d/prefs.sqlite" --log "$d/run.log" --set "Level=$l" --set "UnlockedLevel=$l" --set "Vehicle=$v" \
    >/dev/null 2>&1 || true
  local frames reason
  frames=$(grep -o 'the autopilot finished at frame [0-9]*' "$d/run.log" | grep -o '[0-9]*$' | head -n 1 || true)
  reason=$(grep -h -m 1 -E 'error:|giving the group up' "$d/run.log" || true)
  if [ -n "$frames" ] && [ -z "$reason" ]; then echo "$v $l $frames"; else echo "$v $l FAIL ${reason:-no finish}"; fi
}
export -f play
export taxi tmp
for v in $vehicles; do for l in $levels; do echo "$v $l"; done; done |
  xargs -P "${JOBS:-4}" -n 2 bash -c 'play "$@"' _ | sort -n -k1,1 -k2,2 > "$tmp/results"
printf 'vehicle'; for l in $levels; do printf ' L%s' "$l"; done; echo
for v in $vehicles; do
  printf '%s' "$v"
  for l in $levels; do printf ' %s' "$(awk -v v="$v" -v l="$l" '$1 == v && $2 == l { print $3 }' "$tmp/results")"; done
  echo
done
if grep FAIL "$tmp/results"; then exit 1; fi
echo "every run finished"
