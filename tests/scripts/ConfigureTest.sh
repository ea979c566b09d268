#!/usr/bin/env bash
# zax_configure (scripts/setup.sh) on build trees left by other CMake generators, with a project
# that has no languages so that each configure takes a moment.
# Usage: ConfigureTest.sh PROJECT_SOURCE_DIR
set -euo pipefail
. "$1/scripts/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
printf 'cmake_minimum_required(VERSION 3.22)\nproject(Probe NONE)\n' >"$work/src/CMakeLists.txt"
failures=0

generator_of() { sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$1/CMakeCache.txt"; }

# check NAME EARLIER_GENERATOR EXPECTED_GENERATOR EXPECTED_MESSAGE_PART CACHE_KEPT
check() {
  local name=$1 earlier=$2 expected=$3 message=$4 kept=$5 dir="$work/$1" out
  if [ -n "$earlier" ]; then
    cmake -S "$work/src" -B "$dir" -G "$earlier" >/dev/null
    touch "$dir/CMakeFiles/earlier-run"
  fi
  if ! out=$(zax_configure "$work/src" "$dir" 2>&1); then
    echo "FAIL $name: configure failed: $out"
    failures=$((failures + 1))
    return
  fi
  local got kept_now=no
  got=$(generator_of "$dir")
  [ -e "$dir/CMakeFiles/earlier-run" ] && kept_now=yes
  if [ "$got" != "$expected" ] || [ "$kept_now" != "$kept" ] || ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL $name: generator '$got' (want '$expected'), cache kept $kept_now (want $kept), output: $out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check fresh "" Ninja "" no
check ninja Ninja Ninja "" yes
if command -v make >/dev/null; then
  check makefiles "Unix Makefiles" "Unix Makefiles" "building it with make" yes
fi
check multi-config "Ninja Multi-Config" Ninja "removing its CMake cache" no

exit $((failures > 0))
