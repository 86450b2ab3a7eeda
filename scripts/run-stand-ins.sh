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
# FTD_DEMO_SECONDS (default 25) is how long the demo watches. FTD_PORT_BASE
# (default 16235) chooses the ports: with a display the console's peer link
# (UDP) on the base and the host on base + 2, without one the host on
# base + 1 (TCP); the demo starts nothing when one of them is taken. It ends
# with exit code 1, saying why in one line, when within 30 s of the start
# the host does not hold its port (another program took it after the check),
# the console does not hold its peer link's port, or the host's digest does
# not appear; the host listens on 127.0.0.1 alone. From then on every step
# is a check too, before each step's line, before, while and after each of
# its commands: a program of the demo (the console's host too) that ends
# before the demo stops it, a console that cannot bind its peer link's port
# (its "Skelvar: port binding failed: ..." line), a control command that
# fails or a step's result that has not come 10 s after the step (the
# simulator's battery master, the bezels' backlight, the client's view of
# the host and of the pressed key) stop the demo at once with exit code 1.
# Its last line then says why: "demo: failed: ...", naming the step, or the
# program and how it ended. Everything runs
# with a private runtime folder and IPC namespace; every process started here
# is stopped by its id at the end (SIGTERM, SIGKILL after a grace period) and
# the folder and the namespace's named objects are removed. A Ctrl-C, a
# SIGTERM or SIGHUP (the terminal closed) is a stop: the programs are
# stopped in order at once and the demo ends with exit code 130 and
# "demo: stopped (SIGINT)" (the signal's name) as its last line. Exit code
# 0 when every step came through, 2 for a setting it refuses.
# FTD_DEMO_TRACE set: each command of a step is shown before it runs
# ("demo: run: simctl sim stop").
set -euo pipefail
# First of all, before it runs any command: the front that alone the
# terminal's Ctrl-C reaches, and from here on the demo's body in a session
# of its own.
if [[ "${BASH_SOURCE[0]}" == */* ]]; then source "${BASH_SOURCE[0]%/*}/stand-ins-lib.sh"; else source ./stand-ins-lib.sh; fi
stand_ins_front "${BASH_SOURCE[0]}" "$@"
cd "$(dirname "$0")/.."
deploy=$(cd "${1:-build/default/deploy}" && pwd)
seconds=${FTD_DEMO_SECONDS:-25}

# demo_check_start SECONDS: waits, by the clock, until the console (when it
# runs) holds its peer link's UDP port, the host holds its TCP port and the
# host's digest has appeared. Ends the demo with exit code 1 and the reason
# in one line when SECONDS have passed without them, or at once when one of
# them cannot come: the console or the host ended, or the host published
# without its port (it starts its network before it publishes).
demo_check_start() {
  local wait=$1 deadline host= console_bound= published host_bound
  deadline=$(( $(stand_ins_clock_us) + wait * 1000000 ))
  [ -n "$with_console" ] || host=$starter
  while :; do
    if [ -n "$with_console" ]; then
      [ -n "$console_bound" ] || ! stand_ins_holds "$starter" "$port_base" udp || console_bound=1
      if [ -z "$host" ] && host=$(stand_ins_child "$starter" Strandel_CAN); then
        stand_ins_adopt "$host"
        demo_host=$host
        demo_host_exe=${stand_ins_adopted[-1]#* }
      fi
    fi
    published=
    grep -q '^digest:' "$digest" 2>/dev/null && published=1
    host_bound=
    [ -n "$host" ] && stand_ins_holds "$host" "$port" tcp && host_bound=1
    if [ -n "$published" ] && [ -n "$host_bound" ] && { [ -z "$with_console" ] || [ -n "$console_bound" ]; }; then
      return 0
    fi
    [ -n "$published" ] && [ -n "$host" ] && [ -z "$host_bound" ] && break
    stand_ins_gone "$starter" && break
    [ -n "$host" ] && stand_ins_gone "$host" && break
    demo_check
    (( $(stand_ins_clock_us) < deadline )) || break
    stand_ins_nap 0.2
  done
  local reason code=
  if stand_ins_gone "$starter"; then
    wait "$starter" 2>/dev/null && code=0 || code=$?
  fi
  if [ -n "$with_console" ] && [ -z "$console_bound" ]; then
    if [ -n "$code" ]; then
      reason="the console Skelvar ended (exit code $code) without its peer link on UDP port $port_base"
    else
      reason="the console Skelvar did not bind its peer link's UDP port $port_base within $wait s (on the port:"
      reason+=" $(stand_ins_port_holders "$port_base" udp))"
    fi
  elif [ -n "$code" ] && [ -n "$with_console" ]; then
    reason="the console Skelvar ended (exit code $code) before the host published its digest"
  elif [ -n "$code" ]; then
    reason="the host Strandel_CAN ended (exit code $code) before it published its digest"
  elif [ -z "$host" ]; then
    reason="the console Skelvar started no host within $wait s"
  elif stand_ins_gone "$host"; then
    reason="the host Strandel_CAN ended before it published its digest"
  elif [ -z "$host_bound" ]; then
    reason="the host Strandel_CAN does not listen on its TCP port $port (on the port:"
    reason+=" $(stand_ins_port_holders "$port" tcp)); it went on without its network"
  else
    reason="the host published no digest within $wait s"
  fi
  demo_fail "$reason"
}

# demo_fail REASON: stops every program of the demo, waits for their last
# lines and ends the demo with exit code 1 and "demo: failed: REASON" as its
# last line.
demo_fail() {
  stand_ins_last_line="demo: failed: $1"
  exit 1
}

# The programs the demo watches once they run: "PID WHO", WHO as the failure
# line names it; the console's host (demo_host, its executable demo_host_exe)
# and the console's own lines ($console_out).
demo_watched=()
demo_host=
demo_host_exe=
console_out=

# demo_watch WHO: the program stand_ins_run started last is watched.
demo_watch() { demo_watched+=("${stand_ins_pids[-1]} $1"); }

# demo_fault: true, with the reason in demo_reason, when a watched program
# has ended or the console could not bind its peer link's port.
demo_fault() {
  local entry pid code line name
  for entry in "${demo_watched[@]}"; do
    pid=${entry%% *}
    stand_ins_gone "$pid" || continue
    wait "$pid" 2>/dev/null && code=0 || code=$?
    if (( code > 128 )) && name=$(kill -l "$code" 2>/dev/null); then
      demo_reason="${entry#* } ended by signal $((code - 128)) (SIG$name)"
    else
      demo_reason="${entry#* } ended with exit code $code"
    fi
    return 0
  done
  if [ -n "$demo_host" ] && [ "$(readlink "/proc/$demo_host/exe" 2>/dev/null)" != "$demo_host_exe" ]; then
    demo_reason="the host Strandel_CAN that the console started has ended"
    return 0
  fi
  if [ -n "$console_out" ] && line=$(grep -m 1 '^console: Skelvar: port binding failed: ' "$console_out"); then
    demo_reason="the console Skelvar cannot start its peer link: ${line#console: Skelvar: } (UDP port $port_base;"
    demo_reason+=" on the port: $(stand_ins_port_holders "$port_base" udp))"
    return 0
  fi
  return 1
}

# demo_check: ends the demo when demo_fault finds a fault.
demo_check() {
  if demo_fault; then demo_fail "$demo_reason"; fi
}

# demo_say TEXT: a step's line ("demo: TEXT"), once the watch has found
# every program still there.
demo_say() {
  demo_check
  echo "demo: $*"
}

# demo_watch_for SECONDS: the demo's pause between two steps, watching.
demo_watch_for() {
  local deadline=$(( $(stand_ins_clock_us) + $1 * 1000000 ))
  while demo_check && (( $(stand_ins_clock_us) < deadline )); do stand_ins_nap 0.2; done
}

# demo_run CMD...: a command of a step (a control command, or a look at the
# step's result) in the background, waited for through `wait` alone. The
# watch looks before it starts, every 0.2 s while it runs and once it has
# ended, whether it succeeded or not: a program that ends meanwhile ends the
# demo at once, the command stopped with the programs. Its output (standard
# output and error) is in $demo_out; returns its exit code.
demo_run() {
  demo_check
  [ -z "${FTD_DEMO_TRACE:-}" ] || echo "demo: run: ${1##*/} ${*:2}"
  local naps=0 status=0
  "$@" >"$demo_out" 2>&1 &
  stand_ins_command=$!
  # Its end is seen within a twentieth of a second. (Not with `wait -n`:
  # with bash 5.2 a command substitution after it may run the EXIT trap.)
  while ! stand_ins_gone "$stand_ins_command"; do
    stand_ins_nap 0.05
    (( ++naps % 4 )) || demo_check
  done
  wait "$stand_ins_command" 2>/dev/null || status=$?
  stand_ins_command=
  demo_check
  return "$status"
}

