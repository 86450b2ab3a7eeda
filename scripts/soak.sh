#!/usr/bin/env bash
# Runs the whole system on the stand-ins for a long time with churn and
# prints each program's resident memory, threads and open descriptors every
# minute, then how each grew: run by hand (never as a test).
#
#   scripts/soak.sh [minutes] [deploy folder]   (default 120, build/default/deploy)
#
# It builds the default preset with the benchmark programs (for the client
# load), then starts on a private Xvfb display, runtime folder, IPC namespace
# and port base (loopback only): the virtual cockpit (C172), the stand-in
# simulator, the virtual HID hub with the three G1000 bezels, the console of
# a host computer (which starts the host), the bezel bridge (which starts the
# G1000 stand-in), the instructor station with the host in its list and 10
# subscribed clients of the client library, the first sending the switch
# panel's backlight 20 times a second. Every 20 s the cockpit's devices and
# the bezels are unplugged and, 2 s later, plugged again; every minute the
# simulation is stopped and, 10 s later, started again.
#
# Each minute one line per program: resident memory (MB), threads,
# descriptors. At the end, per program: the figures after the first 5
# minutes and at the end, and the growth of resident memory in MB an hour
# over the second half of the run (least squares), marked "LEVEL" under
# 0.5 MB an hour and "GROWS" above.
#
# Settings: FTD_SOAK_PORT_BASE (default a free-looking base from 20000 up
# chosen from the process id), FTD_SOAK_TABLE (a file that gets every sample
# as tab-separated lines: minute, program, pid, kB, threads, descriptors),
# FTD_KEEP_WORK (keep the private folder with the programs' logs).
# Every process started here is stopped by its id at the end, on Ctrl-C and
# on SIGTERM (SIGTERM, SIGKILL after 5 s); so is the host the console
# started and the G1000 program the bridge started.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-120}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
  echo "usage: scripts/soak.sh [minutes] [deploy folder]" >&2
  exit 2
fi
source scripts/stand-ins-lib.sh
stand_ins_bench_deploy soak hlmk_load "${2:-}" Skelvar Strandel/Strandel_CAN Fennick/Fennick IOS/Skelvar_IOS \
  standins/VirtualCockpit/VirtualCockpit standins/Prepar3D/Prepar3D standins/VirtualHidHub/VirtualHidHub
load=$tool
stand_ins_setup soak "$deploy"
stand_ins_logs="$work/logs"
mkdir -p "$stand_ins_logs"
table=${FTD_SOAK_TABLE:-$work/samples.tsv}
: > "$table"
export FTD_PORT_BASE=${FTD_SOAK_PORT_BASE:-$((20000 + ($$ % 4000) * 8))}
port=$((FTD_PORT_BASE + 2))  # a host computer's host port
echo "soak: $minutes minutes in $work, port base $FTD_PORT_BASE (host port $port)"

# A display of our own.
exec 3> "$work/display"
stand_ins_run xvfb Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "soak: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb

cockpitctl="$deploy/standins/VirtualCockpit/cockpitctl"
simctl="$deploy/standins/Prepar3D/simctl"
hidhubctl="$deploy/standins/VirtualHidHub/hidhubctl"
stand_ins_run cockpit "$deploy/standins/VirtualCockpit/VirtualCockpit" --cockpit c172 --bus "$FTD_CAN_BUS"
stand_ins_wait_socket "$FTD_COCKPIT_CONTROL"
stand_ins_run simulator "$deploy/standins/Prepar3D/Prepar3D"
for _ in $(seq 1 200); do "$simctl" ping >/dev/null 2>&1 && break; sleep 0.1; done
stand_ins_run hub "$deploy/standins/VirtualHidHub/VirtualHidHub" --devices bezels
stand_ins_wait_socket "$FTD_HID_HUB_CONTROL"
stand_ins_console_folder "$deploy" "$work/console" "$port"
stand_ins_run console "$deploy/Skelvar" --folder "$work/console"
console_pid=${stand_ins_pids[-1]}
stand_ins_run_bridge "$deploy" "$work/Fennick" "$port"
mkdir -p "$work/ios"
printf 'soak\r\n127.0.0.1\r\n' > "$work/ios/IOS.ini"
stand_ins_run station env -C "$work/ios" "$deploy/IOS/Skelvar_IOS"
stand_ins_run load "$load" --port "$port" --clients 10 --rate 20

# The programs by name: ours by the id we started them with, the host as the
# console's child, the G1000 program as the bridge recorded it.
declare -A pid_of=(
  [xvfb]=${stand_ins_pids[0]} [cockpit]=${stand_ins_pids[1]} [simulator]=${stand_ins_pids[2]}
  [hub]=${stand_ins_pids[3]} [console]=$console_pid [bridge]=${stand_ins_pids[5]}
  [station]=${stand_ins_pids[6]} [load]=${stand_ins_pids[7]}
)
names=(console host bridge g1000 station cockpit simulator hub load xvfb)

