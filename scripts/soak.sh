#!/usr/bin/env bash
# Plays the demo's main road headless, over and over in one run of the program, for MINUTES
# minutes (default 30): the played input of demo/play/main_road.txt (the title's new game, the
# village, the status screen, the fort's battle, a save and its load, the pass's battle, the
# ending and the title again), each loop moved on in game time, without the road's last step
# (the title's ゲーム終了), on the fixed clock. It prints the loops played and the program's
# resident memory (a line every ten seconds) and fails when the least memory of the run's last
# fifth is more than 5 MB above that of its first fifth after the first loop, when a box shows,
# when no loop finishes for two minutes or when a loop's battles end otherwise than the first
# loop's (the road seeds the game's random generator again on the title each time round); then
# it checks that the game folder's files are sound: a second run continues from the road's save
# and reads system.dat without a box. Not part of the test suites (it takes its time).
#   usage: scripts/soak.sh [MINUTES] [--preset NAME]   (preset default: release)
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=30
preset=release
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset=$2; shift 2 ;;
    --preset=*) preset=${1#--preset=}; shift ;;
    *[!0-9.]* | "") echo "usage: scripts/soak.sh [MINUTES] [--preset NAME]" >&2; exit 2 ;;
    *) minutes=$1; shift ;;
  esac
done
limit_kb=$((5 * 1024))
road_file=demo/play/main_road.txt
step_ms=16 # the fixed clock's step (--fixed-step)

./scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target yrfviewer demo_data
build=build/$preset
program=$PWD/$build/src/yrfviewer
work=$PWD/$build/soak
rm -rf "$work"
# The game folder as built: its data and the empty folder of the saves, which the game never makes.
mkdir -p "$work/game/data" "$work/game/savedata"
cp -r "$build"/game/data/. "$work/game/data/"