# demo_answer NAME: the output of the last demo_run into the variable NAME,
# without its trailing newlines.
demo_answer() {
  local -n demo_answer_into=$1
  demo_answer_into=
  IFS= read -r -d '' demo_answer_into < "$demo_out" || true
  while [[ "$demo_answer_into" == *$'\n' ]]; do demo_answer_into=${demo_answer_into%$'\n'}; done
}

# demo_until SECONDS CMD...: runs CMD (whose commands go through demo_run)
# every 0.2 s, watching, until it succeeds (true) or SECONDS have passed by
# the clock (false).
demo_until() {
  local deadline=$(( $(stand_ins_clock_us) + $1 * 1000000 ))
  shift
  while :; do
    "$@" && return 0
    (( $(stand_ins_clock_us) < deadline )) || break
    stand_ins_nap 0.2
  done
  return 1
}

# demo_do STEP CMD...: a control command of the step STEP; when it fails
# the demo ends with its answer.
demo_do() {
  local step=$1 answer
  shift
  demo_run "$@" && return 0
  demo_answer answer
  demo_fail "$step: '${1##*/} ${*:2}' failed: ${answer:-no answer}"
}

stand_ins_demo_ports "$deploy"
stand_ins_check_ports
stand_ins_setup demo "$deploy"
demo_out="$work/step.out"

