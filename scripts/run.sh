#!/usr/bin/env bash
# Builds the program, installs it into build/stage and starts it from there. Started as an
# installed program, it keeps its settings and memos in the per-user data directory
# (~/.local/share/VopaMemo/), so deleting build/ never deletes a memo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset run
cmake --build --preset run
cmake --install build --prefix build/stage >/dev/null
exec ./build/stage/bin/vopamemo "$@"
