#!/usr/bin/env bash
# Runs a built program on the demo's game folder its build laid out: BUILD_DIR/src/yrfviewer in
# BUILD_DIR/game, in a real window where a display exists. Where none does, it runs headless
# (no window, recording device, message boxes on the terminal, the demo's clicks played from
# demo/play/headless.txt) in a fresh copy of the game folder made for the run: the played save
# and settings land there, and a player's own saves and system.dat in the game folder stay as
# they were. run.sh calls it after the build.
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
# Each headless run plays in a copy no other run removes while it plays: the first free one of
# BUILD_DIR/headless-game, headless-game-2, headless-game-3 ..., each guarded by a lock file
# beside it (headless-game.lock ...). The lock is taken on a descriptor that the program inherits
# and holds until it ends, so the copy is made anew only by the run that holds it; a lone run
# always plays in headless-game.
slot=1
in_use=() # the copies that other runs hold, by name
while :; do
  play_dir=$build_dir/headless-game
  if [ "$slot" -gt 1 ]; then
    play_dir+="-$slot"
  fi
  exec {lock_fd}>>"$play_dir.lock"
  lock_status=0
  flock -n -E 75 "$lock_fd" || lock_status=$?
  if [ "$lock_status" -eq 0 ]; then
    break
  fi
  exec {lock_fd}>&-
  if [ "$lock_status" -ne 75 ]; then
    echo "run: cannot lock $play_dir.lock (flock failed with status $lock_status)" >&2
    exit 2
  fi
  in_use+=("${play_dir##*/}")
  slot=$((slot + 1))
done
echo "run: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless," \
  "the clicks played from demo/play/headless.txt, in $play_dir (a fresh copy of $game_dir," \
  "whose saves stay as they are)"
if [ ${#in_use[@]} -eq 1 ]; then
  echo "run: ${in_use[0]} in $build_dir is in use by another headless run, which plays on there"
elif [ ${#in_use[@]} -gt 1 ]; then
  names="${in_use[*]:0:${#in_use[@]}-1}"
  echo "run: ${names// /, } and ${in_use[-1]} in $build_dir are in use by other headless runs," \
    "which play on there"
fi
# The game folder as the build laid it out: its data and an empty saves' folder.
rm -rf "$play_dir"
mkdir -p "$play_dir/savedata"
cp -R "$game_dir/data" "$play_dir/"
cd "$play_dir"
exec "$program" --headless --input-playback="$source_dir/demo/play/headless.txt" "$@"
