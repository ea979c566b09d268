#!/usr/bin/env bash
# Sets up (Debian packages), configures, builds everything and runs the whole test suite.
# Usage: ./test.sh            (as root on a fresh Debian 12 machine it installs what is missing)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
zax_setup
zax_build
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
