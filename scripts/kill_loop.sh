#!/usr/bin/env bash
# Kills the real program at random moments while keys move memos between books, and counts the memos lost or
# doubled on disk. Usage: scripts/kill_loop.sh [runs (200)] [--binary build/vopamemo] [--seed N] [--keep] [--outside-writer]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh strace
exec python3 scripts/kill_loop.py "$@"