echo "demo: each program's own lines start with its name (cockpit:, simulator:, hub:, host: or console:," \
  "bridge:, client:); the demo's own lines with 'demo:', what the host publishes with 'digest:'"
echo "== cockpit (devices unplugged)"
cockpitctl="$deploy/standins/VirtualCockpit/cockpitctl"
with_cockpit=
if [ -x "$deploy/standins/VirtualCockpit/VirtualCockpit" ]; then
  with_cockpit=1
  stand_ins_run cockpit "$deploy/standins/VirtualCockpit/VirtualCockpit" --cockpit c172 --unplugged \
    --bus "$FTD_CAN_BUS"
  demo_watch "the virtual cockpit VirtualCockpit"
else
  echo "demo: no virtual cockpit in this build; the bus runs without devices"
  stand_ins_run bus "$deploy/standins/VcanIdleBus/VcanIdleBus" "$FTD_CAN_BUS"
  demo_watch "the bus VcanIdleBus"
fi
stand_ins_wait_socket "$FTD_CAN_BUS"

echo "== simulator"
stand_ins_run simulator "$deploy/standins/Prepar3D/Prepar3D"
demo_watch "the simulator Prepar3D"
simctl="$deploy/standins/Prepar3D/simctl"
stand_ins_wait 20 "$simctl" ping >/dev/null 2>&1 || echo "demo: the simulator does not answer after 20 s"

hub="$deploy/standins/VirtualHidHub/VirtualHidHub"
hidhubctl="$deploy/standins/VirtualHidHub/hidhubctl"
if [ -x "$hub" ]; then
  echo "== G1000 bezels (PFD, MFD, audio panel on the virtual HID hub)"
  stand_ins_run hub "$hub" --devices bezels
  demo_watch "the hub VirtualHidHub"
  stand_ins_wait_socket "$FTD_HID_HUB_CONTROL"
fi

