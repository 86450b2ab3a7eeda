# Shared by the scripts that run the system on the stand-ins from a deploy
# tree (run-stand-ins.sh, soak.sh, fuzz-host.sh); sourced, not run.
#
# stand_ins_setup NAME DEPLOY makes a private folder ($work) with its runtime
# folder, exports the settings every program of the system reads (private IPC
# namespace, sockets in the runtime folder, the hub as HID backend, lo as
# the only adapter and 127.0.0.1 as the host's only address, a registry store
# naming the deploy tree's stand-in simulator, private Qt runtime and
# settings folders) and sets the EXIT trap that stops every process started
# with stand_ins_run (and the programs the bridge and the host started) by
# its id and removes the folder and the namespace's named objects; then it
# prints $stand_ins_last_line, when set, to standard error: a script's reason
# for failing comes after everything its programs printed. A SIGINT, SIGTERM
# or SIGHUP ends the script so, with exit code 130.
# stand_ins_run NAME CMD... starts a program in the background and keeps its
# id: its output goes to $stand_ins_logs/NAME.log when stand_ins_logs is set,
# else to standard output, each line after "NAME: " (and, when stand_ins_copy
# names a file, to that file too, as it comes). The cleanup waits for every
# such filter, so the programs' last lines are out when it returns.
# stand_ins_nap SECONDS and stand_ins_fg CMD... wait as sleep and a command in
# the foreground would, but a SIGTERM or SIGINT ends the wait at once (bash
# runs a trap only when its foreground command has returned); the command or
# the sleep is stopped with the programs. In the demo's body they end the
# script when the front has asked for a stop.
# stand_ins_front SCRIPT ARGS... runs the demo as a front that alone takes
# the terminal's interrupt and a body in a session of its own (below).

# stand_ins_bench_deploy WHO TOOL [DEPLOY] PROGRAM...: the deploy tree for a
# script that also needs a benchmark program: with no DEPLOY, builds the
# default preset with the benchmark programs (build/default/deploy). Sets
# `deploy` and `tool` (TOOL from the build's bin/ folder) and ends the script
# when a PROGRAM of the deploy tree or the tool is not built.
stand_ins_bench_deploy() {
  local who=$1 name=$2 given=$3 exe
  shift 3
  if [ -z "$given" ]; then
    bash scripts/setup.sh >/dev/null
    cmake --preset default -DFTD_BUILD_BENCHMARKS=ON -DFTD_COMPONENTS="${FTD_COMPONENTS:-}" >/dev/null
    source scripts/jobs.sh
    cmake --build --preset default -j "$ftd_jobs" >/dev/null
  fi
  deploy=$(cd "${given:-build/default/deploy}" && pwd)
  tool=$(cd "$deploy/../bin" && pwd)/$name
  for exe in "$@"; do
    [ -x "$deploy/$exe" ] || { echo "$who: $deploy/$exe is not built" >&2; exit 1; }
  done
  [ -x "$tool" ] || { echo "$who: $tool is not built (FTD_BUILD_BENCHMARKS=ON)" >&2; exit 1; }
}

