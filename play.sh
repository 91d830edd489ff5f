#!/usr/bin/env bash
# Installs what is missing, builds everything, packs the demo publication
# (examples/demo) and plays it: in a window when a display is available,
# otherwise headless, with a short tour that saves a screenshot of each page.
#   ./play.sh              window if $DISPLAY (or $WAYLAND_DISPLAY) is set
#   ./play.sh --headless   always headless
#   PLAY_SHOTS=DIR ./play.sh   where the headless screenshots go
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
mkdir -p build/demo
./build/tools/folio-pack build examples/demo -o build/demo/demo.pkg
player=./build/bin/RIZazi5

if [[ "${1:-}" != "--headless" && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  exec "$player" /R build/demo/demo.pkg
fi

shots=${PLAY_SHOTS:-build/demo/shots}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
# The tour names its screenshots "shots/..."; they go to the chosen folder.
sed "s|^screenshot shots/|screenshot $shots/|" examples/demo/tour.events > build/demo/tour.events
"$player" --headless /R build/demo/demo.pkg --events build/demo/tour.events \
  --trace build/demo/trace.jsonl
echo "Played headless (no display). Screenshots of each page: $shots"
echo "Trace of the run: $(pwd)/build/demo/trace.jsonl"
