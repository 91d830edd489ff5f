#!/usr/bin/env bash
# run-fuzzer.sh FUZZER WORK_DIR SEED_DIR [libFuzzer options...]
# Runs one fuzzer with WORK_DIR as its writable corpus and SEED_DIR (if it
# exists) as read-only seeds. For a long run:
#   fuzz/run-fuzzer.sh build-asan/fuzz/fuzz_package /tmp/fz fuzz/corpus/package -max_total_time=3600
set -euo pipefail
fuzzer=$1 work=$2 seeds=$3
shift 3
mkdir -p "$work"
dirs=("$work")
[ -d "$seeds" ] && dirs+=("$seeds")
export FOLIO_TEST=1
exec "$fuzzer" -rss_limit_mb=2048 -timeout=10 "$@" "${dirs[@]}"
