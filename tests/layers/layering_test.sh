#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a higher layer, when a file belongs to no layer, or when a
# Qt-Core-only layer includes a Qt header that is not Qt Core's.
# Usage: layering_test.sh <src dir> <layers file> <Qt Core include dir>. The layers file (tests/CMakeLists.txt
# writes it from the libraries' own source lists) has one line per layer, lowest first:
# <library> <core|widgets> <source>...
set -euo pipefail
src=$1
layers=$2
qtcore=$3

declare -A rank owner qt
n=0
while read -r library kind sources; do
  qt[$library]=$kind
  for source in $sources; do
    rank[$source]=$n
    owner[$source]=$library
  done
  n=$((n + 1))
done <"$layers"

faults=0
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

cd "$src"
while IFS= read -r file; do
  file=${file#./}
  if [ -z "${rank[$file]+set}" ]; then
    fault "src/$file: belongs to no library (list it in src/CMakeLists.txt)"
    continue
  fi
  library=${owner[$file]}
  while IFS=: read -r line header; do
    case $header in
      \"*)
        header=${header#\"}
        header=${header%%\"*}
        if [ -n "${rank[$header]+set}" ] && [ "${rank[$header]}" -gt "${rank[$file]}" ]; then
          fault "src/$file:$line: $library includes $header of ${owner[$header]}, a higher layer"
        fi
        ;;
      \<Q*)
        header=${header#<}
        header=${header%%>*}
        if [ "${qt[$library]}" = core ] && [ ! -e "$qtcore/${header#QtCore/}" ]; then
          fault "src/$file:$line: $library is Qt Core only, but includes <$header>"
        fi
        ;;
    esac
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" |
             sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1:\2/' || true)
done < <(find . -name '*.cpp' -o -name '*.h' | sort)

if [ "$faults" -gt 0 ]; then
  echo "layers: $faults faults" >&2
  exit 1
fi
echo "layers: every include points to its own layer or one below"
