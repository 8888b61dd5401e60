#!/usr/bin/env bash
# Builds, runs the benchmark under Wine on an Xvfb of its own and writes the report and its plot
# (docs/benchmark.md and docs/images/benchmark.png; BENCH_OUT=folder to write elsewhere). --smoke: a tiny run.
set -uo pipefail
source "$(dirname "$0")/env.sh"
SMOKE=""
[ "${1:-}" = "--smoke" ] && SMOKE="--smoke"
# The plot is drawn with Debian's matplotlib and the VTK viewer is Debian's VTK 9, both run by Debian's own
# python3.
"$ROOT/scripts/setup.sh" python3-matplotlib python3-vtk9 || exit 1
PYTHON=/usr/bin/python3
mkdir -p "$BUILD_DIR"
cubrix_build || exit 1
VTK_PID=""
trap '[ -n "$VTK_PID" ] && kill "$VTK_PID" 2>/dev/null; cubrix_cleanup' EXIT
# Always a display of our own: figures from a display that something else draws on would not compare.
CUBRIX_XVFB=1 cubrix_display 24
cubrix_wine_up
OUT="${BENCH_OUT:-$ROOT/docs}"
mkdir -p "$OUT/images"
RESULTS="$BUILD_DIR/bench/results.json"
# The VTK viewer, native on the same display, draws its frames when the benchmark asks, between the view's.
PORT_FILE="$BUILD_DIR/bench/vtk_port"
rm -f "$PORT_FILE"
"$PYTHON" "$ROOT/bench/vtk_frames.py" "$PORT_FILE" </dev/null &
VTK_PID=$!
for _ in $(seq 300); do [ -s "$PORT_FILE" ] || ! kill -0 "$VTK_PID" 2>/dev/null && break; sleep 0.1; done
VTK_ARGS=""; VTK_VERSION=""
if [ -s "$PORT_FILE" ]; then
  VTK_ARGS="--vtk-port $(sed -n 1p "$PORT_FILE")"
  VTK_VERSION="$(sed -n 2p "$PORT_FILE")"
else
  echo "bench: the VTK viewer did not start; its column stays empty" >&2
fi
# The machine may be shared: its load before and after tells how far the figures are its own.
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$BUILD_DIR/bench" && wine cubrix_bench.exe $SMOKE $VTK_ARGS --out results.json </dev/null) || exit 1
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
# It ends on the benchmark's "quit"; one the benchmark never reached is ended here.
kill "$VTK_PID" 2>/dev/null; wait "$VTK_PID" 2>/dev/null
VTK_PID=""
# How long the real host takes to serve a message, a key and a close while frames are drawn.
SERVED="$BUILD_DIR/bench/served.jsonl"
COUNTS="10000 100000 1000000"
[ -n "$SMOKE" ] && COUNTS="1000"
(cd "$BUILD_DIR/tests" && wine responsiveness.exe $COUNTS </dev/null >"$SERVED") || exit 1

cpu="$(lscpu | sed -n 's/^Model name: *//p' | head -1)"
mem="$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
os="$(. /etc/os-release && echo "$PRETTY_NAME")"
vtk="not run"
[ -n "$VTK_VERSION" ] && vtk="VTK $VTK_VERSION (Debian's python3-vtk9), native python3, same display"
mesa="$(dpkg-query -W -f='${Version}' libgl1-mesa-dri:i386 2>/dev/null || echo unknown)"
"$PYTHON" - "$BUILD_DIR/bench/machine.json" <<PY
import json, sys
json.dump({
    "CPU": "$cpu, $(nproc) logical cores",
    "memory": "$mem",
    "system": "$os, kernel $(uname -r)",
    "Wine": "$(wine --version)",
    "graphics": "Mesa $mesa (llvmpipe, software), Xvfb 1280x1024x24",
    "drawing area": "406x239",
    "build": "${BUILD_TYPE:-RelWithDebInfo}, i686-w64-mingw32-g++-posix",
    "VTK viewer": "$vtk",
    "load average (1, 5, 15 min)": "$load_before before cubrix_bench, $load_after after it",
    "run": "$(date -u '+%Y-%m-%d %H:%M UTC')$( [ -n "$SMOKE" ] && echo ', smoke run' )",
}, open(sys.argv[1], "w"), indent=1)
PY
"$PYTHON" "$ROOT/bench/report.py" "$RESULTS" "$BUILD_DIR/bench/machine.json" "$OUT/benchmark.md" "$OUT/images/benchmark.png" "$SERVED" || exit 1
echo "report: $OUT/benchmark.md"
echo "plot:   $OUT/images/benchmark.png"
