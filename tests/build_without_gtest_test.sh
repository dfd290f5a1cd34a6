#!/usr/bin/env bash
# The README's set-up command on a machine without GoogleTest: configured
# with GoogleTest hidden, the build says once that the tests are not built
# and makes the program, which runs the demo.
# Usage: build_without_gtest_test.sh SOURCE_DIR
set -uo pipefail
source=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-nogtest.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake -S "$source" -B "$work/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "FAIL: the configure step failed without GoogleTest"
  exit 1
fi
said=$(grep -c "GoogleTest not found: tests are not built" "$work/configure.log")
[ "$said" = 1 ] || { cat "$work/configure.log"; fail "the notice came $said times, not once"; }
grep -q "GTest" <(grep -v "GoogleTest not found: tests are not built" "$work/configure.log") &&
  { cat "$work/configure.log"; fail "the configure step said more about GoogleTest"; }

if ! cmake --build "$work/build" -j4 >"$work/build.log" 2>&1; then
  tail -30 "$work/build.log"
  echo "FAIL: the build failed without GoogleTest"
  exit 1
fi
[ -x "$work/build/tesk" ] || fail "no tesk was built"
[ -e "$work/build/tests/tesk_tests" ] && fail "the tests were built"
"$source/examples/demo.sh" "$work/build/tesk" >"$work/demo.log" 2>&1 ||
  { cat "$work/demo.log"; fail "the demo did not run"; }
grep -q "==== NEWPAY.BAS" "$work/demo.log" || fail "the demo showed no NEWPAY.BAS"

if ((failures > 0)); then
  echo "--- build without GoogleTest: $failures check(s) failed"
  exit 1
fi
echo "--- build without GoogleTest: all checks passed"