# One loop is the road's input up to the title's ゲーム終了 (a click at client pixel 400 551),
# left out with what follows it (はい), which would end the program: the title is back by then.
# The loop's length in game seconds is read from the file: the moment of that click rounded up
# to an even second (a whole number of 16 ms steps, so that every loop's clicks fall on the same
# frames of its own run) and two seconds more. Loop K plays from game second K x that length:
# each line's moment moved by it, a `frame N` line turned into the time of the N-th step (the
# first loop plays the lines as they stand).
# Loops enough for the longest run (an optimised build plays a few game minutes a second
# headless): the program is stopped at the title once time is up.
awk -v minutes="$minutes" -v step="$step_ms" -v file="$road_file" '
  function fail(why) { print "soak: " file ": " why > "/dev/stderr"; failed = 1; exit 2 }
  { sub(/#.*/, "") }
  NF == 0 { next }
  done { after++; next }
  $1 == "time" && $3 == "click" && $4 == "left" && $5 == "400" && $6 == "551" { quit = $2; done = 1; next }
  { lines[++n] = $0 }
  END {
    if (failed) exit 2
    if (!done || n == 0) fail("no click on the title'"'"'s ゲーム終了 (time S click left 400 551)")
    if (after > 1) fail("more than the answer はい follows the title'"'"'s ゲーム終了")
    length_s = int(quit); if (length_s < quit) length_s++; if (length_s % 2) length_s++
    length_s += 2
    loops = int(minutes * 60 * 300 / length_s) + 10
    if (loops > 20000) loops = 20000
    print length_s > "/dev/stderr"
    for (k = 0; k < loops; ++k)
      for (i = 1; i <= n; ++i) {
        split(lines[i], w, " ")
        if (k == 0) { print lines[i]; continue }
        t = w[1] == "frame" ? w[2] * step / 1000 : w[2]
        rest = lines[i]
        sub(/^[ \t]*[a-z]+[ \t]+[^ \t]+[ \t]+/, "", rest)
        printf "time %.3f %s\n", k * length_s + t, rest
      }
  }' "$road_file" >"$work/play.txt" 2>"$work/loop.txt" || { cat "$work/loop.txt" >&2; exit 2; }
loop_seconds=$(cat "$work/loop.txt")

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export YF_INSTANCE_NAME="yrfviewer-soak-$$"
log=$work/run.log
(cd "$work/game" && exec "$program" --headless --fixed-step=16 --seed=1 --run-log="$log" \
  --input-playback="$work/play.txt" 2>"$work/stderr.txt") &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0; }
# Every loop begins with the title's new game: the N-th one shows that N - 1 loops came back to
# the title.
loops_done() {
  local n
  n=$(grep -c '^screen yfGuiQmTitle newgame' "$log" 2>/dev/null || true)
  echo $((n > 0 ? n - 1 : 0))
}

start=$(date +%s)
deadline=$((start + $(awk -v m="$minutes" 'BEGIN { print int(m * 60) }')))
seen=0
samples=() # resident memory (kB) at every poll after the first loop
peak_kb=0
low_kb=0
high_kb=0
last_print=$start
last_loop_at=$start
echo "soak: ${minutes} min of the main road (program $program, pid $pid)"
echo "  loops  seconds  rss_MB least..most in the last 10 s"
hung=0
while kill -0 "$pid" 2>/dev/null; do
  sleep 0.2
  now=$(date +%s)
  kb=$(rss_kb)
  [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
  n=$(loops_done)
  if [ "$n" -gt "$seen" ]; then
    seen=$n
    last_loop_at=$now
    # Time is up: the program is stopped (SIGTERM ends it at once) as the next loop begins,
    # between the title and the world map, where no file is being written.
    if [ "$now" -ge "$deadline" ]; then
      kill -TERM "$pid"
      break
    fi
  elif [ $((now - last_loop_at)) -ge 120 ]; then
    echo "soak: no loop finished in 120 s (at loop $seen): stopped"
    hung=1
    kill -TERM "$pid"
    break
  fi
  if [ "$seen" -ge 1 ] && [ "$kb" -gt 0 ]; then
    samples+=("$kb")
    { [ "$low_kb" -eq 0 ] || [ "$kb" -lt "$low_kb" ]; } && low_kb=$kb
    [ "$kb" -gt "$high_kb" ] && high_kb=$kb
  fi
  if [ $((now - last_print)) -ge 10 ] && [ "$low_kb" -gt 0 ]; then
    last_print=$now
    awk -v n="$seen" -v s=$((now - start)) -v lo="$low_kb" -v hi="$high_kb" \
      'BEGIN { printf "%7d  %7d  %6.1f..%.1f\n", n, s, lo / 1024, hi / 1024 }'
    low_kb=0
    high_kb=0
  fi
done
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 143 ] && status=0

fail=0
if grep -q '^box: ' "$log"; then
  echo "soak: FAIL: the run showed message boxes:"
  grep -m 5 '^box: ' "$log" || true
  fail=1
fi
# The road is seeded again on the title each time round: every finished loop's battles end as
# the first loop's did ("battle end ..." in the run log), or the played input lost its way.
if ! awk -v loops="$seen" '
    /^screen yfGuiQmTitle newgame/ { loop++ }
    /^battle end / && loop >= 1 && loop <= loops { ends[loop] = ends[loop] "; " substr($0, 12) }
    END {
      for (k = 2; k <= loops; k++)
        if (ends[k] != ends[1]) {
          printf "soak: FAIL: loop %d'"'"'s battles ended otherwise than the first loop'"'"'s:\n  first: %s\n  loop %d: %s\n", k, substr(ends[1], 3), k, substr(ends[k], 3)
          exit 1
        }
      if (loops >= 1) printf "soak: every loop'"'"'s battles: %s\n", substr(ends[1], 3)
    }' "$log"; then
  fail=1
fi
if [ "$status" -ne 0 ]; then
  echo "soak: FAIL: the program ended with exit code $status"
  tail -5 "$work/stderr.txt"
  fail=1
fi
if [ "$hung" -eq 1 ]; then
  fail=1
fi
if [ "$seen" -lt 2 ] || [ "${#samples[@]}" -lt 10 ]; then
  echo "soak: FAIL: only $seen loop(s) played"
  fail=1
else
  # A loop's memory rises and falls with what it shows (the movie's frames, the effects): the
  # least of the first fifth of the run after the first loop against the least of the last fifth.
  # The least is found by reading every sample: no reader of the list stops before its writer
  # (with pipefail, a `sort | head -1` ends the script by SIGPIPE once the list is long enough).
  least_kb() { printf '%s\n' "$@" | awk 'NR == 1 || $1 < m { m = $1 } END { print m }'; }
  count=${#samples[@]}
  window=$((count / 5))
  first_kb=$(least_kb "${samples[@]:0:window}")
  last_kb=$(least_kb "${samples[@]:count-window}")
  growth=$((last_kb - first_kb))
  awk -v a="$first_kb" -v b="$last_kb" -v p="$peak_kb" -v n="$seen" 'BEGIN {
    printf "soak: %d loops; resident memory (least of each fifth of the run) first %.1f MB, last %.1f MB (%+.1f MB), peak %.1f MB\n",
      n, a / 1024, b / 1024, (b - a) / 1024, p / 1024 }'
  # A leak goes on growing; memory that settles (the allocator's per-thread arenas, caches that
  # fill up) stops: the least of the second half's first fifth against that of the last fifth.
  half=$((count / 2))
  middle_kb=$(least_kb "${samples[@]:half:window}")
  awk -v a="$middle_kb" -v b="$last_kb" 'BEGIN {
    printf "soak: over the second half of the run: %.1f MB to %.1f MB (%+.1f MB)\n", a / 1024, b / 1024, (b - a) / 1024 }'
  if [ "$growth" -gt "$limit_kb" ]; then
    echo "soak: FAIL: resident memory grew by more than 5 MB after the first loop"
    fail=1
  fi
fi

# The game folder afterwards: only the saves and the settings file beside the data, and a new
# run continues from the road's save and reads system.dat without a box. The road saves to one
# slot (file saveNN.dat for the slot shown as NN, from 01): the check loads the one that is there.
stray=$(cd "$work/game" && find . -type f ! -path './data/*' ! -path './savedata/save[0-9][0-9].dat' ! -name system.dat)
if [ -n "$stray" ]; then
  echo "soak: FAIL: stray files in the game folder: $stray"
  fail=1
fi
saves=$(cd "$work/game" && find savedata -name 'save[0-9][0-9].dat' 2>/dev/null | sort)
slot=1
if [ "$(printf '%s\n' "$saves" | grep -c .)" -ne 1 ]; then
  echo "soak: FAIL: the road's one save is not in the game folder (saves: ${saves:-none})"
  fail=1
else
  slot=$((10#$(basename "$saves" .dat | cut -c5-)))
fi
# つづきから, the slot's row in the list (40 pixels apart from the first at 114); on the map the
# lower-left menu, タイトルへ戻る, はい; ゲーム終了, はい.
printf '%s\n' "frame 0 move 400 300" "time 1 click left 400 431" "time 2 click left 400 $((114 + 40 * (slot - 1)))" \
  "time 6 click left 48 552" "time 7 click left 178 472" "time 8 click left 469 402" \
  "time 10 click left 400 551" "time 11 click left 444 402" >"$work/check.txt"
check_log=$work/check.log
(cd "$work/game" && timeout 300 "$program" --headless --fixed-step=16 --run-log="$check_log" \
  --input-playback="$work/check.txt" 2>"$work/check-stderr.txt") || true
expected=$'screen yfGuiQmTitle loadgame\nscreen yfGameLoadWait success\nscreen yfQmWorldMapWait title\nscreen yfGuiQmTitle endgame'
if [ "$(grep '^screen ' "$check_log")" != "$expected" ] || grep -q '^box: ' "$check_log" ||
  [ "$(tail -1 "$check_log")" != "exit 0" ]; then
  echo "soak: FAIL: the game folder's files did not load back cleanly:"
  grep -m 10 '^screen \|^box: \|^exit' "$check_log" || true
  fail=1
else
  echo "soak: the save in slot $slot and system.dat load back cleanly"
fi
[ "$fail" -eq 0 ] && echo "soak: PASS"
exit "$fail"
