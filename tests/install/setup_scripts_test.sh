#!/usr/bin/env bash
# The README's two set-up commands: deps.sh waits for another apt or dpkg instead of failing on its
# lock, and the run and test presets configure build/ alike, so either order builds everything once.
# Usage: setup_scripts_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
source "$(dirname "$0")/check_support.sh"

# deps.sh against stand-ins for dpkg-query (every package missing) and apt-get (records its arguments).
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
cat >"$work/bin/apt-get" <<SH
#!/bin/sh
echo "\$*" >>"$work/apt-calls"
SH
ln -s "$work/bin/apt-get" "$work/bin/sudo"
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get"
PATH="$work/bin:$PATH" bash "$source_dir/scripts/deps.sh" >/dev/null
[ "$(grep -c . "$work/apt-calls")" -eq 2 ] || fail "deps.sh should run apt-get update and install: $(cat "$work/apt-calls")"
while read -r call; do
  case " $call " in
    *" -o DPkg::Lock::Timeout="[1-9]*) ;;
    *) fail "apt-get without a lock timeout fails while another apt runs: $call" ;;
  esac
done <"$work/apt-calls"

# The cache variables each configure preset sets, its inherited ones included.
python3 - "$source_dir/CMakePresets.json" <<'PY' || fail "the run and test presets configure build/ differently"
import json, sys
presets = {p["name"]: p for p in json.load(open(sys.argv[1]))["configurePresets"]}
def resolved(name):
    p = presets[name]
    parents = p.get("inherits", [])
    values = {}
    for parent in [parents] if isinstance(parents, str) else parents:
        values.update(resolved(parent))
    values.update(p.get("cacheVariables", {}))
    values["binaryDir"] = p.get("binaryDir", values.get("binaryDir"))
    return values
run, test = resolved("run"), resolved("test")
if run != test:
    print("run:", run, "\ntest:", test)
    sys.exit(1)
PY
finish
