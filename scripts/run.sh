#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo data ("release" preset) and runs the
# program in the demo's game folder (scripts/run-built.sh): in a real window where a display exists,
# headless (no window, recording device, message boxes on the terminal, the demo's clicks played
# from a file) in a fresh copy of the game folder where none does. Extra words go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
# Runs started together build one after another: two builds in one folder would write the same
# files at once (the second then finds the first's up to date).
mkdir -p build
exec 8>build/release-build.lock
flock 8
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
exec 8>&-
game_dir=build/release/game
program=build/release/src/yrfviewer
if [ ! -x "$program" ]; then
  echo "run: the program itself is not built yet; the demo data set was built and checked in $game_dir"
  exit 0
fi
exec ./scripts/run-built.sh build/release "$@"
