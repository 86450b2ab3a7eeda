#!/usr/bin/env bash
# Sends random and malformed traffic to the host's port and prints the
# host's resident memory, threads and descriptors as it goes: run by hand
# (never as a test), to tell a growth that levels off from a leak, and to
# see whether a steady client is still served meanwhile.
#
#   scripts/fuzz-host.sh [seconds] [deploy folder]   (default 300, build/default/deploy)
#
# It builds the default preset with the benchmark programs (for the traffic
# program host_port_fuzz), then starts the virtual cockpit (C172), the
# stand-in simulator and the host in a private folder, runtime folder, IPC
# namespace and port (loopback only), and for the given time:
# - long connections: 8 at once, each sending piece after piece (see
#   host/netservice/bench/host_port_fuzz.cpp; the traffic holds the host's
#   own commands too, so the host may end the stand-in simulator, which the
#   shell then reports "Killed");
# - short connections: FTD_FUZZ_SHORT processes (default 4), each
#   connecting, sending one to three pieces and closing, as fast as it can;
# - a steady client: a version check (0x500001) every second, with the
#   share the host answered within that second, and on a second connection
#   a 2 KB flight plan every FTD_FUZZ_FLIGHT_PLAN_MS ms (default 500; 0:
#   none), which the host writes to its disk;
# - with FTD_FUZZ_DISK_MB set (for example 500), a process that writes a
#   file of that many MB and syncs it, in a loop, one file at a time, in
#   the file system of the host's folder (as a simulator loading scenery
#   keeps the disk busy); its sync times are printed at the end, and so are
#   those of a 2 KB file written and synced there every 0.5 s all along
#   (what one of the host's own saves waits). The free space is checked
#   first.
# Every second the host's resident memory and descriptors are read (one line
# every 10 s: memory (MB), threads, descriptors); then 60 s more without
# traffic; at the end the figures at the start, the peak, the end of the
# traffic and after the quiet minute, with the growth over the second half
# of the traffic in MB an hour, the most descriptors and memory during the
# traffic, whether the host is alive at the end, and each traffic program's
# line.
#
# Settings: FTD_FUZZ_PORT (default a free-looking port from 20000 up chosen
# from the process id), FTD_FUZZ_SEED (default 1; the short connections'
# processes take the seeds after it), FTD_FUZZ_SHORT, FTD_FUZZ_FLIGHT_PLAN_MS,
# FTD_FUZZ_DISK_MB (above), FTD_FUZZ_HOST_WRAPPER (a command the host runs
# under, split at blanks, for example "heaptrack -o /tmp/host"),
# FTD_KEEP_WORK (keep the private folder with the programs' logs; the disk
# writer's file is removed all the same). Every process started here is
# stopped by its id at the end, on Ctrl-C and on SIGTERM, and every file it
# wrote is inside the private folder, which is removed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 10 ]; then
  echo "usage: scripts/fuzz-host.sh [seconds, at least 10] [deploy folder]" >&2
  exit 2
fi
seed=${FTD_FUZZ_SEED:-1}
short=${FTD_FUZZ_SHORT:-4}
plan_ms=${FTD_FUZZ_FLIGHT_PLAN_MS:-500}
disk_mb=${FTD_FUZZ_DISK_MB:-0}
for setting in seed short plan_ms disk_mb; do
  if ! [[ "${!setting}" =~ ^[0-9]+$ ]]; then
    echo "fuzz-host: FTD_FUZZ_${setting^^} must be a whole number (FTD_FUZZ_SEED, FTD_FUZZ_SHORT," \
      "FTD_FUZZ_FLIGHT_PLAN_MS, FTD_FUZZ_DISK_MB)" >&2
    exit 2
  fi
done
source scripts/stand-ins-lib.sh
stand_ins_bench_deploy fuzz-host host_port_fuzz "${2:-}" \
  Strandel/Strandel_CAN standins/VirtualCockpit/VirtualCockpit standins/Prepar3D/Prepar3D
