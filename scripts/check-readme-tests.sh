#!/usr/bin/env bash
# Checks the folder READMEs' test expressions against a build's test list:
#
#   scripts/check-readme-tests.sh [build folder]     (default build/asan)
#
# Run it after a build of every folder with the tests (scripts/test.sh, or
# `scripts/test.sh -R '^$'` to build without running). A test belongs to the
# folder of the CMakeLists that made it (ctest runs it there: its working
# folder in the build mirrors the source folder), and to that folder's README,
# or the README of the nearest folder above it that has one. It fails (exit 1)
# and says why when
#   - two tests have one name (no expression can pick one of them);
#   - a README that tests belong to gives no `scripts/test.sh -R '...'`;
#   - one of a README's expressions picks no test, or a test of a folder
#     outside the README's own (the folder and those below it);
#   - none of a README's expressions picks every test that belongs to it;
#   - a test program is named in no README (as `program`).
# Each expression is tried with `ctest -N -R`, as the reader's run takes it.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
root=$PWD
build=${1:-build/asan}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "check-readme-tests: no test build in $build (build it with scripts/test.sh -R '^\$' first)" >&2
  exit 2
fi
build=$(cd "$build" && pwd)

# Names of the tests ctest lists for an expression (every test without one).
list_tests() {
  ctest --test-dir "$build" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p'
}

# name, folder and program of every test; the folder is the test's working
# folder relative to the build (netmodule/tests, host/core/c172/tests, ...).
table=$(ctest --test-dir "$build" -N -V | awk -v b="$build/" '
  /^[0-9]+: Test command: / { p = $4; sub(/.*\//, "", p) }
  /^[0-9]+: Working Directory: / { w = substr($0, index($0, "Directory: ") + 11); sub("^" b, "", w) }
  /^ *Test *#[0-9]+: / { n = $0; sub(/^ *Test *#[0-9]+: /, "", n); print n "\t" w "\t" p }')
if [ -z "$table" ]; then
  echo "check-readme-tests: $build lists no tests" >&2
  exit 2
fi

# The README folder of each build folder that has tests: the nearest folder
# with a README at or above it (netmodule/tests: netmodule; host/core/c172/
# tests: host/core).
declare -A owner_of folder_of belongs programs
while IFS= read -r f; do
  d=$f
  until [ "$d" = . ] || [ -f "$root/$d/README.md" ]; do
    case $d in */*) d=${d%/*} ;; *) d=. ;; esac
  done
  owner_of[$f]=$d
done < <(cut -f2 <<<"$table" | sort -u)

while IFS=$'\t' read -r name folder program; do
  folder_of[$name]=${owner_of[$folder]}
  belongs[${folder_of[$name]}]+="$name"$'\n'
  programs[$program]=1
done <<<"$table"

failed=0
fail() {
  echo "FAIL $*"
  failed=1
}

dups=$(cut -f1 <<<"$table" | sort | uniq -d)
for name in $dups; do fail "two tests are named $name"; done

# Is folder $2 the folder $1 or one below it?
within() { [ "$1" = . ] || [ "$2" = "$1" ] || [[ "$2" == "$1"/* ]]; }

readmes=$(git ls-files '*README.md' 'README.md')
for readme in $readmes; do
  dir=$(dirname "$readme")
  own=$(printf '%s' "${belongs[$dir]:-}" | sed '/^$/d' | sort)
  # The expressions: every `scripts/test.sh -R '...'` but '^$' (a build
  # without a test).
  mapfile -t exprs < <(grep -o "scripts/test\.sh -R '[^']*'" "$readme" | sed "s/^scripts\/test\.sh -R '//; s/'\$//" | grep -vxF '^$')
  # A folder README above folders with READMEs of their own and no tests of
  # its own answers for all of theirs when it gives an expression.
  if [ -z "$own" ] && [ "$dir" != . ] && [ ${#exprs[@]} -gt 0 ]; then
    own=$(for d in "${!belongs[@]}"; do within "$dir" "$d" && printf '%s' "${belongs[$d]}"; done | sed '/^$/d' | sort)
  fi
  if [ ${#exprs[@]} -eq 0 ]; then
    [ -n "$own" ] && fail "$readme gives no scripts/test.sh -R expression for its $(wc -l <<<"$own") tests"
    continue
  fi
  whole=0
  fewest=""
  for expr in "${exprs[@]}"; do
    picked=$(list_tests -R "$expr" | sort)
    if [ -z "$picked" ]; then
      fail "$readme: '$expr' picks no test"
      continue
    fi
    outside=0
    while IFS= read -r name; do
      if ! within "$dir" "${folder_of[$name]:-?}"; then
        fail "$readme: '$expr' picks $name of ${folder_of[$name]:-?}"
        outside=1
      fi
    done <<<"$picked"
    missing=$(comm -23 <(printf '%s\n' "$own" | sed '/^$/d') <(printf '%s\n' "$picked"))
    [ -z "$missing" ] && [ $outside -eq 0 ] && whole=1
    if [ -n "$missing" ] && { [ -z "$fewest" ] || [ "$(wc -l <<<"$missing")" -lt "$(wc -l <<<"$fewest")" ]; }; then
      fewest=$missing
    fi
    echo "$readme: '$expr' picks $(wc -l <<<"$picked") tests"
  done
  if [ -n "$own" ] && [ $whole -eq 0 ]; then
    fail "$readme: no expression picks all of its $(wc -l <<<"$own") tests and no other folder's${fewest:+; missing $(wc -l <<<"$fewest"), for example $(head -3 <<<"$fewest" | tr '\n' ' ')}"
  fi
done

for program in "${!programs[@]}"; do
  # shellcheck disable=SC2086
  grep -qF "\`$program\`" $readmes || fail "the test program $program is named in no README"
done

if [ $failed -ne 0 ]; then
  exit 1
fi
echo "every README's expressions pick its own tests"
