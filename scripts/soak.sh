#!/usr/bin/env bash
# Plays the demo's main road headless, over and over in one run of the program, for MINUTES minutes
# (default 30; less where the machine plays sooner every loop that ends before 131072 s of game
# time, see below): the played input of demo/play/main_road.txt (the title's new game, the village,
# the status screen, the fort's battle, a save and its load, the pass's battle, the ending and the
# title again), each loop moved on in game time, without the road's last step (the title's ゲーム終了),
# on the fixed clock. It prints the loops played and the program's resident memory (a line every ten
# seconds, every sample in build/PRESET/soak/rss.txt) and fails when the memory leaks by the rule of
# memory_rule below (the loops' lows keep rising to the run's end: over both halves of a late
# stretch of 20 loops or more, by more than 1 MB and more than their scatter explains), when a
# box shows, when no loop finishes for two minutes or when a loop's battles end otherwise than the
# first loop's (the road seeds the game's random generator again on the title each time round); then
# it checks that the game folder's files are sound: a second run continues from the road's save and
# reads system.dat without a box. Not part of the test suites (it takes its time); --check-rule only
# feeds the memory rule made-up series (flat runs, loops as noisy as a real run's, memory that rises
# and settles, single steps, steady leaks and late ones) and tells whether it judges each as it
# should, in two seconds.
#   usage: scripts/soak.sh [MINUTES] [--preset NAME]   (preset default: release)
#          scripts/soak.sh --check-rule
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=30
preset=release
check_rule=0
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset=$2; shift 2 ;;
    --preset=*) preset=${1#--preset=}; shift ;;
    --check-rule) check_rule=1; shift ;;
    *[!0-9.]* | "") echo "usage: scripts/soak.sh [MINUTES] [--preset NAME] | --check-rule" >&2; exit 2 ;;
    *) minutes=$1; shift ;;
  esac
done
road_file=demo/play/main_road.txt
step_ms=16 # the fixed clock's step (--fixed-step)