fuzz=$tool
stand_ins_setup fuzz "$deploy"
stand_ins_logs="$work/logs"
mkdir -p "$stand_ins_logs"
port=${FTD_FUZZ_PORT:-$((20000 + ($$ % 4000) * 8 + 5))}
# A flight plan the traffic sends is written here, not beside the host.
export FTD_FLIGHT_PLAN_DIR="$work/plans"
mkdir -p "$FTD_FLIGHT_PLAN_DIR"
echo "fuzz-host: $seconds s in $work, host port $port; 8 long connections, $short processes of short ones," \
  "a steady client$([ "$plan_ms" -gt 0 ] && echo " with a flight plan every $plan_ms ms")$(
  [ "$disk_mb" -gt 0 ] && echo ", a disk writer of $disk_mb MB files"); seed $seed"
if [ "$disk_mb" -gt 0 ]; then
  # The writer's file and the next one's room, and a gigabyte to spare.
  free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
  if [ "$free_kb" -lt $(( (disk_mb + 1024) * 1024 )) ]; then
    stand_ins_last_line="fuzz-host: $((free_kb / 1024)) MB free in $(df -P "$work" | awk 'NR == 2 { print $6 }'), not enough for the disk writer's $disk_mb MB files and a gigabyte to spare"
    exit 1
  fi
fi

stand_ins_run cockpit "$deploy/standins/VirtualCockpit/VirtualCockpit" --cockpit c172 --bus "$FTD_CAN_BUS"
stand_ins_wait_socket "$FTD_COCKPIT_CONTROL"
stand_ins_run simulator "$deploy/standins/Prepar3D/Prepar3D"
for _ in $(seq 1 200); do "$deploy/standins/Prepar3D/simctl" ping >/dev/null 2>&1 && break; sleep 0.1; done
stand_ins_host_folder "$deploy" "$work/host" "$port"

# The disk writer: a file of $2 MB written in the folder $1, synced and
# removed, in a loop, one file at a time; each sync's time (ms) goes to $3.
# A SIGTERM ends its write or sync (by the child's id) and removes the file.
disk_writer() {
  local file="$1/fuzz-disk-fill" child= t0
  trap '[ -n "$child" ] && kill "$child" 2>/dev/null; wait 2>/dev/null; rm -f "$file"; exit 0' TERM INT
  while :; do
    dd if=/dev/zero of="$file" bs=1M count="$2" status=none &
    child=$!
    wait "$child"
    t0=$(stand_ins_clock_us)
    sync "$file" &
    child=$!
    wait "$child"
    child=
    echo $(( ($(stand_ins_clock_us) - t0) / 1000 )) >> "$3"
    rm -f "$file"
  done
}

