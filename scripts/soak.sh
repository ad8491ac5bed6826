#!/usr/bin/env bash
# Plays the demo's main road headless, over and over in one run of the program, for MINUTES
# minutes (default 30): the title's new game, the normal difficulty, the opening scene and its
# talk, the world map, the village's event and talk, a save to slot 1, a walk, the load from the
# map, the way back to the title, the title's continue from slot 1 and back to the title again;
# input playback on the fixed clock. It prints the loops played and the program's resident memory
# (a line every ten seconds) and fails when the least memory of the run's last fifth is more than
# 5 MB above that of its first fifth after the first loop, when a box shows or when no loop
# finishes for two minutes; then it
# checks that the game folder's files are sound: a second run continues from slot 1 and reads
# system.dat without a box. Not part of the test suites (it takes its time).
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
loop_seconds=95 # game seconds per loop; the road ends at the title by second 93

./scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target yrfviewer demo_data
build=build/$preset
program=$PWD/$build/src/yrfviewer
work=$PWD/$build/soak
rm -rf "$work"
mkdir -p "$work/game/data"
cp -r "$build"/game/data/. "$work/game/data/"

# One loop of the road at game second BASE; clicks at client pixels of the 800 x 600 screen.
# The opening's movie plays first; Control is held through its talk (its lines typed at once),
# whose two-way choice a click on the first answer takes.
road() {
  local base=$1
  {
    echo "1 keydown LeftControl"
    echo "1 click left 400 391"
    echo "2 click left 138 410"
    echo "3 click left 400 314"
    for t in $(seq 9 2 39); do echo "$t click left 400 504"; done
    cat <<'EOF'
40 keyup LeftControl
40 move 400 300
44 click left 708 72
45 click left 697 255
63 click left 708 212
64 click left 400 114
65 click left 540 352
66 click left 708 72
67 click left 621 205
70 click right 400 420
71 click left 708 240
72 click left 400 114
76 click left 708 72
77 click left 621 205
80 click right 400 420
81 click left 48 552
82 click left 178 472
83 click left 469 402
85 click left 400 431
86 click left 400 114
90 click left 48 552
91 click left 178 472
92 click left 469 402
EOF
  } | while read -r t action; do
    echo "time $((base + t)) $action"
  done
}

# Loops enough for the longest run (an optimised build plays about one a second headless): the
# program is stopped at the title once time is up.
max_loops=$(awk -v m="$minutes" 'BEGIN { n = int(m * 60 * 4) + 10; print (n > 200000 ? 200000 : n) }')
{
  echo "frame 0 move 400 300"
  for ((k = 0; k < max_loops; ++k)); do road $((k * loop_seconds)); done
} >"$work/play.txt"

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export YF_INSTANCE_NAME="yrfviewer-soak-$$"
log=$work/run.log
(cd "$work/game" && exec "$program" --headless --fixed-step=16 --seed=1 --run-log="$log" \
  --input-playback="$work/play.txt" 2>"$work/stderr.txt") &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0; }
loops_done() { grep -c '^screen yfGuiQmTitle loadgame' "$log" 2>/dev/null || true; }
at_title() { [ "$(grep '^screen ' "$log" 2>/dev/null | tail -1)" = "screen yfQmWorldMapWait title" ]; }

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
stopping=0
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
    [ "$now" -ge "$deadline" ] && stopping=1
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
  # Time is up: the program is stopped (SIGTERM ends it at once) while it stands at the title.
  if [ "$stopping" -eq 1 ] && at_title; then
    kill -TERM "$pid"
    break
  fi
done
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 143 ] && status=0

fail=0
if grep -q '^box: ' "$log"; then
  echo "soak: FAIL: the run showed message boxes:"
  grep '^box: ' "$log" | head -5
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
  count=${#samples[@]}
  window=$((count / 5))
  first_kb=$(printf '%s\n' "${samples[@]:0:window}" | sort -n | head -1)
  last_kb=$(printf '%s\n' "${samples[@]:count-window}" | sort -n | head -1)
  growth=$((last_kb - first_kb))
  awk -v a="$first_kb" -v b="$last_kb" -v p="$peak_kb" -v n="$seen" 'BEGIN {
    printf "soak: %d loops; resident memory (least of each fifth of the run) first %.1f MB, last %.1f MB (%+.1f MB), peak %.1f MB\n",
      n, a / 1024, b / 1024, (b - a) / 1024, p / 1024 }'
  # A leak goes on growing; memory that settles (the allocator's per-thread arenas, caches that
  # fill up) stops: the least of the second half's first fifth against that of the last fifth.
  half=$((count / 2))
  middle_kb=$(printf '%s\n' "${samples[@]:half:window}" | sort -n | head -1)
  awk -v a="$middle_kb" -v b="$last_kb" 'BEGIN {
    printf "soak: over the second half of the run: %.1f MB to %.1f MB (%+.1f MB)\n", a / 1024, b / 1024, (b - a) / 1024 }'
  if [ "$growth" -gt "$limit_kb" ]; then
    echo "soak: FAIL: resident memory grew by more than 5 MB after the first loop"
    fail=1
  fi
fi

# The game folder afterwards: only the saves and the settings file beside the data, and a new
# run continues from slot 1 and reads system.dat without a box.
stray=$(cd "$work/game" && find . -type f ! -path './data/*' ! -path './savedata/save[0-9][0-9].dat' ! -name system.dat)
if [ -n "$stray" ]; then
  echo "soak: FAIL: stray files in the game folder: $stray"
  fail=1
fi
# つづきから, slot 1; on the map the lower-left menu, タイトルへ戻る, はい; ゲーム終了, はい.
printf '%s\n' "frame 0 move 400 300" "time 1 click left 400 431" "time 2 click left 400 114" \
  "time 6 click left 48 552" "time 7 click left 178 472" "time 8 click left 469 402" \
  "time 10 click left 400 551" "time 11 click left 444 402" >"$work/check.txt"
check_log=$work/check.log
(cd "$work/game" && "$program" --headless --fixed-step=16 --run-log="$check_log" \
  --input-playback="$work/check.txt" 2>"$work/check-stderr.txt") || true
expected=$'screen yfGuiQmTitle loadgame\nscreen yfGameLoadWait success\nscreen yfQmWorldMapWait title\nscreen yfGuiQmTitle endgame'
if [ "$(grep '^screen ' "$check_log")" != "$expected" ] || grep -q '^box: ' "$check_log" ||
  [ "$(tail -1 "$check_log")" != "exit 0" ]; then
  echo "soak: FAIL: the game folder's files did not load back cleanly:"
  grep '^screen \|^box: \|^exit' "$check_log" | head -10
  fail=1
else
  echo "soak: the save in slot 1 and system.dat load back cleanly"
fi
[ "$fail" -eq 0 ] && echo "soak: PASS"
exit "$fail"
