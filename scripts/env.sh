# Sourced by the scripts: build folder, Wine prefix and an X display of our own when none is given.
# BUILD_DIR may be set by the caller (several builds can live side by side).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEARCH=win32
export WINEDEBUG=-all
# A crash ends the process at once: Wine would otherwise start its debugger, which waits for ever.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

cubrix_build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >"$BUILD_DIR/configure.log" 2>&1 \
    || { cat "$BUILD_DIR/configure.log"; return 1; }
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

# Starts Xvfb on a free display unless DISPLAY is set (or CUBRIX_XVFB=1 forces our own); depth from $1.
XVFB_PID=""
cubrix_display() {
  local depth="${1:-24}"
  if [ -n "${DISPLAY:-}" ] && [ "${CUBRIX_XVFB:-0}" != 1 ]; then return 0; fi
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "1280x1024x$depth" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  OWN_XVFB=1
}

# A second Xvfb at 8 bits per pixel, for the tests of the refused display depth.
XVFB8_PID=""
cubrix_depth8_display() {
  local n=190
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x8 -nolisten tcp >/dev/null 2>&1 &
  XVFB8_PID=$!
  for _ in $(seq 50); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  export CUBRIX_DEPTH8_DISPLAY=":$n"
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
