#!/usr/bin/env bash
# Builds everything and runs every test (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DVOPA_BUILD_TESTS=ON -DVOPA_BUILD_BENCH=ON
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2