# stand_ins_demo_ports DEPLOY [planned]: the ports the demo will use. Sets
# `port_base` (FTD_PORT_BASE, default 16235, exported as checked), the host's
# `port`, `with_console` (non-empty when the console of a host computer runs:
# a display, FTD_DEMO_NO_CONSOLE unset and the console built, or "planned"
# when the build is still to come) and `demo_ports` ("PORT/PROTOCOL WHO"
# each): with the console its peer link's UDP port (the base) and the port of
# a networked simulator's host (base + 2); without it the single computer's
# host port (base + 1). Ends the script when FTD_PORT_BASE is not a base.
stand_ins_demo_ports() {
  port_base=${FTD_PORT_BASE:-16235}
  if ! [[ "$port_base" =~ ^[0-9]{1,5}$ ]] || [ $((10#$port_base)) -lt 1 ] || [ $((10#$port_base)) -gt 65533 ]; then
    echo "demo: FTD_PORT_BASE=$port_base is not a port from 1 to 65533" >&2
    exit 2
  fi
  port_base=$((10#$port_base))
  export FTD_PORT_BASE=$port_base
  with_console=
  if [ -n "${DISPLAY:-}" ] && [ -z "${FTD_DEMO_NO_CONSOLE:-}" ] && { [ -x "$1/Skelvar" ] || [ "${2:-}" = planned ]; }
  then
    with_console=1
    port=$((port_base + 2))
    demo_ports=("$port_base/udp the console's peer link" "$port/tcp the host")
  else
    port=$((port_base + 1))
    demo_ports=("$port/tcp the host")
  fi
}

# stand_ins_port_taken PORT PROTOCOL: true when a socket of this machine holds
# the port (a TCP listener, a bound UDP socket).
stand_ins_port_taken() {
  [ -n "$(ss -Hn -l "--$2" "sport = :$1" 2>/dev/null)" ]
}

# stand_ins_check_ports: ends the script when a port of `demo_ports` is
# taken, in one line that names them and how to choose others (a base whose
# ports are all free, when one is found).
stand_ins_check_ports() {
  if ! command -v ss >/dev/null; then
    echo "demo: ss (iproute2) is not installed, so the demo's ports are not checked"
    return 0
  fi
  local entry p who taken= base spare=
  for entry in "${demo_ports[@]}"; do
    read -r p who <<<"$entry"
    stand_ins_port_taken "${p%/*}" "${p#*/}" && taken+="${taken:+, }$p ($who)"
  done
  [ -z "$taken" ] && return 0
  for ((base = port_base + 10; base <= port_base + 1000 && base <= 65533; base += 10)); do
    if ! stand_ins_port_taken "$base" udp && ! stand_ins_port_taken "$((base + 1))" tcp &&
       ! stand_ins_port_taken "$((base + 2))" tcp; then
      spare=$base
      break
    fi
  done
  local example=
  [ -n "$spare" ] && example=", for example FTD_PORT_BASE=$spare scripts/demo.sh"
  echo "demo: port taken, nothing started: $taken; FTD_PORT_BASE chooses the ports (the console's peer link" \
    "on the base, the host one above it alone or two above it with the console)$example" >&2
  exit 1
}

# stand_ins_port_inodes PORT PROTOCOL: the inodes of this machine's sockets
# bound to PORT (TCP: listening), IPv4 and IPv6, one a line.
stand_ins_port_inodes() {
  local hex tables=() table
  printf -v hex '%04X' "$1"
  for table in "/proc/net/$2" "/proc/net/${2}6"; do [ -r "$table" ] && tables+=("$table"); done
  [ ${#tables[@]} -gt 0 ] || return 0
  awk -v port="$hex" -v tcp="$([ "$2" = tcp ] && echo 1)" \
    'FNR > 1 { split($2, a, ":"); if (a[2] == port && (tcp == "" || $4 == "0A") && $10 != "0") print $10 }' \
    "${tables[@]}"
}

# stand_ins_holds PID PORT PROTOCOL: true when process PID holds a socket
# bound to PORT (TCP: listening on it).
stand_ins_holds() {
  local inode
  for inode in $(stand_ins_port_inodes "$2" "$3"); do
    [ -n "$(find "/proc/$1/fd" -maxdepth 1 -lname "socket:\[$inode\]" 2>/dev/null)" ] && return 0
  done
  return 1
}

# stand_ins_port_holders PORT PROTOCOL: the processes that hold a socket
# bound to PORT, as "NAME (pid N)", separated by commas; "another user's
# program" for a socket whose process this user cannot see, "nothing" when
# no socket is bound to it.
stand_ins_port_holders() {
  local inode link pid holders=() seen
  for inode in $(stand_ins_port_inodes "$1" "$2"); do
    seen=
    while read -r link; do
      pid=${link#/proc/}
      pid=${pid%%/*}
      holders+=("$(cat "/proc/$pid/comm" 2>/dev/null || echo "?") (pid $pid)")
      seen=1
    done < <(find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\[$inode\]" 2>/dev/null)
    [ -n "$seen" ] || holders+=("another user's program")
  done
  [ ${#holders[@]} -gt 0 ] || { echo nothing; return 0; }
  local IFS=,
  echo "${holders[*]}" | sed 's/,/, /g'
}

# stand_ins_clock_us: the clock in microseconds (bash's EPOCHREALTIME: six
# decimals, in the locale's notation).
stand_ins_clock_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# stand_ins_wait SECONDS CMD...: runs CMD every 0.1 s until it succeeds or
# SECONDS have passed by the clock (however long CMD takes each time); fails
# then.
stand_ins_wait() {
  local deadline=$(( $(stand_ins_clock_us) + $1 * 1000000 ))
  shift
  stand_ins_until "$deadline" "$@"
}

# stand_ins_until DEADLINE CMD...: the same up to DEADLINE, a time of
# stand_ins_clock_us.
stand_ins_until() {
  local deadline=$1
  shift
  while :; do
    "$@" && return 0
    (( $(stand_ins_clock_us) < deadline )) || return 1
    stand_ins_nap 0.1
  done
}

# The sleep or command stand_ins_nap or stand_ins_fg waits for now; a
# command a script waits for a nap at a time (the demo's steps).
stand_ins_helper=
stand_ins_command=
stand_ins_last_line=
# The front's id in the demo's body (stand_ins_front), else empty, and the
# file in which the front asks the body to stop.
stand_ins_front_pid=
stand_ins_stop_file=

# stand_ins_front SCRIPT ARGS...: the demo's front, called first thing. It
# starts `bash SCRIPT ARGS...` again as the demo's body, in a session of its
# own (setsid), and waits for it; in the body it returns at once. So the
# terminal's Ctrl-C (SIGINT to its whole foreground process group) and its
# hangup reach the front alone: no program of the demo ends on them by
# itself, the body stops them in order. The front runs no command in the
# foreground once its traps are set and only ever waits through `wait`,
# which a trapped signal always interrupts (while bash waits for a command
# in the foreground it acts on a SIGINT only when that command died of it,
# and drops it when the command ended otherwise). A SIGINT, SIGTERM or
# SIGHUP to the front is a stop: its trap writes the signal's name into the
# stop file, which the body looks at after each of its naps
# (stand_ins_fg). The body is not sent a signal: with bash 5.2 a trap that
# runs while bash reads a "$(...)" fails with a syntax error ("unexpected
# EOF while looking for matching `)'") and the script with exit code 2. The
# front ends as the body did; after a stop with exit code 130 and
# "demo: stopped (SIGNAL)" as the last line, unless the body had found a
# fault (1) or refused a setting (2) before, whose line is then the last.
stand_ins_front() {
  if [ -n "${FTD_STAND_INS_FRONT:-}" ]; then
    stand_ins_front_pid=$FTD_STAND_INS_FRONT
    stand_ins_stop_file=$FTD_STAND_INS_STOP
    unset FTD_STAND_INS_FRONT FTD_STAND_INS_STOP
    # A signal sent to the body itself, not through the front.
    trap 'stand_ins_stopped TERM 15' TERM
    trap 'stand_ins_stopped HUP 1' HUP
    return 0
  fi
  local body= code stop=
  # (Made before the traps: after them the front runs nothing in the
  # foreground.)
  stand_ins_stop_file=$(mktemp "${TMPDIR:-/tmp}/ftd-stop.XXXXXX")
  trap 'stand_ins_front_stop INT' INT
  trap 'stand_ins_front_stop TERM' TERM
  trap 'stand_ins_front_stop HUP' HUP
  FTD_STAND_INS_FRONT=$$ FTD_STAND_INS_STOP=$stand_ins_stop_file setsid bash "$@" &
  body=$!
  # A stop that came before the body's id was kept.
  [ -z "$stop" ] || stand_ins_front_stop "$stop"
  while ! stand_ins_gone "$body"; do wait "$body" 2>/dev/null || true; done
  trap '' INT TERM HUP
  # (bash keeps the body's exit code for every wait that follows its end.)
  wait "$body" && code=0 || code=$?
  rm -f "$stand_ins_stop_file"
  # The body stopped without the front: by the signal its exit code names.
  case $code in
    129) stop=${stop:-HUP} ;;
    130) stop=${stop:-INT} ;;
    143) stop=${stop:-TERM} ;;
  esac
  if [ -n "$stop" ] && [ "$code" != 1 ] && [ "$code" != 2 ]; then
    echo "demo: stopped (SIG$stop)" >&2
    exit 130
  fi
  exit "$code"
}

# stand_ins_front_stop NAME: the front's trap of a stop asked by signal NAME
# (the first one counts): once the body runs, its stop file says so.
stand_ins_front_stop() {
  stop=${stop:-$1}
  [ -z "$body" ] || printf '%s\n' "$stop" > "$stand_ins_stop_file" || true
}

# stand_ins_stopped NAME NUMBER: a stop asked by signal NAME (a trap's, or
# in the demo's body the front's stop file): exit code 130 (in the demo's
# body 128 + NUMBER, the signal for the front to name); a failure already on
# its way (its last line set) stays one.
stand_ins_stopped() {
  [ -z "$stand_ins_last_line" ] || exit 1
  [ -z "$stand_ins_front_pid" ] || exit $((128 + $2))
  exit 130
}

stand_ins_fg() {
  local status=0
  "$@" &
  stand_ins_helper=$!
  # (Without bash's own line for a program killed meanwhile: the scripts
  # say what ended and how.)
  wait "$stand_ins_helper" 2>/dev/null || status=$?
  stand_ins_helper=
  # The demo's body: a stop the front asked for.
  [ -z "$stand_ins_stop_file" ] || [ ! -s "$stand_ins_stop_file" ] || stand_ins_stopped TERM 15
  return "$status"
}

stand_ins_nap() { stand_ins_fg sleep "$1"; }

stand_ins_pids=()
# The output filters of stand_ins_run.
stand_ins_filters=()
# Processes the system started itself that are stopped with ours: "pid exe"
# (stand_ins_adopt), stopped only while their executable is still that one.
stand_ins_adopted=()

# stand_ins_gone PID: the process has ended (a zombie that its parent has
# not reaped yet has ended too).
stand_ins_gone() {
  local stat
  kill -0 "$1" 2>/dev/null && read -r stat 2>/dev/null < "/proc/$1/stat" && [[ "${stat##*) }" != Z* ]] && return 1
  return 0
}

# SIGTERM, then SIGKILL when the process has not ended within 5 s.
stand_ins_stop() {
  kill -TERM "$1" 2>/dev/null || return 0
  stand_ins_wait 5 stand_ins_gone "$1" || kill -KILL "$1" 2>/dev/null
  return 0
}

# The cleanup's stop: every process has until $stand_ins_grace (the clock)
# to end after its SIGTERM, then it gets SIGKILL. Each gets its SIGTERM in
# turn, once the one before has ended or after half a second, so that in
# the usual case they end in order. The whole stop, the output filters'
# last lines included, fits in 4 s, so that a stop or fault the demo sees
# within a second of its cause ends the demo within 5 s even on a busy
# machine, where the sanitizer builds' programs take a while to end.
stand_ins_grace=0
stand_ins_ending=()
stand_ins_end() {
  kill -TERM "$1" 2>/dev/null || return 0
  stand_ins_ending+=("$1")
  local pause=$(( $(stand_ins_clock_us) + 500000 ))
  stand_ins_until $(( pause < stand_ins_grace ? pause : stand_ins_grace )) stand_ins_gone "$1"
  return 0
}

stand_ins_cleanup() {
  # (Also for a stop that came before every setting was made.)
  set +eu
  # The stop is on its way: another signal, or the front's stop file
  # (stand_ins_fg), does not cut it short.
  trap '' INT TERM HUP
  stand_ins_stop_file=
  # Every program is gone 3.5 s into the stop, every filter 4 s into it.
  local stop_start
  stop_start=$(stand_ins_clock_us)
  stand_ins_grace=$(( stop_start + 3500000 ))
  [ -n "$stand_ins_helper" ] && stand_ins_end "$stand_ins_helper"
  [ -n "$stand_ins_command" ] && stand_ins_end "$stand_ins_command"
  local entry pid known
  # A program that a stop came to between its start and the keeping of its
  # id (the trap runs between two commands): every other child of this
  # shell but the output filters, the last started first.
  known=" ${stand_ins_pids[*]} ${stand_ins_filters[*]} "
  for pid in $(stand_ins_children "$$" | sort -rn); do
    [[ "$known" == *" $pid "* ]] || stand_ins_end "$pid"
  done
  # The last started first.
  for ((i=${#stand_ins_pids[@]}-1; i>=0; i--)); do stand_ins_end "${stand_ins_pids[$i]}"; done
  for entry in "${stand_ins_adopted[@]}"; do
    [ "$(readlink "/proc/${entry%% *}/exe" 2>/dev/null)" = "${entry#* }" ] && stand_ins_end "${entry%% *}"
  done
  # The G1000 programs the bridge started that still run as recorded.
  if [ -f "$programs" ]; then
    while IFS=$'\t' read -r kind pid _name exe _; do
      [ "$kind" = start ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$exe" ] && stand_ins_end "$pid"
    done < "$programs"
  fi
  # The gauges link programs the host started.
  if [ -f "$FTD_DIALCREST_LOG" ]; then
    while read -r word _name pid; do
      [ "$word" = running ] && [ -n "$pid" ] && stand_ins_end "$pid"
    done < "$FTD_DIALCREST_LOG"
  fi
  for pid in "${stand_ins_ending[@]}"; do
    stand_ins_until "$stand_ins_grace" stand_ins_gone "$pid" || kill -KILL "$pid" 2>/dev/null
  done
  # Each filter ends once everything that writes into it has ended (within
  # milliseconds of its writers' end); one that a stray process still feeds
  # 4 s into the stop, and at least 0.2 s after the last program's end, is
  # stopped.
  local filter last=$(( stop_start + 4000000 )) now
  now=$(stand_ins_clock_us)
  (( last > now + 200000 )) || last=$(( now + 200000 ))
  for filter in "${stand_ins_filters[@]}"; do
    stand_ins_until "$last" stand_ins_gone "$filter" || kill -TERM "$filter" 2>/dev/null
    wait "$filter" 2>/dev/null
  done
  wait 2>/dev/null
  rm -f /dev/shm/"ftd.$FTD_IPC_NAMESPACE".* /dev/shm/"sem.ftd.$FTD_IPC_NAMESPACE".*
  [ -n "${FTD_KEEP_WORK:-}" ] && echo "kept: $work" || rm -rf "$work"
  [ -z "$stand_ins_last_line" ] || echo "$stand_ins_last_line" >&2
}

stand_ins_setup() {  # NAME DEPLOY
  # The namespace is named after the process its caller started (the
  # demo's front, when there is one).
  export FTD_IPC_NAMESPACE="$1${stand_ins_front_pid:-$$}"
  # A stop from here on leaves nothing behind.
  work=
  programs=
  trap stand_ins_cleanup EXIT
  trap 'stand_ins_stopped INT 2' INT
  trap 'stand_ins_stopped TERM 15' TERM
  trap 'stand_ins_stopped HUP 1' HUP
  work=$(mktemp -d "${TMPDIR:-/tmp}/ftd-$1.XXXXXX")
  export FTD_RUNTIME_DIR="$work/run"
  export FTD_SIM_SOCKET="$FTD_RUNTIME_DIR/simconnect.sock"
  export FTD_SIM_CONTROL_SOCKET="$FTD_RUNTIME_DIR/simcontrol.sock"
  export FTD_CAN_BUS="$FTD_RUNTIME_DIR/vcan0.sock"
  export FTD_COCKPIT_CONTROL="$FTD_RUNTIME_DIR/cockpit.sock"
  export FTD_DIALCREST_LOG="$work/dialcrest.log"
  export FTD_NETWORK_ADAPTERS=lo
  # The host listens on lo's address alone.
  export FTD_HOST_BIND_ADDRESS=127.0.0.1
  export FTD_HID_BACKEND=hub
  export FTD_HID_HUB="$FTD_RUNTIME_DIR/hidhub.sock"
  export FTD_HID_HUB_CONTROL="$FTD_RUNTIME_DIR/hidhub-control.sock"
  # Qt wants a private runtime folder of its own.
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
    "$2/standins/Prepar3D" > "$FTD_REGISTRY_FILE"
}

stand_ins_run() {
  local name=$1 fd
  shift
  if [ -n "${stand_ins_logs:-}" ]; then
    "$@" >>"$stand_ins_logs/$name.log" 2>&1 &
  else
    if [ -n "${stand_ins_copy:-}" ]; then
      exec {fd}> >(sed -u -e "s/^/$name: /" -e "w $stand_ins_copy")
    else
      exec {fd}> >(sed -u "s/^/$name: /")
    fi
    stand_ins_filters+=($!)
    "$@" >&"$fd" 2>&1 {fd}>&- &
    exec {fd}>&-
  fi
  stand_ins_pids+=($!)
}

# stand_ins_adopt PID: a process a program of ours started (the console's
# host) is stopped at the end too, if it still runs the same executable.
stand_ins_adopt() {
  local exe
  exe=$(readlink "/proc/$1/exe" 2>/dev/null) || return 0
  stand_ins_adopted+=("$1 $exe")
}

# stand_ins_children PARENT: the ids of PARENT's children, one a line.
stand_ins_children() {
  # One pass over every process's stat line: its id, then its name in
  # parentheses (which may hold blanks and parentheses), state and parent.
  cat /proc/[0-9]*/stat 2>/dev/null |
    awk -v parent="$1" '{ rest = $0; sub(/.*\) /, "", rest); split(rest, f, " "); if (f[2] == parent) print $1 }'
}

# stand_ins_child PARENT NAME: the id of PARENT's child whose executable is
# named NAME; fails when it has none.
stand_ins_child() {
  local pid
  for pid in $(stand_ins_children "$1"); do
    [ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")" = "$2" ] && { echo "$pid"; return 0; }
  done
  return 1
}

# stand_ins_wait_socket PATH: waits up to 20 s for the socket PATH.
stand_ins_wait_socket() {
  stand_ins_wait 20 test -S "$1" && return 0
  echo "$1 did not appear within 20 s" >&2
  return 1
}

# stand_ins_host_folder DEPLOY FOLDER [PORT]: a folder to run the deploy
# tree's host from, with its own "cfg.ini" (the port set to PORT when given).
stand_ins_host_folder() {
  local deploy=$1 folder=$2
  mkdir -p "$folder"
  ln -s "$deploy/Strandel/Strandel_CAN" "$folder/Strandel_CAN"
  ln -s "$deploy/Strandel/Navaids.data" "$folder/Navaids.data"
  if [ -n "${3:-}" ]; then
    sed "s/^Port=[0-9]*/Port=$3/" "$deploy/Strandel/cfg.ini" > "$folder/cfg.ini"
  else
    cp "$deploy/Strandel/cfg.ini" "$folder/cfg.ini"
  fi
}

# stand_ins_console_folder DEPLOY FOLDER [PORT]: a console folder of a host
# computer (network role 1, network "demo", first run done, power-off keys 41
# and 29 after 5 s, the CAN host variant) whose host is the deploy tree's
# (stand_ins_host_folder).
stand_ins_console_folder() {
  local console=$2
  mkdir -p "$console/Save"
  stand_ins_host_folder "$1" "$console/Strandel" "${3:-}"
  # Save/Data (575 bytes).
  { printf '\001'; head -c 285 /dev/zero; printf 'demo'; head -c 252 /dev/zero; head -c 11 /dev/zero
    printf '\001\051\000\000\000\035\000\000\000'; head -c 8 /dev/zero; printf '\005\000\000\000\001'
  } > "$console/Save/Data"
}

# stand_ins_run_bridge DEPLOY FOLDER PORT: the bridge in a folder of its
# own: the host's address and port, the Flight1 G1000 stand-in as its
# program, started automatically once the simulator link is up; the Flight1
# G1000 settings file ($g1000_config) is there for it to fill in.
stand_ins_run_bridge() {
  local deploy=$1 bridge=$2 port=$3
  g1000_config="$XDG_CONFIG_HOME/Flight1 Aviation Technologies/G1000 Student/G1000_config.ini"
  mkdir -p "$bridge/Log" "$(dirname "$g1000_config")"
  printf '[MAIN]\r\nZoom=4\r\n' > "$g1000_config"
  printf '[Flight1]\r\nHostIp=127.0.0.1\r\nPort=%s\r\nPath=%s\r\nAutoRun=TRUE\r\n' "$port" \
    "$deploy/standins/Flight1/Student/G1000.exe" > "$bridge/F1_CFG.ini"
  stand_ins_run bridge env -C "$bridge" FTD_PROGRAM_RECORD="$programs" "$deploy/Fennick/Fennick"
}