# With a display, the console of a host computer starts the host itself
# beside the cockpit and the simulator, and its status tree shows the C172
# devices coming online; without one the host is started here.
console="$work/console"
if [ -n "$with_console" ]; then
  echo "== console (host computer on lo, CAN host variant, first run done, peer link on UDP port $port_base)"
  echo "demo: the console Skelvar starts the host Strandel_CAN itself on port $port; its lines show as 'console:'"
  stand_ins_console_folder "$deploy" "$console"
  # The console's lines are kept for its peer link's failure.
  console_out="$work/console.out"
  stand_ins_copy=$console_out stand_ins_run console "$deploy/Skelvar" --folder "$console"
  demo_watch "the console Skelvar"
else
  echo "== host"
  # The host's own copy of "cfg.ini" with the port of a single computer: it
  # writes the simulator's path there.
  stand_ins_host_folder "$deploy" "$work/Strandel" "$port"
  echo "demo: the host Strandel_CAN starts on port $port; it prints where it found the simulator" \
    "(the stand-in's folder, from the demo's registry store)"
  stand_ins_run host env -C "$work/Strandel" ./Strandel_CAN
  demo_watch "the host Strandel_CAN"
  if [ -x "$deploy/Skelvar" ]; then
    echo "demo: no display, so no console; to watch the console's status tree start the demo with one," \
      "for example: xvfb-run -a scripts/demo.sh (or DISPLAY=:0 scripts/run-stand-ins.sh $deploy)"
  fi
fi
# The console or the host: the program the digest depends on.
starter=${stand_ins_pids[-1]}

g1000_config=
if [ -x "$deploy/Fennick/Fennick" ] && [ -x "$hub" ]; then
  echo "== bridge (host port $port, AutoRun on)"
  stand_ins_run_bridge "$deploy" "$work/Fennick" "$port"
  demo_watch "the bridge Fennick"
fi

# The steps below take about 4 * step + 8 s; the digest is watched until the
# last of them has shown.
step=$(( (seconds - 8) / 4 > 0 ? (seconds - 8) / 4 : 1 ))
echo "== digest changes (for ${seconds} s): the host's view of devices, bezels, G1000 program and simulator"
digest="$work/digest.txt"
exec {digest_fd}> >(tee "$digest")
stand_ins_filters+=($!)
"$deploy/standins/SimDigestView/SimDigestView" >&"$digest_fd" {digest_fd}>&- &
viewer=$!
exec {digest_fd}>&-
stand_ins_pids+=($viewer)
demo_watch "the digest viewer SimDigestView"
started=$SECONDS
# The devices are plugged in once the host publishes, so they are seen
# coming online. Nothing of the demo can follow without the digest, nor over
# a host that does not hold its port (when another program took the port
# after the check above, the host goes on without its network, and the
# bridge and the client would talk to that program), nor with a console
# that could not bind its peer link.
demo_check_start 30
if [ -n "$with_cockpit" ]; then
  demo_say "the cockpit's devices plugged in"
  demo_do "the cockpit's devices plugged in" "$cockpitctl" plug all
fi
demo_watch_for "$((step * 2))"
if [ -n "$g1000_config" ] && [ -f "$g1000_config" ]; then
  demo_say "the bridge filled in the Flight1 G1000 settings ($(basename "$g1000_config")):" \
    "$(tr -d '\r' < "$g1000_config" | awk -F= '/^\[/ { section = $0 }
      /^(IP|Opened|PFD_Display|MFD_Display)=/ { printf "%s%s %s", (n++ ? ", " : ""), section, $0 }')"
fi
demo_say "simulation stop"
demo_do "simulation stop" "$simctl" sim stop
demo_watch_for "$step"
demo_say "simulation start"
demo_do "simulation start" "$simctl" sim start
demo_watch_for "$step"

