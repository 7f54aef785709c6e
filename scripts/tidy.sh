#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the project's own sources, two files at a time, with the
# compile commands of the tidy preset (build-tidy/; configuring is enough, nothing is built). Generated
# files (moc, rcc) are left out. Any finding fails the script; each is listed once as file:line:col.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang clang-tidy
cmake --preset tidy >/dev/null

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p build-tidy -j 2 -quiet "^$PWD/(src|tests|bench|fuzz)/" >"$log" 2>&1 || status=$?

# One line per finding, wherever many files include the header it is in.
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error): .*\[[^]]+\]$' |
  sed "s|^$PWD/||" | sort -u || true)"
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(grep -c . <<<"$findings") findings" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "tidy: clang-tidy failed" >&2
  exit 1
fi
echo "tidy: no findings"
