#!/usr/bin/env bash
# Sets the machine up, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/jobs.sh
jobs=$ftd_jobs
cmake --preset asan -DFTD_WERROR=ON -DFTD_COMPONENTS="${FTD_COMPONENTS:-}" >/dev/null
cmake --build --preset asan -j "$jobs"

# The run's temporary folder, runtime folder, settings folder and named
# objects are its own: the tests leave nothing in the temporary folder they
# were given, in /dev/shm, in the default runtime folder or in the user's
# settings, and two runs on one machine stay apart. Every namespace a test
# makes for itself starts with the run's ("<run>-<tag><pid>"), so what a
# crashed test left is found here too.
run=$(mktemp -d "${TMPDIR:-/tmp}/ftd-tests.XXXXXX")
namespace="tests$$"
finish() {
  left=$(find /dev/shm -maxdepth 1 \( -name "ftd.$namespace.*" -o -name "ftd.$namespace-*" \
    -o -name "sem.ftd.$namespace.*" -o -name "sem.ftd.$namespace-*" \) 2>/dev/null)
  if [ -n "$left" ]; then
    echo "test: named objects left by the tests (removed now):" >&2
    echo "$left" | sed 's/^/  /' >&2
    echo "$left" | xargs -r rm -f
  fi
  rm -rf "$run"
}
trap finish EXIT
# The temporary folder is open to all as /tmp is (a test runs a program as
# another user from it); GoogleTest's captured output goes there too
# (TEST_TMPDIR). The runtime folder and the settings folder (Qt's dialogs
# keep theirs in XDG_CONFIG_HOME) are the run's own.
chmod 755 "$run"
mkdir -m 1777 "$run/tmp"
mkdir -m 700 "$run/runtime" "$run/config"
export TMPDIR="$run/tmp" TEST_TMPDIR="$run/tmp" FTD_RUNTIME_DIR="$run/runtime" FTD_IPC_NAMESPACE="$namespace" \
  XDG_CONFIG_HOME="$run/config"
status=0
ctest --preset asan -j "$jobs" --timeout 600 "$@" || status=$?
# Why each skipped test skipped, as the test said it.
awk '/^\[ RUN      \] / { name = $4 } /: Skipped$/ { getline why; print "test: " name " skipped: " why }' \
  build/asan/Testing/Temporary/LastTest.log 2>/dev/null || true
exit "$status"
