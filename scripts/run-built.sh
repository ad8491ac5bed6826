#!/usr/bin/env bash
# Runs a built program on the demo's game folder its build laid out: BUILD_DIR/src/yrfviewer in
# BUILD_DIR/game, in a real window where a display exists. Where none does, it runs headless
# (no window, recording device, message boxes on the terminal, the demo's clicks played from
# demo/play/headless.txt) in a fresh copy of the game folder, BUILD_DIR/headless-game, made anew
# for each run: the played save and settings land there, and a player's own saves and
# system.dat in the game folder stay as they were. run.sh calls it after the build.
# Usage: run-built.sh BUILD_DIR [program words...]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
shift
program=$build_dir/src/yrfviewer
game_dir=$build_dir/game
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd "$game_dir"
  exec "$program" "$@"
fi
play_dir=$build_dir/headless-game
echo "run: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless," \
  "the clicks played from demo/play/headless.txt, in $play_dir (a fresh copy of $game_dir," \
  "whose saves stay as they are)"
# The game folder as the build laid it out: its data and an empty saves' folder.
rm -rf "$play_dir"
mkdir -p "$play_dir/savedata"
cp -R "$game_dir/data" "$play_dir/"
cd "$play_dir"
exec "$program" --headless --input-playback="$source_dir/demo/play/headless.txt" "$@"
