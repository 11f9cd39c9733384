#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (headless, then the window, screenshot and
# render tests), short fuzzing runs of the scene loader, of the level file reader and of the
# preference file, a smoke run of the benchmarks, and the browser build played in Chromium as on
# a phone (tools/web_test.sh). Warnings are errors (-Werror, with -Wshadow). Exits non-zero on
# the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh

jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# No display in CI: the window tests render offscreen; sound goes to the dummy driver.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "== optimised build and tests"
cmake --preset release -DTAXI_WERROR=ON >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" | tee "$logs/release.txt"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake --preset asan -DTAXI_WERROR=ON >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs" | tee "$logs/asan.txt"

echo "== window, screenshot and render tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan-window -DTAXI_WERROR=ON >/dev/null
cmake --build --preset asan-window -j "$jobs" --target taxi_tests taxi
# Mesa's software OpenGL keeps some memory for the life of the process; tools/lsan-mesa.supp
# names it. The driver is loaded before the tests so that its frames carry its name (Mesa
# unloads it with the last context, and leaks from unloaded code cannot be told apart).
preload="$(gcc -print-file-name=libasan.so)"
for driver in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so; do
  [ -e "$driver" ] && preload="$preload:$driver"
done
if ! LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/tools/lsan-mesa.supp" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan-window/tests/taxi_tests --gtest_filter='Render.*:SdlInput.*:SdlMixer.*:FontFile.*:Screenshot.*' \
  --gtest_brief=1 >"$logs/asan-window.txt" 2>&1; then
  tail -n 60 "$logs/asan-window.txt"
  echo "asan-window: the window tests failed under the sanitizers (see above)" >&2
  exit 1
fi
tail -n 2 "$logs/asan-window.txt"

# fuzz WHAT TARGET CORPUS SECONDS MAX_LEN: one libFuzzer target on a copy of its seed corpus.
fuzz() {
  local what=$1 target=$2 seeds=$3 seconds=$4 max_len=$5
  local corpus out="$logs/fuzz_$2.txt"
  echo "== fuzzing the $what ($seconds s)"
  corpus=$(mktemp -d)
  cp "fuzz/corpus/$seeds"/* "$corpus"/ 2>/dev/null || true
  if ! "build/fuzz/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" >"$out" 2>&1; then
    tail -n 60 "$out"
    echo "fuzz: the $what failed (see above)" >&2
    exit 1
  fi
  tail -n 4 "$out"
  rm -rf "$corpus"
}

cmake --preset fuzz -DTAXI_WERROR=ON >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz "scene loader" scene_loader_fuzz scene "${FUZZ_SECONDS:-60}" 8192
fuzz "level file reader" level_file_fuzz level "${LEVEL_FUZZ_SECONDS:-30}" 4096
fuzz "preference file" store_file_fuzz store "${STORE_FUZZ_SECONDS:-20}" 16384

echo "== benchmark smoke run"
if ! build/release/bench/taxi_bench --benchmark_min_time=0.01 >"$logs/bench.txt" 2>&1; then
  tail -n 40 "$logs/bench.txt"
  echo "bench: a benchmark failed (see above)" >&2
  exit 1
fi

# The browser build, and the game played in it as on a phone (Chromium, two fingers). A failure
# keeps what the phone showed and the page's console in build/web-test/.
echo "== web build and the browser test on an emulated phone"
if ! { tools/web.sh --build-only && tools/web_test.sh --artifacts build/web-test; } >"$logs/web.txt" 2>&1; then
  tail -n 60 "$logs/web.txt"
  echo "web: the browser build or its test on the emulated phone failed (see above; build/web-test/ has the screenshot)" >&2
  exit 1
fi
tail -n 2 "$logs/web.txt"

# One closing line over both test runs.
total=$(grep -ho 'tests failed out of [0-9]*' "$logs"/*.txt | awk '{s += $5} END {print s + 0}')
echo "tests: $total passed, 0 failed"
