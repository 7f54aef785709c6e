#!/usr/bin/env bash
# Builds the program and makes the Debian package build/package/vopamemo_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target vopamemo vopa_compressed_docs
cpack --config build/CPackConfig.cmake -G DEB -B build/package
ls build/package/vopamemo_*.deb