# battery_on: the simulator's battery master ($battery, as simctl answers)
# is on.
battery_on() {
  demo_run "$simctl" get "ELECTRICAL MASTER BATTERY" bool || true
  demo_answer battery
  [ "$battery" = "OK 1" ]
}
# backlit: the last backlight level the hub recorded on every bezel is on,
# not 0 ($backlight: the three levels, "none" where there is none). A bezel
# may have been sent a dark level before the dimmer was turned. The hub's
# lines give a report in their fourth field; a backlight report (its 8th
# byte 02) holds the level in its 9th.
backlit() {
  local unit level report
  backlight=()
  for unit in 0 1 2; do
    demo_run "$hidhubctl" outputs "$unit" || true
    level=none
    while read -r _ _ _ report _; do
      [[ ${#report} -eq 18 && ${report:14:2} == 02 ]] && level=0x${report:16}
    done < "$demo_out"
    backlight+=("$level")
  done
  [[ " ${backlight[*]} " != *" none "* && " ${backlight[*]} " != *" 0x00 "* ]]
}
# key_seen: a client of the host sees a key of the PFD; what it printed in
# $client_out, each line after "client: ". Ends the demo when the client
# does not reach the host.
client_out="$work/client.txt"
key_seen() {
  local status=0 line last=
  demo_run "$deploy/standins/BezelView/hlmkbezels" --port "$port" || status=$?
  while IFS= read -r line || [ -n "$line" ]; do
    [[ "$line" == "client: "* ]] || line="client: $line"
    printf '%s\n' "$line"
    last=$line
  done < "$demo_out" > "$client_out"
  [ "$status" -eq 0 ] || demo_fail "PFD key SK1: the client hlmkbezels did not reach the host: $last"
  while IFS= read -r line; do
    [[ "$line" =~ PFD\ connected\ mode\ [0-9]+,\ keys\ [0-9A-F\ ]*[1-9A-F] ]] && return 0
  done < "$client_out"
  return 1
}

if [ -n "$with_cockpit" ]; then
  demo_say "battery master on at the switch panel"
  demo_do "battery master on" "$cockpitctl" set 2001 2102 1
  demo_until 10 battery_on || demo_fail "battery master on: the simulator's battery master is still\
 '$battery' 10 s after the switch panel's was switched on"
  demo_say "the simulator's battery master is now: $battery"
  if [ -x "$hub" ]; then
    demo_say "avionics on and the avionics dimmer to 2048 at the switch panel"
    demo_do "avionics on" "$cockpitctl" set 2001 2103 1
    demo_do "avionics on" "$cockpitctl" set 2001 2104 1
    demo_do "avionics dimmer to 2048" "$cockpitctl" point 2001 2D02 0 2048
    bezels=(PFD MFD "audio panel")
    if ! demo_until 10 backlit; then
      dark=
      for i in 0 1 2; do
        case ${backlight[$i]} in none | 0x00) dark+="${dark:+, }${bezels[$i]} (${backlight[$i]})" ;; esac
      done
      demo_fail "avionics dimmer to 2048: 10 s later the hub has recorded no backlight on the bezels: $dark"
    fi
    for i in 0 1 2; do
      demo_say "backlight level the hub recorded on the ${bezels[$i]} bezel: ${backlight[$i]}"
    done
  fi
fi
if [ -x "$hub" ]; then
  demo_say "PFD key SK1 pressed on the hub (hidhubctl bit 0 40 1); what a client sees (hlmkbezels):"
  demo_do "PFD key SK1" "$hidhubctl" bit 0 40 1
  if [ -x "$deploy/standins/BezelView/hlmkbezels" ]; then
    if ! demo_until 10 key_seen; then
      demo_fail "PFD key SK1: the client saw no key of the PFD within 10 s ($(grep -m 1 'PFD' "$client_out"))"
    fi
    demo_check
    cat "$client_out"
  fi
  demo_do "PFD key SK1 released" "$hidhubctl" bit 0 40 0
fi
demo_say "simulation pause"
demo_do "simulation pause" "$simctl" pause 1
# The pause shows in the digest within a publish cycle; the watch goes on to
# its full length.
demo_watch_for 2
left=$(( seconds - (SECONDS - started) ))
[ "$left" -gt 0 ] && demo_watch_for "$left"
demo_check
stand_ins_stop "$viewer"
echo "== done: every program is stopped now (SIGTERM) and the demo's folder and named objects removed"
