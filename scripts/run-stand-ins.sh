#!/usr/bin/env bash
# Runs the host server on the stand-ins from a deploy tree: the virtual
# cockpit's bus with its devices unplugged (or, where it is not built, a bus
# without devices), the stand-in simulator and Strandel_CAN; then plugs the
# cockpit's devices in, so that they are seen coming online, and shows what
# changes in the simulator digest as the host publishes it while the
# simulation is stopped, started and paused; with the virtual cockpit, its
# switch panel's battery master reaches the simulator through the host.
# Beside them the virtual HID hub plays the three G1000 bezels and the bezel
# bridge Fennick links them to the host and starts the Flight1 G1000
# stand-in automatically; the demo presses a bezel key and turns the
# avionics dimmer, and prints what a client of the host and the hub show.
#
#   scripts/run-stand-ins.sh [deploy folder]    (default build/default/deploy)
#
# FTD_DEMO_SECONDS (default 25) is how long the demo watches. Everything runs
# with a private runtime folder and IPC namespace; every process started here
# is stopped by its id at the end (SIGTERM, SIGKILL after a grace period) and
# the folder and the namespace's named objects are removed.
set -euo pipefail
cd "$(dirname "$0")/.."
deploy=$(cd "${1:-build/default/deploy}" && pwd)
seconds=${FTD_DEMO_SECONDS:-25}

work=$(mktemp -d /tmp/ftd-demo.XXXXXX)
export FTD_RUNTIME_DIR="$work/run"
export FTD_IPC_NAMESPACE="demo$$"
export FTD_SIM_SOCKET="$FTD_RUNTIME_DIR/simconnect.sock"
export FTD_SIM_CONTROL_SOCKET="$FTD_RUNTIME_DIR/simcontrol.sock"
export FTD_CAN_BUS="$FTD_RUNTIME_DIR/vcan0.sock"
export FTD_COCKPIT_CONTROL="$FTD_RUNTIME_DIR/cockpit.sock"
export FTD_DIALCREST_LOG="$work/dialcrest.log"
export FTD_NETWORK_ADAPTERS=lo
export FTD_HID_BACKEND=hub
export FTD_HID_HUB="$FTD_RUNTIME_DIR/hidhub.sock"
export FTD_HID_HUB_CONTROL="$FTD_RUNTIME_DIR/hidhub-control.sock"
# The programs the bridge starts record their starts here.
programs="$work/programs.txt"
mkdir -p "$FTD_RUNTIME_DIR"
chmod 700 "$FTD_RUNTIME_DIR"

