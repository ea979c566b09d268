#!/usr/bin/env bash
# Builds the Debian packages, installs them as a user would, checks the installed programs, the
# desktop entry, the metainfo, the manual pages and the completion, removes the packages and checks
# that nothing of them is left in /usr. Needs root and a Debian 12 system that may be changed
# (a fresh root or a container): it installs and removes packages.
# Usage: scripts/package-test.sh          builds the packages in build-package/ and tests them
#        scripts/package-test.sh DIR      tests the packages already built in DIR
set -euo pipefail
trap 'echo "FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "package-test.sh installs packages: run it as root on a system to spare"; exit 2; }
export DEBIAN_FRONTEND=noninteractive
version=$(sed -n 's/^project(ZaxConsole VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ $# -ge 1 ]; then
  dir=$1
  apt-get update
  apt-get install -y --no-install-recommends desktop-file-utils appstream
else
  . scripts/setup.sh
  zax_setup
  # The packages hold the programs only: tests and benchmarks are not built.
  dir=build-package
  zax_configure . "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAX_WERROR=ON -DZAX_TESTS=OFF -DZAX_BENCH=OFF >/dev/null
  rm -f "$dir"/*.deb
  cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target package
fi
dir=$(realpath "$dir") # apt-get takes a file for a package name only when it holds a slash
debs=("$dir"/zax-console_"$version"_*.deb "$dir"/zaxctl_"$version"_*.deb "$dir"/zax-devsim_"$version"_*.deb)
ls -l "${debs[@]}"
for deb in "${debs[@]}"; do
  dpkg-deb --field "$deb" Package Version Section Depends Recommends
done

step() { echo; echo "== $*"; }
# /usr without what the system regenerates on its own when any package comes or goes.
usr_list() {
  find /usr -xdev | grep -v -E '/__pycache__|/mimeinfo\.cache$|/icon-theme\.cache$|/gschemas\.compiled$' | sort
}

step "installing ${debs[*]}"
usr_list >/tmp/usr-before
apt-get install -y "${debs[@]}"

step "the programs"
test "$(zaxctl --version)" = "zaxctl $version"
test "$(zax-devsim --version)" = "zax-devsim $version"
test "$(QT_QPA_PLATFORM=offscreen zax-console --version)" = "zax-console $version"
# Read whole before grep looks at them: grep -q leaving early would end a writer with SIGPIPE.
help=$(zax-devsim --help)
grep -q -- --firmware <<<"$help"
help=$(zaxctl --help)
grep -q discover <<<"$help"
help=$(QT_QPA_PLATFORM=offscreen zax-console --help)
grep -q -- --demo <<<"$help"
echo "zaxctl, zax-devsim and zax-console $version answer"

step "desktop entry, metainfo, icons"
app=net.zaxconsole.Console
desktop-file-validate "/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app.metainfo.xml"
test -f "/usr/share/icons/hicolor/scalable/apps/$app.svg"
for size in 16 22 24 32 48 64 128 256; do
  test -f "/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
done

step "manual pages and completion"
for program in zax-console zaxctl zax-devsim; do
  page=$(zcat "/usr/share/man/man1/$program.1.gz")
  grep -q '^\.SH "SEE ALSO"' <<<"$page" || { echo "FAILED: man $program has no SEE ALSO"; exit 1; }
done
bash -c '. /usr/share/bash-completion/completions/zaxctl && complete -p zaxctl'

step "removing the packages"
apt-get purge -y --autoremove zax-console zaxctl zax-devsim
usr_list >/tmp/usr-after
if ! diff /tmp/usr-before /tmp/usr-after; then
  echo "FAILED: the packages left the files above in /usr (> left, < gone)"
  exit 1
fi
for program in zax-console zaxctl zax-devsim; do
  ! command -v "$program" >/dev/null || { echo "FAILED: $program is still installed"; exit 1; }
done
echo
echo "package test passed: three packages built, installed, checked and removed without a trace"
