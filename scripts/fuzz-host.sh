#!/usr/bin/env bash
# Sends random and malformed traffic to the host's port and prints the
# host's resident memory, threads and descriptors as it goes: run by hand
# (never as a test), to tell a growth that levels off from a leak.
#
#   scripts/fuzz-host.sh [seconds] [deploy folder]   (default 300, build/default/deploy)
#
# It builds the default preset with the benchmark programs (for the traffic
# program host_port_fuzz), then starts the virtual cockpit (C172), the
# stand-in simulator and the host in a private folder, runtime folder, IPC
# namespace and port (loopback only), and sends for the given time on 8
# connections at once (see host/netservice/bench/host_port_fuzz.cpp; the
# traffic holds the host's own commands too, so the host may end the
# stand-in simulator, which the shell then reports "Killed"). Every
# 10 s one line: the host's resident memory (MB), threads and descriptors;
# then 60 s more without traffic, and the figures at the start, the peak,
# the end of the traffic and after the quiet minute, with the growth over
# the second half of the traffic in MB an hour.
#
# Settings: FTD_FUZZ_PORT (default a free-looking port from 20000 up chosen
# from the process id), FTD_FUZZ_SEED (default 1), FTD_FUZZ_HOST_WRAPPER (a
# command the host runs under, split at blanks, for example
# "heaptrack -o /tmp/host"), FTD_KEEP_WORK (keep the private folder with the
# programs' logs). Every process started here is
# stopped by its id at the end, on Ctrl-C and on SIGTERM.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 10 ]; then
  echo "usage: scripts/fuzz-host.sh [seconds, at least 10] [deploy folder]" >&2
  exit 2
fi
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
echo "fuzz-host: $seconds s in $work, host port $port"

stand_ins_run cockpit "$deploy/standins/VirtualCockpit/VirtualCockpit" --cockpit c172 --bus "$FTD_CAN_BUS"
stand_ins_wait_socket "$FTD_COCKPIT_CONTROL"
stand_ins_run simulator "$deploy/standins/Prepar3D/Prepar3D"
for _ in $(seq 1 200); do "$deploy/standins/Prepar3D/simctl" ping >/dev/null 2>&1 && break; sleep 0.1; done
stand_ins_host_folder "$deploy" "$work/host" "$port"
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
sample() {  # sample SECOND PHASE
  local kb thr fds
  if ! kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$host/status" 2>/dev/null) || [ -z "$kb" ]; then
    echo "fuzz-host: the host is gone; its log ends:" >&2
    tail -n 20 "$stand_ins_logs/host.log" >&2
    return 1
  fi
  thr=$(awk '/^Threads:/ { print $2 }' "/proc/$host/status")
  fds=$(ls "/proc/$host/fd" | wc -l)
  printf '%5d s  %-7s host %7.1f MB %3d threads %4d descriptors\n' "$1" "$2" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$thr" "$fds"
  printf '%s\t%s\t%s\n' "$1" "$2" "$kb" >> "$samples"
}

sample 0 before
stand_ins_run traffic "$fuzz" --port "$port" --seconds "$seconds" --seed "${FTD_FUZZ_SEED:-1}"
traffic=${stand_ins_pids[-1]}
start=$(date +%s)
next=$((start + 10))
while kill -0 "$traffic" 2>/dev/null; do
  if [ "$(date +%s)" -ge "$next" ]; then
    sample $((next - start)) traffic
    next=$((next + 10))
  fi
  sleep 0.5
done
wait "$traffic" || { echo "fuzz-host: the traffic program failed:" >&2; cat "$stand_ins_logs/traffic.log" >&2; }
cat "$stand_ins_logs/traffic.log"
sleep 60
sample $(( $(date +%s) - start )) quiet

awk -F'\t' -v half=$((seconds / 2)) '
  $2 == "before" { before = $3 }
  $2 == "traffic" { if ($3 > peak) peak = $3; last = $3
    if ($1 >= half) { n++; sx += $1; sy += $3; sxx += $1 * $1; sxy += $1 * $3 } }
  $2 == "quiet" { quiet = $3 }
  END {
    slope = 0; d = n * sxx - sx * sx
    if (n > 1 && d > 0) slope = (n * sxy - sx * sy) / d * 3600 / 1024
    printf "host: %.1f MB before, peak %.1f MB, %.1f MB at the end of the traffic, %.1f MB a minute later; %+.1f MB an hour over the second half of the traffic\n",
      before / 1024, peak / 1024, last / 1024, quiet / 1024, slope }' "$samples"
