# Shared by test.sh and run.sh: installs the Debian packages the project needs and builds it.
# Sourced, not run.

ZAX_PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-charts-dev qt6-svg-dev qt6-tools-dev
  qt6-l10n-tools libgtest-dev libgmock-dev libbenchmark-dev fonts-dseg clang xvfb iproute2
  libgl-dev libqt6opengl6-dev xauth fonts-wqy-microhei)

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

zax_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAX_WERROR="$werror" >/dev/null
  cmake --build build
}
