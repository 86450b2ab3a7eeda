#!/usr/bin/env bash
# Sets the machine up, builds the system and its stand-ins, lays out the
# deploy tree and runs the system's main job on the stand-ins.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The ports are checked before the build too, so that a taken one is known
# at once rather than after it.
source scripts/stand-ins-lib.sh
source scripts/jobs.sh
console_planned=
[[ -z "${FTD_COMPONENTS:-}" || ";$FTD_COMPONENTS;" == *";console/program;"* ]] && console_planned=planned
stand_ins_demo_ports build/default/deploy "$console_planned"
stand_ins_check_ports
# Every folder is configured, whatever subset an earlier configuration of
# this build folder chose (FTD_COMPONENTS from the environment, as the test
# command takes it); only the deploy tree is built, not the tests.
cmake --preset default -DFTD_COMPONENTS="${FTD_COMPONENTS:-}" >/dev/null
echo "demo: building the programs of the deploy tree (about 7 minutes on two cores the first time)"
cmake --build --preset default -j "$ftd_jobs" --target deploy
deploy=build/default/deploy
echo "Deploy tree: $deploy"
find "$deploy" -maxdepth 2 -mindepth 1 | sort | sed 's/^/  /'
exec bash scripts/run-stand-ins.sh "$deploy"
