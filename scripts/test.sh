#!/usr/bin/env bash
# Installs what is missing, builds the "dev" preset (Debug, ASan + UBSan, warnings as errors)
# and runs every test suite; then the same suites on the optimised build ("ci-release"); then the
# "tsan" preset runs the suites that start threads under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh xserver
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
jobs=$(nproc)
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

# The same suites built as the program ships (-O2 -DNDEBUG, no sanitizers): what only the
# optimiser exposes (uninitialised reads, undefined behaviour) fails here.
cmake --preset ci-release >/dev/null
cmake --build --preset ci-release -j "$jobs"
ctest --preset ci-release -j "$jobs"

# Threaded code under ThreadSanitizer: the program and the suites that start threads, no report.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"
