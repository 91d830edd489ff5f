#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then everything again
# (core, player libraries, end-to-end publications, fuzzer smoke runs) under
# AddressSanitizer + UndefinedBehaviorSanitizer (clang), the player offscreen.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)

# A sound server with a null sink for the run when none is running, so that
# sound plays in real time without a sound card.
if ! pactl info >/dev/null 2>&1; then
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=folio_null" 2>/dev/null
  trap 'pulseaudio --kill 2>/dev/null || true' EXIT
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Memory that system libraries keep until exit is suppressed by library
# (tests/lsan.supp). The options hold for the build too: test discovery runs
# the test programs.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export QT_QPA_PLATFORM=offscreen
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DFOLIO_SANITIZE=ON -DFOLIO_FUZZ=ON -DFOLIO_BENCH=OFF -DFOLIO_UI=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
