#!/bin/sh
# Watches the window's memory over a long run: the game drawn offscreen (no display needed) at
# the fixed step as fast as the driver goes, pinned to one core with the software driver on one
# thread, the case where a driver falls furthest behind. Prints the resident size every few
# seconds and fails when it grows by more than LIMIT_MB between the first sample and the last.
#   tools/window_memory.sh [FRAMES] [LIMIT_MB]      (defaults 10000 and 16)
set -eu
frames=${1:-10000}
limit_mb=${2:-16}
taxi=${TAXI:-build/release/app/taxi}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=1 \
    taskset -c 0 "$taxi" --scene Level1 --size 800x480 --frames "$frames" \
    --screenshot "$dir/last.png" --prefs "$dir/prefs.sqlite" --log "$dir/taxi.log" --quiet &
pid=$!
first=""
last=0
samples=0
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    if [ -n "$rss" ]; then
        samples=$((samples + 1))
        # The first sample may catch the start-up; the baseline is the one after it.
        [ "$samples" -eq 2 ] && first=$rss
        last=$rss
        echo "$(date +%T) rss ${rss} kB"
    fi
    sleep 5
done
wait "$pid"
grep "frames in" "$dir/taxi.log" || true
growth=$(( (last - first) / 1024 ))
echo "first sample ${first} kB, last ${last} kB, growth ${growth} MB over ${frames} frames"
[ "$growth" -le "$limit_mb" ]
