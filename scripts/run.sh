#!/usr/bin/env bash
# The main job: builds cubrix and shows the sample scene in the host program.
# With DISPLAY set the view opens there to be used; without it the view runs on an Xvfb of its own and the
# picture it drew is left in $BUILD_DIR/screenshots/main-job.png.
set -uo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh" || exit 1
mkdir -p "$BUILD_DIR"
cubrix_build || exit 1

RUNNABLE="$BUILD_DIR/runnable"
HOST="$RUNNABLE/cubrix_host.exe"
interactive=0
[ -n "${DISPLAY:-}" ] && [ "${CUBRIX_XVFB:-0}" != 1 ] && interactive=1

# A prefix of its own, as a new user's: what its registration writes (far to near, the colour scale) stays out
# of the prefix the tests run in.
export WINEPREFIX="$BUILD_DIR/run-prefix"
trap cubrix_cleanup EXIT
cubrix_display 24
cubrix_wine_up
# The library finds d3dx.dll, Cursors\ and Painters\ through the registry of the prefix.
wine "$HOST" --register || { echo "could not register the runnable folder" >&2; exit 1; }
SCENE="$(winepath -w "$RUNNABLE/sample_bars.csv")"

if [ "$interactive" = 1 ]; then
  echo "Showing the sample scene on $DISPLAY; close the window to end."
  wine "$HOST" "$SCENE"
  exit $?
fi

SHOTS="$BUILD_DIR/screenshots"
mkdir -p "$SHOTS"
rm -f "$SHOTS/main-job.bmp" "$SHOTS/main-job.png"
timeout 300 wine "$HOST" --screenshot "$(winepath -w "$SHOTS/main-job.bmp")" "$SCENE"
rc=$?
if [ ! -s "$SHOTS/main-job.bmp" ]; then echo "the host left no picture (exit $rc)" >&2; exit 1; fi
/usr/bin/convert "$SHOTS/main-job.bmp" "$SHOTS/main-job.png" || exit 1
echo "Screenshot of the main job: $SHOTS/main-job.png"
exit $rc
