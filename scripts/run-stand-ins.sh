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

work=$(mktemp -d "${TMPDIR:-/tmp}/ftd-demo.XXXXXX")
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
# The console's Qt wants a private runtime folder of its own.
export XDG_RUNTIME_DIR="$work/xdg"
# The registry store every program reads: the stand-in simulator's setup
# folder, where the host looks for Prepar3D.
export FTD_REGISTRY_FILE="$work/registry.ini"
# The per-user settings folder (the bridge's Flight1 G1000 settings).
export XDG_CONFIG_HOME="$work/config"
# The programs the bridge starts record their starts here.
programs="$work/programs.txt"
mkdir -p "$FTD_RUNTIME_DIR" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$FTD_RUNTIME_DIR" "$XDG_RUNTIME_DIR"
printf '[HKEY_LOCAL_MACHINE\\Software\\Lockheed Martin\\Prepar3D v3]\r\nSetupPath="%s/"\r\n' \
  "$deploy/standins/Prepar3D" > "$FTD_REGISTRY_FILE"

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

echo "demo: each program's own lines start with its name (cockpit:, simulator:, hub:, host: or console:," \
  "bridge:, client:); the demo's own lines with 'demo:', what the host publishes with 'digest:'"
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

# The host's folder: the host program and its navaid file from the deploy
# tree, its own copy of "cfg.ini" (the host writes the simulator's path there).
host_folder() {
  mkdir -p "$1/Strandel"
  ln -s "$deploy/Strandel/Strandel_CAN" "$1/Strandel/Strandel_CAN"
  ln -s "$deploy/Strandel/Navaids.data" "$1/Strandel/Navaids.data"
  cp "$deploy/Strandel/cfg.ini" "$1/Strandel/cfg.ini"
}

# With a display, the console of a host computer starts the host itself
# beside the cockpit and the simulator, and its status tree shows the C172
# devices coming online; without one the host is started here.
console="$work/console"
port_base=${FTD_PORT_BASE:-16235}
if [ -n "${DISPLAY:-}" ] && [ -x "$deploy/Skelvar" ] && [ -z "${FTD_DEMO_NO_CONSOLE:-}" ]; then
  echo "== console (host computer on lo, CAN host variant, first run done)"
  echo "demo: the console Skelvar starts the host Strandel_CAN itself; its lines show as 'console:'"
  host_folder "$console"
  mkdir -p "$console/Save"
  # Save/Data: role 1, network "demo", first run done, power-off keys 41 and
  # 29 after 5 s, CAN host variant (575 bytes).
  { printf '\001'; head -c 285 /dev/zero; printf 'demo'; head -c 252 /dev/zero; head -c 11 /dev/zero
    printf '\001\051\000\000\000\035\000\000\000'; head -c 8 /dev/zero; printf '\005\000\000\000\001'
  } > "$console/Save/Data"
  "$deploy/Skelvar" --folder "$console" > >(sed -u 's/^/console: /') 2>&1 &
  pids+=($!)
  # The host of a networked simulator listens two above the port base.
  port=$((port_base + 2))
else
  echo "== host"
  host_folder "$work"
  port=$(sed -n 's/^Port=\([0-9]*\).*/\1/p' "$work/Strandel/cfg.ini" | head -n 1)
  port=${port:-$((port_base + 1))}
  echo "demo: the host Strandel_CAN starts on port $port; it prints where it found the simulator" \
    "(the stand-in's folder, from the demo's registry store)"
  (cd "$work/Strandel" && exec ./Strandel_CAN) > >(sed -u 's/^/host: /') 2>&1 &
  pids+=($!)
  if [ -x "$deploy/Skelvar" ]; then
    echo "demo: no display, so no console; to watch the console's status tree start the demo with one," \
      "for example: xvfb-run -a scripts/demo.sh (or DISPLAY=:0 scripts/run-stand-ins.sh $deploy)"
  fi
fi

