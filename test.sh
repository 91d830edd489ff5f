#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the core under
# AddressSanitizer + UndefinedBehaviorSanitizer (clang), with fuzzer smoke runs.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DFOLIO_SANITIZE=ON -DFOLIO_FUZZ=ON -DFOLIO_BENCH=OFF -DFOLIO_UI=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
