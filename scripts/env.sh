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
  for _ in $(seq 100); do [ -s "$numfile" ] && break; sleep 0.1; done
  STARTED_XVFB_DISPLAY=":$(tr -dc 0-9 <"$numfile")"
  rm -f "$numfile"
  for _ in $(seq 50); do DISPLAY="$STARTED_XVFB_DISPLAY" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Starts Xvfb unless DISPLAY is set (or CUBRIX_XVFB=1 forces our own); depth from $1.
XVFB_PID=""
cubrix_display() {
  local depth="${1:-24}"
  if [ -n "${DISPLAY:-}" ] && [ "${CUBRIX_XVFB:-0}" != 1 ]; then return 0; fi
  cubrix_start_xvfb "1280x1024x$depth"
  XVFB_PID=$STARTED_XVFB_PID
  export DISPLAY="$STARTED_XVFB_DISPLAY"
  OWN_XVFB=1
}

# A second Xvfb at 8 bits per pixel, for the tests of the refused display depth.
XVFB8_PID=""
cubrix_depth8_display() {
  cubrix_start_xvfb 1024x768x8
  XVFB8_PID=$STARTED_XVFB_PID
  export CUBRIX_DEPTH8_DISPLAY="$STARTED_XVFB_DISPLAY"
}

cubrix_wine_up() {
  mkdir -p "$BUILD_DIR"
  # Keep one wineserver for the whole run and start Wine's services now, with their output going nowhere:
  # services started later by a test would inherit ctest's pipes and keep it waiting.
  wineserver -p >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then wineboot -i </dev/null >/dev/null 2>&1 || true
  else wineboot </dev/null >/dev/null 2>&1 || true; fi
  # No window manager runs on Xvfb: unmanaged windows spare Wine its 2-second wait on every hide.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
}

cubrix_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" >/dev/null 2>&1 || true
  [ -n "$XVFB8_PID" ] && kill "$XVFB8_PID" >/dev/null 2>&1 || true
}
