#!/usr/bin/env bash
# Builds one fuzz target of the loaders with clang (the "fuzz" preset: libFuzzer, ASan, UBSan) and
# runs it for SECONDS seconds from its corpus tests/fuzz/corpus/TARGET. Inputs it finds go to
# the fuzz build's inputs folder for TARGET; an input that fails is written to its artifacts folder and
# belongs in the corpus once mended. Words after SECONDS go to libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
corpora=tests/fuzz/corpus
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options]"
  echo "targets: $(ls "$corpora" | tr '\n' ' ')"
  exit 2
fi
target=$1
seconds=$2
shift 2
if [ ! -d "$corpora/$target" ]; then
  echo "fuzz: no target '$target' (targets: $(ls "$corpora" | tr '\n' ' '))"
  exit 2
fi
./scripts/install-deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "fuzz_$target"
out=build/fuzz # the fuzz preset's binary folder
inputs=$out/inputs/$target
artifacts=$out/artifacts/$target
mkdir -p "$inputs" "$artifacts"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$out/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -close_fd_mask=2 -artifact_prefix="$artifacts/" "$@" "$inputs" "$corpora/$target"