pids=()
# SIGTERM, then SIGKILL when the process has not ended within 5 s.
stop() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null
}
cleanup() {
  set +e
  # The last started first: the viewer, the bridge, the host, the hub, the
  # simulator, the bus.
  for ((i=${#pids[@]}-1; i>=0; i--)); do stop "${pids[$i]}"; done
  # The G1000 programs the bridge started that still run as recorded.
  if [ -f "$programs" ]; then
    while IFS=$'\t' read -r kind pid _name exe _; do
      [ "$kind" = start ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$exe" ] && stop "$pid"
    done < "$programs"
  fi
  # The gauges link programs the host started.
  if [ -f "$FTD_DIALCREST_LOG" ]; then
    while read -r word name pid; do
      [ "$word" = running ] && [ -n "$pid" ] && stop "$pid"
    done < "$FTD_DIALCREST_LOG"
  fi
  wait 2>/dev/null
  rm -f /dev/shm/"ftd.$FTD_IPC_NAMESPACE".* /dev/shm/"sem.ftd.$FTD_IPC_NAMESPACE".*
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for_socket() {
  for _ in $(seq 1 200); do [ -S "$1" ] && return 0; sleep 0.1; done
  echo "demo: $1 did not appear" >&2
  return 1
}

echo "== cockpit (devices unplugged)"
cockpitctl="$deploy/standins/VirtualCockpit/cockpitctl"
if [ -x "$deploy/standins/VirtualCockpit/VirtualCockpit" ]; then
  "$deploy/standins/VirtualCockpit/VirtualCockpit" --cockpit c172 --unplugged --bus "$FTD_CAN_BUS" \
    > >(sed -u 's/^/cockpit: /') 2>&1 &
  pids+=($!)
else
  echo "demo: no virtual cockpit in this build; the bus runs without devices"
  "$deploy/standins/VcanIdleBus/VcanIdleBus" "$FTD_CAN_BUS" > >(sed -u 's/^/bus: /') 2>&1 &
  pids+=($!)
fi
wait_for_socket "$FTD_CAN_BUS"

echo "== simulator"
"$deploy/standins/Prepar3D/Prepar3D" > >(sed -u 's/^/simulator: /') 2>&1 &
pids+=($!)
simctl="$deploy/standins/Prepar3D/simctl"
for _ in $(seq 1 200); do "$simctl" ping >/dev/null 2>&1 && break; sleep 0.1; done

hub="$deploy/standins/VirtualHidHub/VirtualHidHub"
hidhubctl="$deploy/standins/VirtualHidHub/hidhubctl"
if [ -x "$hub" ]; then
  echo "== G1000 bezels (PFD, MFD, audio panel on the virtual HID hub)"
  "$hub" --devices bezels > >(sed -u 's/^/hub: /') 2>&1 &
  pids+=($!)
  wait_for_socket "$FTD_HID_HUB_CONTROL"
fi

# With a display, the console of a host computer starts the host itself
# beside the cockpit and the simulator, and its status tree shows the C172
# devices coming online; without one the host is started here.
console="$work/console"
if [ -n "${DISPLAY:-}" ] && [ -x "$deploy/Skelvar" ] && [ -z "${FTD_DEMO_NO_CONSOLE:-}" ]; then
  echo "== console (host computer on lo, CAN host variant, first run done)"
  mkdir -p "$console/Save" "$console/Strandel"
  ln -s "$deploy/Strandel/Strandel_CAN" "$console/Strandel/Strandel_CAN"
  ln -s "$deploy/Strandel/Navaids.data" "$console/Strandel/Navaids.data"
  cp "$deploy/Strandel/cfg.ini" "$console/Strandel/cfg.ini"
  # Save/Data: role 1, network "demo", first run done, power-off keys 41 and
  # 29 after 5 s, CAN host variant (575 bytes).
  { printf '\001'; head -c 285 /dev/zero; printf 'demo'; head -c 252 /dev/zero; head -c 11 /dev/zero
    printf '\001\051\000\000\000\035\000\000\000'; head -c 8 /dev/zero; printf '\005\000\000\000\001'
  } > "$console/Save/Data"
  "$deploy/Skelvar" --folder "$console" > >(sed -u 's/^/console: /') 2>&1 &
  pids+=($!)
else
  echo "== host"
  (cd "$deploy/Strandel" && exec ./Strandel_CAN) > >(sed -u 's/^/host: /') 2>&1 &
  pids+=($!)
  if [ -x "$deploy/Skelvar" ]; then
    echo "demo: no display, so no console; to watch the console's status tree start the demo with one," \
      "for example: xvfb-run -a scripts/demo.sh (or DISPLAY=:0 scripts/run-stand-ins.sh $deploy)"
  fi
fi

# The bridge in a folder of its own with its registry and application-data
# folders in the demo's folder: the host's port, the Flight1 G1000 stand-in
# as its program, started automatically once the simulator link is up.
bridge="$work/Fennick"
port=$(sed -n 's/^Port=\([0-9]*\).*/\1/p' "$deploy/Strandel/cfg.ini" | head -n 1)
if [ -x "$deploy/Fennick/Fennick" ] && [ -x "$hub" ]; then
  echo "== bridge (host port ${port:-16236}, AutoRun on)"
  mkdir -p "$bridge/Log" "$work/config"
  printf '[Flight1]\r\nHostIp=127.0.0.1\r\nPort=%s\r\nPath=%s\r\nAutoRun=TRUE\r\n' "${port:-16236}" \
    "$deploy/standins/Flight1/Student/G1000.exe" > "$bridge/F1_CFG.ini"
  (cd "$bridge" && FTD_REGISTRY_FILE="$work/registry.ini" XDG_CONFIG_HOME="$work/config" \
    FTD_PROGRAM_RECORD="$programs" exec "$deploy/Fennick/Fennick") > >(sed -u 's/^/bridge: /') 2>&1 &
  pids+=($!)
fi

echo "== digest changes (for ${seconds} s)"
"$deploy/standins/SimDigestView/SimDigestView" --seconds "$seconds" &
viewer=$!
pids+=($viewer)
step=$(( seconds / 5 > 0 ? seconds / 5 : 1 ))
sleep 1
if [ -x "$cockpitctl" ] && "$cockpitctl" devices >/dev/null 2>&1; then
  echo "demo: the cockpit's devices plugged in"
  "$cockpitctl" plug all >/dev/null || true
fi
sleep "$((step * 2))"
echo "demo: simulation stop";  "$simctl" sim stop >/dev/null || true
sleep "$step"
echo "demo: simulation start"; "$simctl" sim start >/dev/null || true
sleep "$step"
if [ -x "$cockpitctl" ] && "$cockpitctl" devices >/dev/null 2>&1; then
  echo "demo: battery master on at the switch panel"
  "$cockpitctl" set 2001 2102 1 >/dev/null || true
  sleep 1
  echo "demo: simulator battery master: $("$simctl" get "ELECTRICAL MASTER BATTERY" bool 2>&1 || true)"
  if [ -x "$hub" ]; then
    echo "demo: avionics on and the avionics dimmer to 2048 at the switch panel"
    "$cockpitctl" set 2001 2103 1 >/dev/null || true
    "$cockpitctl" set 2001 2104 1 >/dev/null || true
    "$cockpitctl" point 2001 2D02 0 2048 >/dev/null || true
    sleep 1
    for unit in "0 PFD" "1 MFD" "2 audio panel"; do
      echo "hidhubctl: ${unit#* } backlight reports: $("$hidhubctl" outputs "${unit%% *}" 2>&1 \
        | awk 'length($4) == 18 && substr($4, 15, 2) == "02" { last = substr($4, 17) } END { print (last == "" ? "none" : "last level 0x" last) }')"
    done
  fi
fi
if [ -x "$hub" ]; then
  echo "demo: PFD key SK1 pressed on the hub (hidhubctl bit 0 40 1)"
  "$hidhubctl" bit 0 40 1 >/dev/null || true
  sleep 0.5
  [ -x "$deploy/standins/BezelView/hlmkbezels" ] && "$deploy/standins/BezelView/hlmkbezels" --port "${port:-16236}" || true
  "$hidhubctl" bit 0 40 0 >/dev/null || true
fi
echo "demo: pause";            "$simctl" pause 1 >/dev/null || true
wait "$viewer" || true
echo "== done"
