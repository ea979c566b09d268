#!/usr/bin/env bash
# Sets up (Debian packages), builds, and starts ZAX Console in demo mode: the console starts a
# simulated device (zax-devsim) on a loopback address, finds it and links to it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
zax_setup
zax_build

console=build/src/app/zax-console
args=(--demo)
display=yes
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=no
  shot=build/zax-console-demo.png
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): ZAX Console runs for 8 seconds on"
  echo "Qt's offscreen platform, links to its simulated device and writes a picture of its window to"
  echo "  $shot"
  export QT_QPA_PLATFORM=offscreen
  args+=(--quit-after 8 --screenshot "$shot" --page devices)
fi

# The simulated device listens on the device's fixed ports, which are below 1024.
port_start=$(cat /proc/sys/net/ipv4/ip_unprivileged_port_start 2>/dev/null || echo 1024)
if [ "$(id -u)" = 0 ] || [ "$port_start" -le 886 ]; then
  exec "$console" "${args[@]}"
fi

# Not root: run the console and its simulator in a user and network namespace of their own, in
# which ports below 1024 are allowed. X11 and Wayland stay reachable through their sockets in the
# file system, but not a display forwarded over TCP.
case "${DISPLAY:-:}" in
  :* | /*) local_display=yes ;;
  *) local_display=no ;;
esac
if { [ "$display" = no ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ "$local_display" = yes ]; } &&
  unshare --user --map-root-user --net sh -c 'ip link set lo up' 2>/dev/null; then
  echo "Running in a private network namespace, where the simulated device may use ports below 1024."
  exec unshare --user --map-root-user --net sh -c 'ip link set lo up && exec "$0" "$@"' "$console" "${args[@]}"
fi

cat <<MSG
The simulated device needs the ports below 1024 (886, 903-910), which this user may not open, and
a private network namespace is not available here (user namespaces switched off, or a display
forwarded over TCP). Any one of these makes the demo work:
  - run ./run.sh as root;
  - allow the ports to every user: sudo sysctl net.ipv4.ip_unprivileged_port_start=0
  - start the console without the demo and search a real device: $console
MSG
exit 1
