#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (headless, then the window, screenshot and
# render tests), short fuzzing runs of the scene loader, of the level file reader and of the
# preference file, and a smoke run of the benchmarks. Warnings are errors (-Werror, with
# -Wshadow). Exits non-zero on the first failure.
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

echo "== fuzzing the scene loader (${FUZZ_SECONDS:-60} s)"
cmake --preset fuzz -DTAXI_WERROR=ON >/dev/null
cmake --build --preset fuzz -j "$jobs"
corpus=$(mktemp -d)
cp fuzz/corpus/scene/* "$corpus"/ 2>/dev/null || true
if ! build/fuzz/fuzz/scene_loader_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -max_len=8192 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" >"$logs/fuzz.txt" 2>&1; then
  tail -n 60 "$logs/fuzz.txt"
  echo "fuzz: the scene loader failed (see above)" >&2
  exit 1
fi
tail -n 12 "$logs/fuzz.txt"
rm -rf "$corpus"

echo "== fuzzing the level file reader (${LEVEL_FUZZ_SECONDS:-30} s)"
corpus=$(mktemp -d)
cp fuzz/corpus/level/* "$corpus"/
if ! build/fuzz/fuzz/level_file_fuzz -max_total_time="${LEVEL_FUZZ_SECONDS:-30}" -max_len=4096 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" >"$logs/fuzz_level.txt" 2>&1; then
  tail -n 60 "$logs/fuzz_level.txt"
  echo "fuzz: the level file reader failed (see above)" >&2
  exit 1
fi
tail -n 4 "$logs/fuzz_level.txt"
rm -rf "$corpus"

echo "== fuzzing the preference file (${STORE_FUZZ_SECONDS:-20} s)"
corpus=$(mktemp -d)
cp fuzz/corpus/store/* "$corpus"/
if ! build/fuzz/fuzz/store_file_fuzz -max_total_time="${STORE_FUZZ_SECONDS:-20}" -max_len=16384 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" >"$logs/fuzz_store.txt" 2>&1; then
  tail -n 60 "$logs/fuzz_store.txt"
  echo "fuzz: the preference store failed (see above)" >&2
  exit 1
fi
tail -n 4 "$logs/fuzz_store.txt"
rm -rf "$corpus"

echo "== benchmark smoke run"
if ! build/release/bench/taxi_bench --benchmark_min_time=0.01 >"$logs/bench.txt" 2>&1; then
  tail -n 40 "$logs/bench.txt"
  echo "bench: a benchmark failed (see above)" >&2
  exit 1
fi

# One closing line over both test runs.
total=$(grep -ho 'tests failed out of [0-9]*' "$logs"/*.txt | awk '{s += $5} END {print s + 0}')
echo "tests: $total passed, 0 failed"
