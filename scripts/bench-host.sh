#!/usr/bin/env bash
# Figures of the whole host, run by hand (never as a test): builds the
# default preset with the benchmarks and prints
#   - the host's CPU share at rest (full C172 cockpit, stand-in simulator, no
#     clients), with 20 subscribed clients, and with the simulator moving,
#     each with the host's wake-ups a second and the threads that cost;
#   - the host's CPU share with the cockpit and no simulator, and the
#     bezel bridge's at rest with the three bezels on the virtual HID hub
#     (both look for a program every 50 ms then);
#   - the simulator-to-needle latency (p50, p99) at the stand-in's 30 and 60
#     frames a second (FTD_SIM_FRAME_RATE).
#
#   scripts/bench-host.sh [cpu|idle|latency|all]   (default all)
#
# FTD_BENCH_SECONDS (default 60) is each CPU window, FTD_BENCH_SAMPLES
# (default 300) the latency samples per frame rate.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
bash scripts/setup.sh >/dev/null
source scripts/jobs.sh
cmake --preset default -DFTD_BUILD_BENCHMARKS=ON -DFTD_COMPONENTS="${FTD_COMPONENTS:-}" >/dev/null
cmake --build --preset default -j "$ftd_jobs" --target host_road_bench >/dev/null
bench=build/default/bin/host_road_bench
if [ "$what" = all ] || [ "$what" = cpu ]; then
  "$bench" cpu "${FTD_BENCH_SECONDS:-60}"
fi
if [ "$what" = all ] || [ "$what" = idle ]; then
  "$bench" idle "${FTD_BENCH_SECONDS:-60}"
fi
if [ "$what" = all ] || [ "$what" = latency ]; then
  "$bench" latency "${FTD_BENCH_SAMPLES:-300}" 30 60
fi
