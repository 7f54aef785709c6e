#!/usr/bin/env bash
# Builds everything in Debug (so Q_ASSERT fires) with AddressSanitizer, LeakSanitizer and UBSan in
# build-sanitize/, and runs the whole test suite there. Any finding, a failed assertion included,
# fails its test and so the script. The standard library checks its own preconditions too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset sanitize
cmake --build --preset sanitize
# The sanitize test preset sets the sanitizers' options: every leak is a finding, since Qt and the system
# libraries under the offscreen platform leave none.
ctest --preset sanitize
