#!/usr/bin/env bash
# Sets the machine up, builds the system and its stand-ins, lays out the
# deploy tree and runs the system's main job on the stand-ins.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Everything is built, whatever subset an earlier configuration of this
# build folder chose (FTD_COMPONENTS from the environment, as the test command
# takes it).
cmake --preset default -DFTD_COMPONENTS="${FTD_COMPONENTS:-}" >/dev/null
cmake --build --preset default -j "$(nproc)"
deploy=build/default/deploy
echo "Deploy tree: $deploy"
find "$deploy" -maxdepth 2 -mindepth 1 | sort | sed 's/^/  /'
if [ -x "$deploy/Strandel/Strandel_CAN" ]; then
  exec bash scripts/run-stand-ins.sh "$deploy"
fi
echo "The host server is not built yet: this build holds the libraries listed above."
if [ -x "$deploy/standins/VirtualCockpit/VirtualCockpit" ]; then
  bash platform/cockpit/demo-cockpit.sh "$deploy"
fi
