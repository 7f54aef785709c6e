#!/usr/bin/env bash
# Builds everything in build/ (the test preset: any warning is an error) and runs every test (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset test
cmake --build --preset test
ctest --preset test
