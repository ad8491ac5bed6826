#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo data ("release" preset) and runs the
# program in the demo's game folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
game_dir=build/release/game
if [ ! -x build/release/src/yrfviewer ]; then
  echo "run: the program itself is not built yet; the demo data set was built and checked in $game_dir"
  exit 0
fi
cd "$game_dir"
exec ../src/yrfviewer "$@"
