# shellcheck shell=bash
# Sourced by the scripts that build or run tests: ftd_jobs is how many jobs
# the build and the test run take at once. FTD_JOBS sets it (for example
# FTD_JOBS=2 on a machine shared with other work); by default every
# processor is taken. Leading zeros are allowed (02 is 2, 010 is 10). At
# most 2147483647, the most cmake takes (it stops on more, with its usage).
ftd_jobs=${FTD_JOBS:-$(nproc)}
# The zeros are cut as text, so that the number is never read as octal; one
# of more than ten digits is refused before bash's arithmetic could overflow.
ftd_jobs_digits=${ftd_jobs#"${ftd_jobs%%[1-9]*}"}
if ! [[ "$ftd_jobs" =~ ^0*[1-9][0-9]*$ ]] || [ ${#ftd_jobs_digits} -gt 10 ] || (( ftd_jobs_digits > 2147483647 )); then
  echo "FTD_JOBS must be a whole number of jobs from 1 to 2147483647 (the most cmake takes), not \"$ftd_jobs\"" >&2
  exit 2
fi
ftd_jobs=$ftd_jobs_digits
unset ftd_jobs_digits
