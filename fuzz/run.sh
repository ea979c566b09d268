#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for a bounded time:
#
#   fuzz/run.sh [SECONDS] [TARGET...]        (default 60 s each, every target)
#
# ZAX_FUZZ_JOBS=2 runs two targets at a time. Each target's corpus grows in fuzz/corpus-<target>
# (seeded from fuzz/seeds/<target>); its whole log and any crashing input go to fuzz/out/. For each
# target the final statistics are printed, and for a crash the sanitizer report with its stack
# trace; the other targets still run. A summary table ends the run; the status is non-zero when
# any target crashed.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
jobs=${ZAX_FUZZ_JOBS:-1}

# Longest input per target: the link and device traces carry whole preset reads, a backup file is
# 133,560 bytes.
declare -A max_len=(
  [fuzz_interpreter]=256 [fuzz_reply_batch]=2048 [fuzz_discovery]=2048 [fuzz_packages]=4096
  [fuzz_preset_file]=20000 [fuzz_backup_file]=133600 [fuzz_event_log]=24000 [fuzz_device_list]=8192
  [fuzz_change_sync]=4096 [fuzz_link_answers]=16384 [fuzz_device_link]=40000 [fuzz_device_engine]=16384
)
all_targets=(fuzz_interpreter fuzz_reply_batch fuzz_discovery fuzz_packages fuzz_preset_file fuzz_backup_file
             fuzz_event_log fuzz_device_list fuzz_change_sync fuzz_link_answers fuzz_device_link fuzz_device_engine)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all_targets[@]}"); fi
for t in "${targets[@]}"; do
  [ -n "${max_len[$t]:-}" ] || { echo "unknown target: $t" >&2; exit 2; }
done

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZAX_FUZZ=ON -DZAX_SANITIZE=ON -DZAX_TESTS=OFF -DZAX_BENCH=OFF "${launcher[@]}" >/dev/null || exit 2
cmake --build build-fuzz --target "${targets[@]}" || exit 2

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
command -v llvm-symbolizer >/dev/null && export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
mkdir -p fuzz/out

run_one() {
  local t=$1 corpus=fuzz/corpus-$1 log=fuzz/out/$1.log
  mkdir -p "$corpus" "fuzz/out/$t"
  cp -n fuzz/seeds/"$t"/* "$corpus"/ 2>/dev/null || true
  build-fuzz/fuzz/"$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="fuzz/out/$t/" "$corpus" >"$log" 2>&1
  echo $? >"fuzz/out/$t.status"
}

# Report of one finished target: the last status line, the final statistics, and for a crash the
# whole report from its first line to the end of the log.
report() {
  local t=$1 log=fuzz/out/$1.log status
  status=$(cat "fuzz/out/$t.status")
  echo "== $t (exit $status)"
  grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -n 1
  grep -E '^stat::' "$log"
  if [ "$status" != 0 ]; then
    local first
    first=$(grep -n -m1 -E '==[0-9]+==ERROR|runtime error:|property violated|deadly signal|ALARM: working on the last Unit|out-of-memory|==[0-9]+== ERROR: libFuzzer' "$log" | cut -d: -f1)
    if [ -n "$first" ]; then sed -n "${first},\$p" "$log"; else tail -n 60 "$log"; fi
  fi
  echo
}

field() { # field LOG PATTERN: the number after PATTERN on the last status line
  grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$1" | tail -n 1 | grep -oE "$2 [0-9]+" | grep -oE '[0-9]+$'
}
statval() { grep -E "^stat::$2:" "$1" | grep -oE '[0-9]+$'; }

running=0
for t in "${targets[@]}"; do
  echo "-- starting $t ($seconds s)"
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

failed=0
for t in "${targets[@]}"; do report "$t"; done
printf '%-20s %-8s %12s %9s %7s %8s %7s %8s\n' target result executions exec/s cov features corpus peak_MB
for t in "${targets[@]}"; do
  log=fuzz/out/$t.log
  status=$(cat "fuzz/out/$t.status")
  result=ok
  if [ "$status" != 0 ]; then result=CRASH; failed=1; fi
  printf '%-20s %-8s %12s %9s %7s %8s %7s %8s\n' "$t" "$result" "$(statval "$log" number_of_executed_units)" \
    "$(statval "$log" average_exec_per_sec)" "$(field "$log" cov:)" "$(field "$log" ft:)" "$(field "$log" corp:)" \
    "$(statval "$log" peak_rss_mb)"
done
exit $failed
