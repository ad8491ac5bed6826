#!/usr/bin/env bash
# Builds the optimised preset's frame benchmarks and the demo data set, runs them one after the
# other and prints, side by side, each one's full OpenGL frame against the plain OpenGL loop
# drawing the same captured frame, with the load average read when that ratio was measured. The
# figure is the paired benchmark's: both frames drawn in turns in one process, each side's
# fastest block of frames against the other's (on a virtual machine whose speed drifts from
# second to second, two benchmarks run one after the other measure two machines). A
# ratio taken while the load was above the machine's core count says more about the other
# programs than about the frame, and is marked so.
#   usage: scripts/frame-bench.sh [--preset NAME] [--repetitions N] [--no-build] [BENCH...]
#   (preset default: release; repetitions default 5; BENCH e.g. battle_screen)
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
repetitions=5
build=1
benches=()
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) preset=$2; shift 2 ;;
    --preset=*) preset=${1#--preset=}; shift ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --repetitions=*) repetitions=${1#--repetitions=}; shift ;;
    --no-build) build=0; shift ;;
    -*) echo "usage: scripts/frame-bench.sh [--preset NAME] [--repetitions N] [--no-build] [BENCH...]" >&2
        exit 2 ;;
    *) benches+=("$1"); shift ;;
  esac
done
if [ ${#benches[@]} -eq 0 ]; then
  benches=(engine_frame character_frame effects_frame battle_windows_frame battle_screen)
fi
targets=(demo_data)
for b in "${benches[@]}"; do targets+=("bench_$b"); done

if [ "$build" = 1 ]; then
  cmake --preset "$preset" -DYF_BUILD_BENCH=ON >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" --target "${targets[@]}"
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
cores=$(nproc)
summary=()
for b in "${benches[@]}"; do
  program=build/$preset/bench/bench_$b
  if [ ! -x "$program" ]; then
    summary+=("$(printf '%-22s not built' "$b")")
    continue
  fi
  echo "== $b"
  # Only the OpenGL frames: the recording and start-up benchmarks have no bare counterpart. The
  # paired benchmark draws both in turns in one process; its ratio is the figure, the two
  # separate runs' ratio is printed beside it.
  out=$("$program" --benchmark_filter='FullFrame_((Bare)?OpenGL|Paired)(/|$)' \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true --benchmark_color=false 2>&1) || true
  load=$(cut -d' ' -f1 /proc/loadavg)
  echo "$out"
  separate=$(sed -n 's/.*full frame on OpenGL: .*ratio \([0-9.]*\).*/\1/p' <<<"$out" | tail -1)
  paired=$(sed -n 's/.*paired frames on OpenGL, .*ratio \([0-9.]*\).*/\1/p' <<<"$out" | tail -1)
  pairs=$(sed -n "s/.*median of the pairs' ratios \([0-9.]*\).*/\1/p" <<<"$out" | tail -1)
  note=""
  if awk -v l="$load" -v c="$cores" 'BEGIN { exit !(l > c) }'; then
    note="  (load above $cores cores: not a figure)"
  fi
  summary+=("$(printf '%-22s ratio %-5s (pairs %-5s separate runs %-5s) load %s%s' "$b" "${paired:-?}" \
    "${pairs:-?}" "${separate:-?}" "$load" "$note")")
done
echo
echo "engine frame / bare OpenGL loop, $cores cores (fastest blocks of the paired run; the median of"
echo "its pairs' ratios and the ratio of the two separate runs beside it):"
printf '%s\n' "${summary[@]}"
