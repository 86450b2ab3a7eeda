#!/usr/bin/env bash
# Shows the virtual cockpit on its own: starts a C172 cockpit on a bus of its
# own, lists its devices, sets a switch, and ends it.
#   platform/cockpit/demo-cockpit.sh [DEPLOY_DIR]
set -euo pipefail
deploy=${1:-build/default/deploy}
vc="$deploy/standins/VirtualCockpit"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ctl() { "$vc/cockpitctl" --control "$dir/cockpit.sock" "$@"; }
"$vc/VirtualCockpit" --cockpit c172 --bus "$dir/vcan0.sock" --control "$dir/cockpit.sock" &
pid=$!
for _ in $(seq 100); do
  ctl devices >/dev/null 2>&1 && break
  sleep 0.1
done
echo "Virtual cockpit (C172):"
ctl devices | sed 's/^/  /'
ctl set 2001 2101 1 >/dev/null
echo "  switch panel input 0x2101 set to 1: $(ctl get 2001 2101)"
ctl quit >/dev/null
wait "$pid"