find_children() {
  local p
  if [ -z "${pid_of[host]:-}" ] || ! kill -0 "${pid_of[host]}" 2>/dev/null; then
    if p=$(stand_ins_child "$console_pid" Strandel_CAN); then
      pid_of[host]=$p
      stand_ins_adopt "$p"
    fi
  fi
  if [ -f "$programs" ]; then
    p=$(awk -F'\t' '$1 == "start" { last = $2 } END { print last }' "$programs")
    [ -n "$p" ] && kill -0 "$p" 2>/dev/null && pid_of[g1000]=$p
  fi
  return 0
}

sample() {  # sample MINUTE: one line per program, and the table
  local name p kb thr fds
  find_children
  for name in "${names[@]}"; do
    p=${pid_of[$name]:-}
    if [ -z "$p" ] || [ ! -r "/proc/$p/status" ]; then
      printf '%-9s %s\n' "$name" "not running"
      continue
    fi
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$p/status" 2>/dev/null)
    thr=$(awk '/^Threads:/ { print $2 }' "/proc/$p/status" 2>/dev/null)
    fds=$(ls "/proc/$p/fd" 2>/dev/null | wc -l)
    [ -n "$kb" ] || continue
    printf '%-9s %7.1f MB %3d threads %4d descriptors\n' "$name" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
      "$thr" "$fds"
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$name" "$p" "$kb" "$thr" "$fds" >> "$table"
  done
}

# Let everything come up.
for _ in $(seq 1 300); do find_children; [ -n "${pid_of[host]:-}" ] && break; sleep 0.1; done
[ -n "${pid_of[host]:-}" ] || { echo "soak: the console did not start the host; its log:" >&2; cat "$stand_ins_logs/console.log" >&2; exit 1; }
"$simctl" sim start >/dev/null 2>&1 || true

start=$(date +%s)
end=$((start + minutes * 60))
next_sample=$start
next_plug=$((start + 20))
next_sim=$((start + 60))
replug_at=0
restart_sim_at=0
echo "== minute 0"
sample 0
next_sample=$((start + 60))
while :; do
  now=$(date +%s)
  [ "$now" -ge "$end" ] && break
  if [ "$now" -ge "$next_plug" ]; then
    "$cockpitctl" unplug all >/dev/null 2>&1 || true
    "$hidhubctl" unplug all >/dev/null 2>&1 || true
    replug_at=$((now + 2))
    next_plug=$((next_plug + 20))
  fi
  if [ "$replug_at" -ne 0 ] && [ "$now" -ge "$replug_at" ]; then
    "$cockpitctl" plug all >/dev/null 2>&1 || true
    "$hidhubctl" plug all >/dev/null 2>&1 || true
    replug_at=0
  fi
  if [ "$now" -ge "$next_sim" ]; then
    "$simctl" sim stop >/dev/null 2>&1 || true
    restart_sim_at=$((now + 10))
    next_sim=$((next_sim + 60))
  fi
  if [ "$restart_sim_at" -ne 0 ] && [ "$now" -ge "$restart_sim_at" ]; then
    "$simctl" sim start >/dev/null 2>&1 || true
    restart_sim_at=0
  fi
  if [ "$now" -ge "$next_sample" ]; then
    minute=$(( (now - start + 30) / 60 ))
    echo "== minute $minute"
    sample "$minute"
    next_sample=$((next_sample + 60))
  fi
  sleep 0.5
done
echo "== minute $minutes (end)"
sample "$minutes"

# Growth per program: the figures at minute 5 (or the first sample) and at
# the end, and the slope of resident memory over the second half.
echo "== growth (resident memory over the second half, MB an hour; LEVEL under 0.5)"
awk -F'\t' -v half=$((minutes / 2)) -v warm=$((minutes >= 10 ? 5 : 0)) '
  { key = $2
    if (!(key in first) && $1 >= warm) { first[key] = $4; fthr[key] = $5; ffd[key] = $6; order[++n] = key }
    last[key] = $4; lthr[key] = $5; lfd[key] = $6
    if ($1 >= half) { c[key]++; sx[key] += $1; sy[key] += $4; sxx[key] += $1 * $1; sxy[key] += $1 * $4 } }
  END {
    for (i = 1; i <= n; i++) {
      k = order[i]; slope = 0
      d = c[k] * sxx[k] - sx[k] * sx[k]
      if (c[k] > 1 && d > 0) slope = (c[k] * sxy[k] - sx[k] * sy[k]) / d * 60 / 1024
      printf "%-9s %7.1f -> %7.1f MB, threads %d -> %d, descriptors %d -> %d; %+6.2f MB an hour  %s\n",
        k, first[k] / 1024, last[k] / 1024, fthr[k], lthr[k], ffd[k], lfd[k], slope, (slope < 0.5 ? "LEVEL" : "GROWS")
    } }' "$table"
if [ -n "${FTD_SOAK_TABLE:-}" ]; then echo "samples: $table"; fi
