#!/usr/bin/env bash
# Installs what is missing, then runs every test suite twice:
#  1. the "ci" preset: optimised (the libraries -O2, the tests' own sources -O0) with
#     AddressSanitizer, UndefinedBehaviorSanitizer and the standard library's assertions, warnings
#     as errors, no benchmarks; each suite runs whole in one process, in
#     a shuffled order, so a test that depends on another's leftovers fails too;
#  2. the "tsan" preset: the program and the suites that start threads under ThreadSanitizer,
#     each whole and shuffled, but the scenarios test by test.
# Before the builds, the quick checks: no include may point up the folders' layer order
# (scripts/check-layers.py), and the C++ sources keep to the project's .clang-format
# (scripts/check-format.sh, whose --fix formats them). Each step prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh xserver
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
jobs=$(nproc)

step() {
  local start=$SECONDS
  "$@"
  echo "test.sh: '$*' took $((SECONDS - start)) s"
}

step python3 scripts/check-layers.py
step ./scripts/check-format.sh
step cmake --preset ci >/dev/null
step cmake --build --preset ci -j "$jobs"
step ctest --preset ci -j "$jobs"

step cmake --preset tsan >/dev/null
step cmake --build --preset tsan -j "$jobs"
step ctest --preset tsan -j "$jobs"