# The memory rule, on the samples taken after the first loop ("SECONDS KB ANON FILE LOOPS" a line,
# in time order: seconds since the start, resident kB, and the loops finished, which the samples of
# one loop share). A leak is memory that keeps rising to the run's end, wherever it started; a step
# up that then stays is none, and so is memory that rises and settles before the run's last three
# tenths (a rise spread over minutes that settles later may rise through both halves of one of the
# late stretches below, and fail as a leak would). glibc keeps much of what is freed
# in the heap (it gives the heap's top back only once more than a threshold is free there, and the
# free of a large mapped block raises that threshold: the played input's list of events, as it
# grows, raises it to some 20 MB), so the loops' busiest moments (a movie's pictures, a battle's
# effects) reach new highs over the first minutes and leave the heap larger, and then it stays. And
# a loop's memory rises and falls with what it shows: what is judged is each loop's low, the memory
# that a quarter of its samples lie below. Not its least sample: a loop's deepest moment lasts about
# a second, and the samples, four or five a second, catch it more or less deep (the least samples of
# a real run's loops scatter by 1.5 MB, their lows by 0.4).
# The rule takes late stretches of loops, each ending at the run's end and lying in its last three
# fifths (the first two are the warm-up), from 20 loops (some 3 minutes) to all of those three
# fifths, and fits each half of a stretch a line through its loops' lows (its slope is the median of
# the slopes between every two loops, which a few stray lows do not move). It fails when, in some
# stretch, the line rose over each half by more than 1 MB and by more than 5 times what the scatter
# of the lows alone would give a half of that many loops (scatter x sqrt(12 / loops), the scatter
# taken from the differences between neighbouring loops over the run): the memory kept rising
# through the whole stretch. One step, however large and wherever it lies, leaves one half of each
# stretch flat, and a rise that settled before the last three fifths, or within a stretch's first
# half, leaves the second flat: both pass. What it catches: a leak of R MB a minute over the last L
# minutes lifts each half of the stretch of L minutes by R x L / 2, against a bar of 1 MB or, with
# the lows scattering by 0.4 MB and loops of 8 s, 2.5 / sqrt(L / 2) MB, whichever is more. Measured
# on made-up runs whose lows scatter by 0.45 to 0.55 MB (60 of each, see made_up_series), it fails
# in nine runs of ten or more: 1 MB a minute over the last 5 minutes, 0.4 over the last 10, a steady
# 0.2 MB a minute in a run of 30 minutes, 0.35 in 20 and 1 in 10, and 20 MB a minute over the last
# 2 minutes. What it lets through: slower leaks, and a leak that began less than 2 minutes before
# the end, whatever its rate (it does not reach into both halves of the shortest stretch). Two steps
# above the bar, one in each half of some stretch, fail as a leak would. A run whose last three
# fifths hold fewer than 20 loops (34 loops after the first in all) is too short to judge and fails.
# Prints its verdict; exit status 1 when the memory leaks (or the run is too short to judge). The
# peak is printed, not judged: memory a loop gives back is no leak, memory it keeps lifts the lows.
memory_rule() { # memory_rule SAMPLES_FILE PEAK_KB
  LC_ALL=C awk -v peak_kb="$2" -v least_rise_mb=1 -v scatters=5 -v least_half=10 '
    # The WANT-th smallest of a[0] .. a[N - 1], which it reorders.
    function nth(a, n, want, lo, hi, pivot, i, j, swap) {
      lo = 0; hi = n - 1
      while (lo < hi) {
        pivot = a[int((lo + hi) / 2)]; i = lo; j = hi
        while (i <= j) {
          while (a[i] < pivot) i++
          while (a[j] > pivot) j--
          if (i <= j) { swap = a[i]; a[i] = a[j]; a[j] = swap; i++; j-- }
        }
        if (want <= j) hi = j; else if (want >= i) lo = i; else break
      }
      return a[want]
    }
    BEGIN { n = 0 }
    NF >= 5 { t[n] = $1; kb[n] = $2; loop[n] = $5; n++ }
    END {
      if (n < 10) { printf "soak: FAIL: %d memory sample(s) after the first loop, too few to judge\n", n; exit 1 }
      span = t[n - 1] - t[0]
      # The least memory of each fifth, for the reader; and each loop'"'"'s low, the memory a quarter
      # of its samples lie below, and its middle time, the loops counted back from the end.
      loops = 0; c = 0
      for (i = n - 1; i >= 0; i--) {
        f = span > 0 ? int(5 * (t[i] - t[0]) / span) : 0
        if (f > 4) f = 4
        if (!(f in fifth) || kb[i] < fifth[f]) fifth[f] = kb[i]
        window[c++] = kb[i]
        if (i == 0 || loop[i - 1] != loop[i]) {
          low[loops] = nth(window, c, int((c - 1) / 4)); mid[loops++] = (t[i] + t[i + c - 1]) / 2; c = 0
        }
      }
      printf "soak: resident memory after the first loop (least of each fifth of the run):"
      for (f = 0; f < 5; f++) printf "%s%s", (f ? " / " : " "), ((f in fifth) ? sprintf("%.1f", fifth[f] / 1024) : "-")
      printf " MB; peak %.1f MB\n", peak_kb / 1024
      # Halves of K loops, from LEAST_HALF to what the last three fifths hold.
      k_max = int(0.6 * loops / 2)
      if (k_max < least_half) {
        printf "soak: FAIL: %d loops after the first; judging a leak needs %d in the run'"'"'s last three fifths (%d in all)\n", loops, 2 * least_half, int(2 * least_half / 0.6 + 0.99)
        exit 1
      }
      # The scatter of the lows, as a standard deviation: from the differences between neighbouring
      # loops over the run (which a slow rise hardly moves), the spread of their middle half.
      c = 0
      for (j = 0; j + 1 < loops; j++) diffs[c++] = low[j] - low[j + 1]
      scatter = (nth(diffs, c, int(3 * (c - 1) / 4)) - nth(diffs, c, int((c - 1) / 4))) / 1.908
      best = ""
      for (k = least_half; k <= k_max; k++) {
        # Each half'"'"'s rise: the median of the slopes between every two of its loops'"'"' lows, times
        # its length. It counts past SCATTERS times what the scatter alone gives the slope of a half
        # of K loops, and past 1 MB.
        for (h = 0; h < 2; h++) {
          c = 0
          for (j = (1 - h) * k; j < (2 - h) * k; j++)
            for (i = j + 1; i < (2 - h) * k; i++) if (mid[j] > mid[i]) slopes[c++] = (low[j] - low[i]) / (mid[j] - mid[i])
          rise[h] = c > 0 ? nth(slopes, c, int((c - 1) / 2)) * (mid[(1 - h) * k] - mid[(2 - h) * k - 1]) * k / (k - 1) : 0
        }
        bar = scatters * scatter * sqrt(12 / k)
        if (bar < least_rise_mb * 1024) bar = least_rise_mb * 1024
        margin = (rise[0] < rise[1] ? rise[0] : rise[1]) - bar
        if (best == "" || margin > best) { best = margin; best_k = k; older = rise[0]; newer = rise[1]; best_bar = bar }
      }
      minutes = (t[n - 1] - mid[2 * best_k - 1]) / 60
      printf "soak: the steadiest late rise: over the last %d loops (%.1f min), the loops'"'"' lows rose by %+.1f MB in its first half and %+.1f MB in its second (%+.2f MB a minute); a leak rises by more than %.1f MB in both (the lows scatter by %.2f MB)\n",
        2 * best_k, minutes, older / 1024, newer / 1024, (older + newer) / 1024 / minutes, best_bar / 1024, scatter / 1024
      if (best > 0) {
        printf "soak: FAIL: resident memory kept rising over the last %d loops (%.1f min) of the run\n", 2 * best_k, minutes
        exit 1
      }
    }' "$1"
}

