#!/usr/bin/env bash
# Builds everything and runs all tests under Wine on an X display (our own Xvfb unless one is given).
set -uo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh" || exit 1
mkdir -p "$BUILD_DIR"
cubrix_build || exit 1
trap cubrix_cleanup EXIT
cubrix_display 24
cubrix_depth8_display
cubrix_wine_up
# Tests that drive windows under Wine can lose an input event now and then: a failed test gets one more run.
cd "$BUILD_DIR" && ctest --output-on-failure --timeout 300 --repeat until-pass:2 -j"${CTEST_JOBS:-4}" "$@"
