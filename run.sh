#!/usr/bin/env bash
# Sets up (Debian packages), builds, and starts ZAX Console with a simulated device.
# Until the desktop console lands, it shows the command-line tool at work instead.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
zax_setup
zax_build
zaxctl=build/src/cli/zaxctl
"$zaxctl" --help
echo
echo "Example: apply two commands to a default preset image, as a device's change report would:"
echo "  $zaxctl apply '[TAVO_ZAX|parameter|input<1>.volume=-10.5dB]' '[TAVO_ZAX|parameter|input<2-3>.mute=on]'"
"$zaxctl" apply '[TAVO_ZAX|parameter|input<1>.volume=-10.5dB]' '[TAVO_ZAX|parameter|input<2-3>.mute=on]'