# Made-up series for the rule, as the soak samples them: every 0.2 s from the end of the first loop
# (10 s) to MINUTES, the second stamps whole, each with the loops finished; a loop of 10 s whose
# memory climbs 13 MB over it and drops back, jitter of up to 0.5 MB; on top, SETTLE_MB reached
# evenly over the first SETTLE_MIN minutes, STEP_MB more from minute STEP_MIN (a late new high), and
# a leak of LEAK MB a minute from minute LEAK_FROM. With NOISE_MB above 0 the loops are as a real
# run's: each lasts 7 to 10 s, its memory climbs 13 MB with the movie's pictures, falls, climbs 6 MB
# through the battles, falls again and wanders by 2 MB on the map, the whole loop lying up to
# NOISE_MB above the least, drawn anew every loop; now and then (one poll in 500) a sample lies up
# to 3 MB below the least (a deep catch), and the polls come 0.2 to 0.3 s apart.
#   made_up_series MINUTES LEAK LEAK_FROM SETTLE_MB SETTLE_MIN STEP_MB STEP_MIN NOISE_MB
made_up_series() {
  awk -v minutes="$1" -v leak="$2" -v leak_from="$3" -v settle="$4" -v settle_min="$5" \
    -v step="$6" -v step_min="$7" -v noise="$8" 'BEGIN {
    srand(7)
    loop_at = 10; loop_s = 10; floor_mb = 0; done = 1
    for (t = 10; t <= minutes * 60; t += noise > 0 ? 0.2 + 0.1 * rand() : 0.2) {
      m = t / 60
      if (t >= loop_at + loop_s) {
        loop_at += loop_s; done++
        if (noise > 0) { loop_s = 7 + 3 * rand(); floor_mb = noise * rand() }
      }
      p = (t - loop_at) / loop_s
      if (noise == 0) mb = 13 * p
      else if (p < 0.1) mb = 13 * p / 0.1
      else if (p < 0.2) mb = 13 - 10 * (p - 0.1) / 0.1
      else if (p < 0.5) mb = 3 + 6 * (p - 0.2) / 0.3
      else if (p < 0.6) mb = 9 - 8 * (p - 0.5) / 0.1
      else mb = 1 + 2 * rand()
      least = 100 + (m >= settle_min ? settle : settle * m / settle_min)
      if (step > 0 && m >= step_min) least += step
      if (m > leak_from) least += leak * (m - leak_from)
      mb += least + floor_mb + 0.5 * rand()
      if (noise > 0 && rand() < 0.002) mb = least - 3 * rand()
      printf "%d %d 0 0 %d\n", t, mb * 1024, done
    }
  }'
}

