#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo data ("release" preset) and runs the
# program in the demo's game folder: in a real window where a display exists, headless (no window,
# recording device, message boxes on the terminal, the demo's clicks played from a file) where none
# does. Extra words go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
game_dir=build/release/game
program=build/release/src/yrfviewer
if [ ! -x "$program" ]; then
  echo "run: the program itself is not built yet; the demo data set was built and checked in $game_dir"
  exit 0
fi
cd "$game_dir"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ../src/yrfviewer "$@"
fi
echo "run: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless," \
  "the clicks played from demo/play/headless.txt"
exec ../src/yrfviewer --headless --input-playback=../../../demo/play/headless.txt "$@"