# The bridge in a folder of its own: the host's address and port, the Flight1
# G1000 stand-in as its program, started automatically once the simulator
# link is up; the Flight1 G1000 settings file is there for it to fill in.
bridge="$work/Fennick"
g1000_config="$XDG_CONFIG_HOME/Flight1 Aviation Technologies/G1000 Student/G1000_config.ini"
if [ -x "$deploy/Fennick/Fennick" ] && [ -x "$hub" ]; then
  echo "== bridge (host port $port, AutoRun on)"
  mkdir -p "$bridge/Log" "$(dirname "$g1000_config")"
  printf '[MAIN]\r\nZoom=4\r\n' > "$g1000_config"
  printf '[Flight1]\r\nHostIp=127.0.0.1\r\nPort=%s\r\nPath=%s\r\nAutoRun=TRUE\r\n' "$port" \
    "$deploy/standins/Flight1/Student/G1000.exe" > "$bridge/F1_CFG.ini"
  (cd "$bridge" && FTD_PROGRAM_RECORD="$programs" exec "$deploy/Fennick/Fennick") \
    > >(sed -u 's/^/bridge: /') 2>&1 &
  pids+=($!)
fi

# The steps below take about 4 * step + 8 s; the digest is watched until the
# last of them has shown.
step=$(( (seconds - 8) / 4 > 0 ? (seconds - 8) / 4 : 1 ))
echo "== digest changes (for ${seconds} s): the host's view of devices, bezels, G1000 program and simulator"
digest="$work/digest.txt"
"$deploy/standins/SimDigestView/SimDigestView" > >(tee "$digest") &
viewer=$!
pids+=($viewer)
started=$SECONDS
# The devices are plugged in once the host publishes, so they are seen
# coming online.
for _ in $(seq 1 100); do grep -q '^digest:' "$digest" 2>/dev/null && break; sleep 0.1; done
if [ -x "$cockpitctl" ] && "$cockpitctl" devices >/dev/null 2>&1; then
  echo "demo: the cockpit's devices plugged in"
  "$cockpitctl" plug all >/dev/null || true
fi
sleep "$((step * 2))"
if [ -f "$g1000_config" ]; then
  echo "demo: the bridge filled in the Flight1 G1000 settings ($(basename "$g1000_config")):" \
    "$(tr -d '\r' < "$g1000_config" | awk -F= '/^\[/ { section = $0 }
      /^(IP|Opened|PFD_Display|MFD_Display)=/ { printf "%s%s %s", (n++ ? ", " : ""), section, $0 }')"
fi
echo "demo: simulation stop";  "$simctl" sim stop >/dev/null || true
sleep "$step"
echo "demo: simulation start"; "$simctl" sim start >/dev/null || true
sleep "$step"
if [ -x "$cockpitctl" ] && "$cockpitctl" devices >/dev/null 2>&1; then
  echo "demo: battery master on at the switch panel"
  "$cockpitctl" set 2001 2102 1 >/dev/null || true
  sleep 1
  echo "demo: the simulator's battery master is now: $("$simctl" get "ELECTRICAL MASTER BATTERY" bool 2>&1 || true)"
  if [ -x "$hub" ]; then
    echo "demo: avionics on and the avionics dimmer to 2048 at the switch panel"
    "$cockpitctl" set 2001 2103 1 >/dev/null || true
    "$cockpitctl" set 2001 2104 1 >/dev/null || true
    "$cockpitctl" point 2001 2D02 0 2048 >/dev/null || true
    sleep 1
    for unit in "0 PFD" "1 MFD" "2 audio panel"; do
      echo "demo: backlight level the hub recorded on the ${unit#* } bezel: $("$hidhubctl" outputs "${unit%% *}" 2>&1 \
        | awk 'length($4) == 18 && substr($4, 15, 2) == "02" { last = substr($4, 17) } END { print (last == "" ? "none" : "0x" last) }')"
    done
  fi
fi
if [ -x "$hub" ]; then
  echo "demo: PFD key SK1 pressed on the hub (hidhubctl bit 0 40 1); what a client sees (hlmkbezels):"
  "$hidhubctl" bit 0 40 1 >/dev/null || true
  sleep 0.5
  if [ -x "$deploy/standins/BezelView/hlmkbezels" ]; then
    "$deploy/standins/BezelView/hlmkbezels" --port "$port" | sed -u '/^client: /!s/^/client: /' || true
  fi
  "$hidhubctl" bit 0 40 0 >/dev/null || true
fi
echo "demo: simulation pause"; "$simctl" pause 1 >/dev/null || true
# The pause shows in the digest within a publish cycle; the watch goes on to
# its full length.
sleep 2
left=$(( seconds - (SECONDS - started) ))
[ "$left" -gt 0 ] && sleep "$left"
stop "$viewer"
echo "== done: every program is stopped now (SIGTERM) and the demo's folder and named objects removed"
