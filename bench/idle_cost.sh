#!/bin/bash
# The idle console's cost: the console linked to its demo device (meters at the keep-alive rate)
# and left alone, its CPU time read from /proc/PID/stat over a measuring window. Prints the share
# of one core against the goal of 1 %.
#
#   bench/idle_cost.sh [BUILD_DIR] [SECONDS]     (build, 60 s unless given)
#
# Without a display the console uses the offscreen platform. The console runs in a home of its
# own, so no settings, lock files or event logs of the user's are read or left.
set -euo pipefail

build=${1:-build}
seconds=${2:-60}
console="$build/src/app/zax-console"
devsim="$build/src/device/zax-devsim"
for p in "$console" "$devsim"; do
    [[ -x $p ]] || { echo "idle_cost: $p not built" >&2; exit 2; }
done

home=$(mktemp -d)
pid=
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        # Bounded: the console stops its simulator and quits; a stuck one is killed.
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home
export ZAX_DEVSIM=$(realpath "$devsim")
[[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] || export QT_QPA_PLATFORM=offscreen

"$console" nodebug --demo --log-stderr 2>"$home/stderr" >/dev/null &
pid=$!

# Linked: the debug log's line for the end of the full read ("同步完成"), within 30 s.
for _ in $(seq 300); do
    grep -q '同步完成' "$home/stderr" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { echo "idle_cost: the console ended" >&2; cat "$home/stderr" >&2; exit 1; }
    sleep 0.1
done
grep -q '同步完成' "$home/stderr" || { echo "idle_cost: not linked within 30 s" >&2; tail -20 "$home/stderr" >&2; exit 1; }
sleep 3 # the start-up's last paints and timers

# utime + stime (fields 14 and 15) of the process, all its threads, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
simpid=$(pgrep -P "$pid" -f zax-devsim | head -1 || true)
hz=$(getconf CLK_TCK)
lines0=$(wc -l <"$home/stderr")
c0=$(cpu_ticks "$pid"); s0=${simpid:+$(cpu_ticks "$simpid")}; t0=$(date +%s%N)
sleep "$seconds"
c1=$(cpu_ticks "$pid"); s1=${simpid:+$(cpu_ticks "$simpid")}; t1=$(date +%s%N)
lines1=$(wc -l <"$home/stderr")

awk -v c=$((c1 - c0)) -v hz="$hz" -v ns=$((t1 - t0)) -v lines=$((lines1 - lines0)) \
    -v sim="${s0:+$((s1 - s0))}" 'BEGIN {
    wall = ns / 1e9; cpu = c / hz; share = 100 * cpu / wall
    printf "idle console: %.2f s of CPU in %.1f s = %.2f %% of one core (debug-log lines: %d)\n", cpu, wall, share, lines
    if (sim != "") printf "its simulated device: %.2f s of CPU (%.2f %%)\n", sim / hz, 100 * sim / hz / wall
    printf "goal: idle console <= 1 %% of one core: ratio to the goal %.2f\n", share / 1.0
}'
