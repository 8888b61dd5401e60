# Sourced by the scripts: build folder, Wine prefix and an X display of our own when none is given.
# BUILD_DIR may be set by the caller (several builds can live side by side).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# CUBRIX_ARCH=x64 builds for 64-bit Windows into build64 and runs it in a 64-bit Wine prefix of its own.
CUBRIX_ARCH="${CUBRIX_ARCH:-x86}"
CUBRIX_XVFB_ARGS=()
case "$CUBRIX_ARCH" in
  x86) CUBRIX_TOOLCHAIN=mingw-i686.cmake; BUILD_DIR="${BUILD_DIR:-$ROOT/build}"; export WINEARCH=win32 ;;
  # x11-utils needs the 64-bit libXcomposite, which Wine would use to draw OpenGL over child windows, painting
  # the information window's panel black: the 64-bit run's Xvfb has no Composite extension instead, so both
  # runs draw as the 32-bit one does without that library.
  x64) CUBRIX_TOOLCHAIN=mingw-x86_64.cmake; BUILD_DIR="${BUILD_DIR:-$ROOT/build64}"; export WINEARCH=win64
       CUBRIX_XVFB_ARGS=(-extension Composite) ;;
  *) echo "CUBRIX_ARCH is x86 or x64, not $CUBRIX_ARCH" >&2; return 1 ;;
esac
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEDEBUG=-all
# A crash ends the process at once: Wine would otherwise start its debugger, which waits for ever.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

cubrix_build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$CUBRIX_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >"$BUILD_DIR/configure.log" 2>&1 \
    || { cat "$BUILD_DIR/configure.log"; return 1; }
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

# Starts an Xvfb of our own at depth $1 and prints its display number. Xvfb picks a free number itself
# (-displayfd), so runs started side by side never share a display.
cubrix_start_xvfb() {
  local screen="$1" numfile
  numfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "${CUBRIX_XVFB_ARGS[@]}" 3>"$numfile" >/dev/null 2>&1 &
  STARTED_XVFB_PID=$!
  # Bounded and said: on a loaded machine Xvfb can take seconds, and a test started before it answers cannot
  # make a window.
  local waited=0
  until [ -s "$numfile" ]; do
    [ "$waited" -ge 600 ] && { echo "Xvfb gave no display number within 60 s" >&2; rm -f "$numfile"; return 1; }
    sleep 0.1; waited=$((waited + 1))
  done
  STARTED_XVFB_DISPLAY=":$(tr -dc 0-9 <"$numfile")"
  rm -f "$numfile"
  until DISPLAY="$STARTED_XVFB_DISPLAY" xdpyinfo >/dev/null 2>&1; do
    [ "$waited" -ge 600 ] && { echo "Xvfb on $STARTED_XVFB_DISPLAY did not answer within 60 s" >&2; return 1; }
    sleep 0.1; waited=$((waited + 1))
  done
  [ "$waited" -ge 50 ] && echo "[ wait     ] Xvfb on $STARTED_XVFB_DISPLAY answered after $((waited / 10)) s" >&2
  return 0
}

# Starts Xvfb unless DISPLAY is set (or CUBRIX_XVFB=1 forces our own); depth from $1.
XVFB_PID=""
cubrix_display() {
  local depth="${1:-24}"
  if [ -n "${DISPLAY:-}" ] && [ "${CUBRIX_XVFB:-0}" != 1 ]; then return 0; fi
  local started=0
  cubrix_start_xvfb "1280x1024x$depth" || started=1
  XVFB_PID=$STARTED_XVFB_PID
  export DISPLAY="$STARTED_XVFB_DISPLAY"
  OWN_XVFB=1
  return $started
}

# A second Xvfb at 8 bits per pixel, for the tests of the refused display depth.
XVFB8_PID=""
cubrix_depth8_display() {
  local started=0
  cubrix_start_xvfb 1024x768x8 || started=1
  XVFB8_PID=$STARTED_XVFB_PID
  export CUBRIX_DEPTH8_DISPLAY="$STARTED_XVFB_DISPLAY"
  return $started
}

cubrix_wine_up() {
  mkdir -p "$BUILD_DIR"
  # Keep one wineserver for the whole run and start Wine's services now, with their output going nowhere:
  # services started later by a test would inherit ctest's pipes and keep it waiting.
  # A server left by an earlier run keeps its desktop on that run's display, where no window can be made now.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then wineboot -i </dev/null >/dev/null 2>&1 || true
  else wineboot </dev/null >/dev/null 2>&1 || true; fi
  # No window manager runs on Xvfb: unmanaged windows spare Wine its 2-second wait on every hide.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
}

# Waits (bounded, each retry said) until a Wine program can make a window: Wine starts its desktop process
# at the first window and gives up on it when that takes too long, as it can on a loaded machine.
cubrix_desktop_ready() {
  local probe="$BUILD_DIR/tests/desktop_ready.exe" attempt
  [ -f "$probe" ] || return 0
  for attempt in 1 2 3 4 5 6; do
    wine "$probe" </dev/null >/dev/null 2>&1 && return 0
    echo "[ retry    ] Wine could not make a window yet (attempt $attempt of 6); waiting for its desktop" >&2
    sleep 5
  done
  echo "Wine could not make a window within 30 s" >&2
  return 1
}

cubrix_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" >/dev/null 2>&1 || true
  [ -n "$XVFB8_PID" ] && kill "$XVFB8_PID" >/dev/null 2>&1 || true
}
