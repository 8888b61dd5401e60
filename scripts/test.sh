#!/usr/bin/env bash
# Builds everything and runs all tests under Wine on an X display (our own Xvfb unless one is given): the
# 32-bit build, then the 64-bit one; CUBRIX_ARCH=x86 or x64 runs one of them alone. Fails when either fails.
set -uo pipefail
if [ -z "${CUBRIX_ARCH:-}" ]; then
  status=0
  CUBRIX_ARCH=x86 bash "$0" "$@" || status=1
  # A BUILD_DIR given is the 32-bit build's; the 64-bit one goes beside it, and its package test packs both.
  if [ -n "${BUILD_DIR:-}" ]; then export CUBRIX_X86_BUILD_DIR="$BUILD_DIR" BUILD_DIR="${BUILD_DIR}64"; fi
  CUBRIX_ARCH=x64 bash "$0" "$@" || status=1
  exit $status
fi
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh" || exit 1
mkdir -p "$BUILD_DIR"
cubrix_build || exit 1
trap cubrix_cleanup EXIT
cubrix_display 24 || exit 1
cubrix_depth8_display || exit 1
cubrix_wine_up
cubrix_desktop_ready || exit 1
# No test is run again after a failure: the tests that depend on Wine delivering input resend only that
# input, and print when they did.
cd "$BUILD_DIR" || exit 1
ctest --output-on-failure --timeout 300 -j"${CTEST_JOBS:-4}" "$@"
status=$?
# Every input a test had to send again, and every process it had to start again, is listed, passed tests'
# too, so a rising rate is seen.
awk '/^[0-9]+\/[0-9]+ Test: /{name=$3} /\[ (resend|retry)/{print "[ " name " ] " $0}' Testing/Temporary/LastTest.log 2>/dev/null
exit $status
