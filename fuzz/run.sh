#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for a bounded time (default 60 s each): fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZAX_FUZZ=ON -DZAX_SANITIZE=ON -DZAX_TESTS=OFF -DZAX_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_interpreter fuzz_reply_batch fuzz_discovery
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in fuzz_interpreter fuzz_reply_batch fuzz_discovery; do
  corpus=fuzz/corpus-$target
  mkdir -p "$corpus"
  cp fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  echo "== $target ($seconds s)"
  build-fuzz/fuzz/$target -max_total_time="$seconds" -max_len=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 4
done