# A 2 KB file written and synced in the folder $1 every 0.5 s, as one of
# the host's saves is; each one's time (ms) goes to $2.
sync_probe() {
  local file="$1/fuzz-sync-probe" child= t0
  trap '[ -n "$child" ] && kill "$child" 2>/dev/null; wait 2>/dev/null; rm -f "$file"; exit 0' TERM INT
  while :; do
    t0=$(stand_ins_clock_us)
    dd if=/dev/zero of="$file" bs=2048 count=1 conv=fsync status=none &
    child=$!
    wait "$child"
    child=
    echo $(( ($(stand_ins_clock_us) - t0) / 1000 )) >> "$2"
    sleep 0.5 &
    child=$!
    wait "$child"
    child=
  done
}
read -r -a wrapper <<< "${FTD_FUZZ_HOST_WRAPPER:-}"
stand_ins_run host env -C "$work/host" "${wrapper[@]}" ./Strandel_CAN
host=${stand_ins_pids[-1]}
# Under a wrapper that starts it as a child (heaptrack), the host is that
# child; valgrind runs it in its own process.
if [ ${#wrapper[@]} -gt 0 ]; then
  for _ in $(seq 1 100); do
    h=$(stand_ins_child "$host" Strandel_CAN) && { host=$h; stand_ins_adopt "$host"; break; }
    sleep 0.1
  done
fi
for _ in $(seq 1 300); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "fuzz-host: the host does not listen" >&2; cat "$stand_ins_logs/host.log" >&2; exit 1; }
sleep 3  # the host's start-up settles

samples="$work/samples.tsv"
sample() {  # sample SECOND PHASE [quiet: no line]
  local kb thr fds
  if ! kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$host/status" 2>/dev/null) || [ -z "$kb" ]; then
    echo "fuzz-host: the host is gone; its log ends:" >&2
    tail -n 20 "$stand_ins_logs/host.log" >&2
    return 1
  fi
  thr=$(awk '/^Threads:/ { print $2 }' "/proc/$host/status")
  fds=$(ls "/proc/$host/fd" 2>/dev/null | wc -l)
  [ -n "${3:-}" ] ||
    printf '%5d s  %-7s host %7.1f MB %3d threads %4d descriptors\n' "$1" "$2" \
      "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$thr" "$fds"
  printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$kb" "$fds" >> "$samples"
}

sample 0 before
syncs="$work/syncs.txt"
disk_syncs="$work/disk-syncs.txt"
: > "$syncs"
: > "$disk_syncs"
mkdir -p "$work/disk"
stand_ins_run sync-probe sync_probe "$work/disk" "$syncs"
sync_probe_pid=${stand_ins_pids[-1]}
disk_pid=
if [ "$disk_mb" -gt 0 ]; then
  stand_ins_run disk-writer disk_writer "$work/disk" "$disk_mb" "$disk_syncs"
  disk_pid=${stand_ins_pids[-1]}
fi
traffic=()
stand_ins_run steady "$fuzz" --port "$port" --seconds "$seconds" --probe --flight-plan-ms "$plan_ms"
traffic+=("${stand_ins_pids[-1]}")
stand_ins_run traffic "$fuzz" --port "$port" --seconds "$seconds" --seed "$seed"
traffic+=("${stand_ins_pids[-1]}")
for ((i = 1; i <= short; i++)); do
  stand_ins_run "short$i" "$fuzz" --port "$port" --seconds "$seconds" --seed "$((seed + i))" --short
  traffic+=("${stand_ins_pids[-1]}")
done
start=$(date +%s)
next=$((start + 1))
running() {
  local pid
  for pid in "${traffic[@]}"; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}
while running; do
  if [ "$(date +%s)" -ge "$next" ]; then
    elapsed=$((next - start))
    if [ $((elapsed % 10)) -eq 0 ]; then sample "$elapsed" traffic; else sample "$elapsed" traffic quiet; fi || break
    next=$((next + 1))
  fi
  sleep 0.2
done
for pid in "${traffic[@]}"; do wait "$pid" 2>/dev/null || true; done
[ -n "$disk_pid" ] && stand_ins_stop "$disk_pid"
stand_ins_stop "$sync_probe_pid"
for log in steady traffic $(for ((i = 1; i <= short; i++)); do echo "short$i"; done); do
  tail -n 1 "$stand_ins_logs/$log.log"
done
sleep 60
sample $(( $(date +%s) - start )) quiet || true

awk -F'\t' -v half=$((seconds / 2)) '
  $2 == "before" { before = $3 }
  $2 == "traffic" { if ($3 > peak) peak = $3; if ($4 > fds) fds = $4; last = $3
    if ($1 >= half) { n++; sx += $1; sy += $3; sxx += $1 * $1; sxy += $1 * $3 } }
  $2 == "quiet" { quiet = $3 }
  END {
    slope = 0; d = n * sxx - sx * sx
    if (n > 1 && d > 0) slope = (n * sxy - sx * sy) / d * 3600 / 1024
    printf "host: %.1f MB before, peak %.1f MB, %.1f MB at the end of the traffic, %.1f MB a minute later; %+.1f MB an hour over the second half of the traffic\n",
      before / 1024, peak / 1024, last / 1024, quiet / 1024, slope
    printf "host: at most %d descriptors and %.1f MB during the traffic (read every second)\n", fds, peak / 1024 }' "$samples"
if stand_ins_gone "$host"; then
  echo "host: gone at the end; its log ends:"
  tail -n 5 "$stand_ins_logs/host.log"
else
  echo "host: alive at the end"
fi
# The sync times (ms): count, median, 90th percentile, longest.
sync_line() {  # FILE WHAT
  sort -n "$1" | awk -v what="$2" '{ v[NR] = $1 } END {
    if (NR == 0) { printf "%s: none\n", what; exit }
    printf "%s: %d, median %d ms, 90th percentile %d ms, longest %d ms\n", what, NR, v[int((NR + 1) / 2)],
      v[int(NR * 0.9 + 0.999)], v[NR] }'
}
sync_line "$syncs" "syncs of a 2 KB file every 0.5 s"
[ -n "$disk_pid" ] && sync_line "$disk_syncs" "syncs of the disk writer's $disk_mb MB files"
true
