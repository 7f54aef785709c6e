#!/usr/bin/env bash
# Builds the program and makes the Debian package build/package/vopamemo_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset run
cmake --build --preset run
cpack --config build/CPackConfig.cmake -G DEB -B build/package
ls build/package/vopamemo_*.deb
