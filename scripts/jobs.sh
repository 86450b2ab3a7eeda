# shellcheck shell=bash
# Sourced by the scripts that build or run tests: ftd_jobs is how many jobs
# the build and the test run take at once. FTD_JOBS sets it (for example
# FTD_JOBS=2 on a machine shared with other work); by default every
# processor is taken. Leading zeros are allowed (02 is 2, 010 is 10).
ftd_jobs=${FTD_JOBS:-$(nproc)}
if ! [[ "$ftd_jobs" =~ ^0*[1-9][0-9]*$ ]]; then
  echo "FTD_JOBS must be a whole number of jobs of at least 1, not \"$ftd_jobs\"" >&2
  exit 2
fi
# The zeros are cut as text, so that the number is never read as octal and
# a long one is passed on as it stands.
ftd_jobs=${ftd_jobs#"${ftd_jobs%%[1-9]*}"}
