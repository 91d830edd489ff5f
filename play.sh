#!/usr/bin/env bash
# Sets up, builds, packs the bundled demo publication and lists the package.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target folio-pack
mkdir -p build/demo
./build/tools/folio-pack build examples/demo -o build/demo/demo.pkg
./build/tools/folio-pack list build/demo/demo.pkg