if [ "$check_rule" -eq 1 ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  wrong=0
  # verdict|what|MINUTES LEAK LEAK_FROM SETTLE_MB SETTLE_MIN STEP_MB STEP_MIN NOISE_MB
  while IFS='|' read -r want what series; do
    # shellcheck disable=SC2086 # the series' numbers are words
    made_up_series $series >"$tmp/rss.txt"
    got=PASS
    memory_rule "$tmp/rss.txt" 0 >"$tmp/verdict.txt" || got=FAIL
    if [ "$got" = "$want" ]; then echo "ok     $got: $what"; else echo "WRONG  $got: $what (should $want)"; wrong=1; fi
    sed -n 's/^soak: the steadiest late rise: /         /p; s/^soak: FAIL: \([0-9]* loops after\)/         \1/p' "$tmp/verdict.txt"
  done <<'CASES'
PASS|flat, 30 min|30 0 0 0 1 0 0 0
PASS|flat, 20 min|20 0 0 0 1 0 0 0
PASS|flat, 6 min|6 0 0 0 1 0 0 0
FAIL|flat, 5 min (29 loops after the first): too short to judge|5 0 0 0 1 0 0 0
PASS|loops as a real run's (lows 1.5 MB apart, 7 to 10 s each), 30 min|30 0 0 0 1 0 0 1.5
PASS|loops as a real run's, +4 MB over the first 12 minutes, then flat, 30 min|30 0 0 4 12 0 0 1.5
PASS|+14 MB over the first 4 minutes, 1.5 MB more at minute 13, then flat, 20 min|20 0 0 14 4 1.5 13 0
PASS|+14 MB over the first 10 minutes, then flat, 30 min|30 0 0 14 10 0 0 0
PASS|+14 MB over the first 4 minutes, 2.5 MB more at minute 20, then flat, 30 min|30 0 0 14 4 2.5 20 0
PASS|flat, 3.5 MB more at minute 19 (after the middle fifth), 30 min|30 0 0 0 1 3.5 19 0
PASS|flat, 3.5 MB more at minute 25, 30 min|30 0 0 0 1 3.5 25 0
PASS|flat, 8 MB more at minute 28, 30 min|30 0 0 0 1 8 28 0
PASS|loops as a real run's, 3.5 MB more at minute 19, 30 min|30 0 0 0 1 3.5 19 1.5
PASS|loops as a real run's, 8 MB more at minute 28, 30 min|30 0 0 0 1 8 28 1.5
FAIL|leak of 1 MB a minute, 30 min|30 1 0 0 1 0 0 0
FAIL|leak of 1 MB a minute, 20 min|20 1 0 0 1 0 0 0
FAIL|leak of 1 MB a minute, 10 min|10 1 0 0 1 0 0 0
FAIL|leak of 1 MB a minute from minute 5, after +14 MB over the first 4 minutes, 20 min|20 1 5 14 4 0 0 0
FAIL|leak of 0.5 MB a minute, 30 min|30 0.5 0 0 1 0 0 0
FAIL|leak of 0.5 MB a minute, 20 min|20 0.5 0 0 1 0 0 0
FAIL|leak of 0.25 MB a minute, loops as a real run's, 30 min|30 0.25 0 0 1 0 0 1.5
FAIL|leak of 1 MB a minute over the last 5 minutes, 30 min|30 1 25 0 1 0 0 0
FAIL|leak of 1 MB a minute over the last 5 minutes, loops as a real run's, 30 min|30 1 25 0 1 0 0 1.5
FAIL|leak of 20 MB a minute from minute 24.5, 30 min|30 20 24.5 0 1 0 0 0
FAIL|leak of 5 MB a minute from minute 24, 30 min|30 5 24 0 1 0 0 0
CASES
  if [ "$wrong" -ne 0 ]; then
    echo "soak: the memory rule misjudged a series"
    exit 1
  fi
  echo "soak: the memory rule judges every made-up series as it should"
  exit 0
fi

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
# headless): the program is stopped at the title once time is up. But no loop runs past 131072 s
# (2^17) of game time: from there on the game's single-precision clocks (the message windows'
# typing among them) step by 1/64 s instead of 1/128, a message lasts a step longer, and the
# road's clicks no longer meet the same moments (the first loop that crossed it, the 344th,
# clicked a battle message instead of the menu under it and never came back to the title).
# Where the machine plays those loops before time is up the run ends with them.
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
    if (loops > int(131072 / length_s)) loops = int(131072 / length_s)
    print length_s, loops > "/dev/stderr"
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
read -r loop_seconds loops_in_play <"$work/loop.txt"

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export YF_INSTANCE_NAME="yrfviewer-soak-$$"
log=$work/run.log
(cd "$work/game" && exec "$program" --headless --fixed-step=16 --seed=1 --run-log="$log" \
  --input-playback="$work/play.txt" 2>"$work/stderr.txt") &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# Resident memory (kB): all of it, then its anonymous part (the heap) and its part backed by files
# (the program, its libraries), as /proc tells them.
rss_kb() {
  awk '/^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 }
    END { print r + 0, a + 0, f + 0 }' "/proc/$pid/status" 2>/dev/null || echo 0 0 0
}
# Every loop begins with the title's new game: the N-th one shows that N - 1 loops came back to
# the title. Each look (read_log, called in this shell, which keeps its counts) reads only what
# the run log gained since the last: the log grows by some 7 MB a minute, and searching all of it
# at every look took the program's processor from the loops. log_read is the bytes read up to the
# end of the last whole line, new_games the title's new games in them; a line still being written
# is read again, whole, at the next look.
log_read=0
new_games=0
read_log() {
  local size found whole
  size=$(stat -c %s "$log" 2>/dev/null || echo 0)
  if [ "$size" -gt "$log_read" ]; then
    read -r found whole < <(dd if="$log" iflag=skip_bytes,count_bytes skip="$log_read" \
      count=$((size - log_read)) status=none | LC_ALL=C awk -v part=$((size - log_read)) '
        { line = length($0) + 1; bytes += line; hit = /^screen yfGuiQmTitle newgame/; n += hit }
        END { if (bytes > part) { bytes -= line; n -= hit } print n + 0, bytes + 0 }') || true
    new_games=$((new_games + ${found:-0}))
    log_read=$((log_read + ${whole:-0}))
  fi
}

start=$(date +%s)
deadline=$((start + $(awk -v m="$minutes" 'BEGIN { print int(m * 60) }')))
seen=0
# A line at every poll after the first loop: seconds since the start, resident kB, its anonymous
# and its file-backed kB, and the loops finished (the samples of one loop share it).
samples=$work/rss.txt
: >"$samples"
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
  read -r kb anon_kb file_kb < <(rss_kb)
  [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
  read_log
  n=$((new_games > 0 ? new_games - 1 : 0))
  if [ "$n" -gt "$seen" ]; then
    seen=$n
    last_loop_at=$now
    # Time is up, or the played input's last loop begins (it has no loop after it to show that
    # it came back): the program is stopped (SIGTERM ends it at once) as the next loop begins,
    # between the title and the world map, where no file is being written.
    if [ "$now" -ge "$deadline" ] || [ "$n" -ge $((loops_in_play - 1)) ]; then
      if [ "$now" -lt "$deadline" ]; then
        echo "soak: stopped after $((now - start)) s, as the played input's last loop begins ($loops_in_play loops of $loop_seconds game seconds, none past 131072 s)"
      fi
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
    echo "$((now - start)) $kb $anon_kb $file_kb $seen" >>"$samples"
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
echo "soak: $seen loops played"
if [ "$seen" -lt 2 ]; then
  echo "soak: FAIL: only $seen loop(s) played"
  fail=1
fi
memory_rule "$samples" "$peak_kb" || fail=1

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
