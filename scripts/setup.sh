# Shared by test.sh, run.sh and scripts/package-test.sh: installs the Debian packages the project needs and builds it.
# Sourced, not run.

# help2man writes the manual pages; dpkg-dev and file let CPack compute the packages' library
# dependencies; desktop-file-utils and appstream validate the desktop entry and the metainfo.
ZAX_PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-charts-dev qt6-svg-dev qt6-tools-dev
  qt6-l10n-tools libgtest-dev libgmock-dev libbenchmark-dev fonts-dseg clang xvfb iproute2
  libgl-dev libqt6opengl6-dev xauth fonts-wqy-microhei qt6-httpserver-dev qt6-websockets-dev
  liblo-dev libqrencode-dev chromium chromium-driver python3-selenium libeigen3-dev
  help2man dpkg-dev file desktop-file-utils appstream)

zax_missing_packages() {
  local missing=() p
  for p in "${ZAX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

zax_setup() {
  local missing
  missing=$(zax_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
  else
    echo "These Debian packages are missing: $missing"
    echo "Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends $missing"
    exit 1
  fi
}

# zax_configure SOURCE_DIR BUILD_DIR [CMAKE_ARGS...] — configures with Ninja. CMake refuses to
# configure a tree made by another generator, so a tree made earlier with Unix Makefiles is kept
# and built with make (its objects stay valid), and one made with any other generator (a
# multi-config one puts the programs elsewhere) loses its cache and starts afresh with Ninja.
zax_configure() {
  local src=$1 dir=$2 generator=Ninja cached
  shift 2
  if [ -f "$dir/CMakeCache.txt" ]; then
    cached=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")
    if [ "$cached" = "Unix Makefiles" ] && command -v make >/dev/null; then
      echo "$dir/ was made with Unix Makefiles: building it with make (remove $dir/ to use Ninja)." >&2
      generator=$cached
    elif [ -n "$cached" ] && [ "$cached" != Ninja ]; then
      echo "$dir/ was made with $cached: removing its CMake cache to configure it with Ninja." >&2
      rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
  fi
  cmake -S "$src" -B "$dir" -G "$generator" "$@"
}

zax_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  zax_configure . build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAX_WERROR="$werror" >/dev/null
  cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}
