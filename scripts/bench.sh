#!/usr/bin/env bash
# Builds and runs the benchmark under Wine for the 32-bit build and then the 64-bit one, each in its own build
# folder and Wine prefix on an Xvfb of its own, and writes the report and its plot (docs/benchmark.md and
# docs/images/benchmark.png; BENCH_OUT=folder to write elsewhere). --smoke: a tiny run.
# Fewer figures: BENCH_ARCH=x86 or x64 runs one build; BENCH_COUNTS=1000,10000 the bar counts of
# cubrix_bench; BENCH_ORDER_COUNTS=10000,100000 those of its drawing orders (10,000, 100,000 and 1,000,000
# unless given), and BENCH_ORDERS_ONLY=1 measures the drawing orders alone (no other measurement, no probe);
# BENCH_SERVED_COUNTS and BENCH_SERVED_EFFICIENT_COUNTS (space-separated) those of the responsiveness probe in
# the continuous and the efficient mode; BENCH_SCALE_COUNTS those of the large counts (a count written meshN is
# a tensor mesh of about N cells in the opaque order). BUILD_DIR and BUILD_DIR64 name the folders.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SMOKE=""
[ "${1:-}" = "--smoke" ] && SMOKE="--smoke"
# The plot is drawn with Debian's matplotlib and the VTK viewer is Debian's VTK 9, both run by Debian's own
# python3.
"$ROOT/scripts/setup.sh" python3-matplotlib python3-vtk9 || exit 1
PYTHON=/usr/bin/python3
ARCHES="${BENCH_ARCH:-x86 x64}"
[ "$ARCHES" = both ] && ARCHES="x86 x64"
SERVED_COUNTS="${BENCH_SERVED_COUNTS:-10000 100000 1000000}"
SERVED_EFFICIENT_COUNTS="${BENCH_SERVED_EFFICIENT_COUNTS:-100000}"
[ -n "$SMOKE" ] && SERVED_COUNTS="1000" && SERVED_EFFICIENT_COUNTS="1000"
COUNT_ARGS=""
[ -n "${BENCH_COUNTS:-}" ] && COUNT_ARGS="--counts $BENCH_COUNTS"
[ -n "${BENCH_ORDER_COUNTS:-}" ] && COUNT_ARGS="$COUNT_ARGS --order-counts $BENCH_ORDER_COUNTS"
ORDERS_ONLY="${BENCH_ORDERS_ONLY:-}"
[ -n "$ORDERS_ONLY" ] && COUNT_ARGS="$COUNT_ARGS --orders-only"

# One build's run in a shell of its own (env.sh sets the build's folder, prefix and display): its figures go
# to results.json and served.jsonl in its bench folder, and what the machine was doing meanwhile to run.txt;
# that folder is written to the file $3. with_vtk: the native VTK viewer, measured once per run, draws its
# frames between this build's.
run_build() {
  local arch="$1" with_vtk="$2" folder_file="$3"
  export CUBRIX_ARCH="$arch"
  if [ "$arch" = x64 ]; then
    BUILD_DIR="${BUILD_DIR64:-$ROOT/build64}"
    unset WINEPREFIX
  fi
  source "$ROOT/scripts/env.sh" || return 1
  mkdir -p "$BUILD_DIR"
  cubrix_build || return 1
  VTK_PID=""
  trap '[ -n "$VTK_PID" ] && kill "$VTK_PID" 2>/dev/null; cubrix_cleanup' EXIT
  # Always a display of our own: figures from a display that something else draws on would not compare.
  CUBRIX_XVFB=1 cubrix_display 24
  cubrix_wine_up
  mkdir -p "$BUILD_DIR/bench"
  rm -f "$BUILD_DIR/bench/results.json" "$BUILD_DIR/bench/served.jsonl" "$BUILD_DIR/bench/run.txt"
  # The VTK viewer, native on the same display, draws its frames when the benchmark asks, between the view's.
  local port_file="$BUILD_DIR/bench/vtk_port" vtk_args="" vtk_version="" vtk_peeling=""
  if [ "$with_vtk" = 1 ]; then
    rm -f "$port_file"
    "$PYTHON" "$ROOT/bench/vtk_frames.py" "$port_file" </dev/null &
    VTK_PID=$!
    for _ in $(seq 300); do [ -s "$port_file" ] || ! kill -0 "$VTK_PID" 2>/dev/null && break; sleep 0.1; done
    if [ -s "$port_file" ]; then
      vtk_args="--vtk-port $(sed -n 1p "$port_file")"
      vtk_version="$(sed -n 2p "$port_file")"
      vtk_peeling="$(sed -n 3p "$port_file")"
    else
      echo "bench: the VTK viewer did not start; its column stays empty" >&2
    fi
  fi
  # The machine may be shared: its load before and after tells how far the figures are its own.
  local load_before load_after started
  started=$(date +%s)
  load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
  (cd "$BUILD_DIR/bench" && wine cubrix_bench.exe $SMOKE $COUNT_ARGS $vtk_args --out results.json </dev/null) || return 1
  # The large counts, each in a process of its own, their records added to the run's: the step at 2^18, a
  # million bars as listed and a million-cell mesh in the opaque order, and on 64-bit a mesh of ten million
  # cells where the machine has the memory for it (some 16 GB at the highest, with the pick's buffers).
  local scale_counts="${BENCH_SCALE_COUNTS:-262144 262145 1000000 mesh1000000}"
  if [ -z "${BENCH_SCALE_COUNTS:-}" ] && [ "$arch" = x64 ]; then
    if [ "$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)" -ge 18 ]; then
      scale_counts="$scale_counts mesh10000000"
    else
      echo "bench: fewer than 18 GB free, no row of ten million bars" >&2
    fi
  fi
  [ -n "$SMOKE" ] && scale_counts="1000 mesh1000"
  for count in $scale_counts; do
    local mesh=""; [ "${count#mesh}" != "$count" ] && mesh="--mesh"
    (cd "$BUILD_DIR/bench" && wine cubrix_bench.exe $SMOKE --scale "${count#mesh}" $mesh --out "scale_$count.json" \
       </dev/null) || return 1
    "$PYTHON" - "$BUILD_DIR/bench/results.json" "$BUILD_DIR/bench/scale_$count.json" <<'PY' || return 1
import json, sys
records = json.load(open(sys.argv[1])) + json.load(open(sys.argv[2]))
json.dump(records, open(sys.argv[1], "w"), indent=1)
PY
  done
  load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
  # It ends on the benchmark's "quit"; one the benchmark never reached is ended here.
  if [ -n "$VTK_PID" ]; then kill "$VTK_PID" 2>/dev/null; wait "$VTK_PID" 2>/dev/null; fi
  VTK_PID=""
  # How long the real host takes to serve a message, a key and a close while frames are drawn: in the
  # continuous mode, and in the efficient mode while the view turns.
  local served="$BUILD_DIR/bench/served.jsonl"
  : >"$served"
  if [ -z "$ORDERS_ONLY" ]; then
    (cd "$BUILD_DIR/tests" && wine responsiveness.exe $SERVED_COUNTS </dev/null >"$served") || return 1
  fi
  if [ -z "$ORDERS_ONLY" ] && [ -n "$SERVED_EFFICIENT_COUNTS" ]; then
    (cd "$BUILD_DIR/tests" && wine responsiveness.exe --efficient $SERVED_EFFICIENT_COUNTS </dev/null >>"$served") \
      || return 1
  fi
  local lib=amd64; [ "$arch" = x86 ] && lib=i386
  {
    echo "load=$load_before before cubrix_bench, $load_after after it"
    echo "mesa=$(dpkg-query -W -f='${Version}' "libgl1-mesa-dri:$lib" 2>/dev/null || echo unknown)"
    echo "wine=$(wine --version)"
    echo "vtk=$vtk_version"
    echo "vtk_peeling=$vtk_peeling"
    echo "seconds=$(( $(date +%s) - started ))"
  } >"$BUILD_DIR/bench/run.txt"
  echo "$BUILD_DIR/bench" >"$folder_file"
}

# The report's builds: a label and the folder of its figures, in the order given.
REPORT_ARGS=()
build_lines=(); load_lines=(); mesa_lines=(); time_lines=(); wine_version=""; vtk_version=""; vtk_peeling=""
first=1
FOLDER_FILE="$(mktemp)"
for arch in $ARCHES; do
  case "$arch" in
    x86) label="32-bit"; compiler="i686-w64-mingw32-g++-posix" ;;
    x64) label="64-bit"; compiler="x86_64-w64-mingw32-g++-posix" ;;
    *) echo "BENCH_ARCH is x86, x64 or both, not $arch" >&2; exit 1 ;;
  esac
  : >"$FOLDER_FILE"
  (run_build "$arch" "$first" "$FOLDER_FILE")
  folder="$(cat "$FOLDER_FILE")"
  [ -n "$folder" ] && [ -s "$folder/results.json" ] && [ -s "$folder/run.txt" ] \
    || { echo "bench: the $label run failed" >&2; exit 1; }
  first=0
  REPORT_ARGS+=("$label" "$folder/results.json" "$folder/served.jsonl")
  value() { sed -n "s/^$1=//p" "$folder/run.txt"; }
  build_lines+=("$label: ${BUILD_TYPE:-RelWithDebInfo}, $compiler")
  load_lines+=("$label: $(value load)")
  time_lines+=("$label: $(( $(value seconds) / 60 )) min $(( $(value seconds) % 60 )) s")
  mesa_lines+=("$label: Mesa $(value mesa)")
  wine_version="$(value wine)"
  [ -n "$(value vtk)" ] && vtk_version="$(value vtk)"
  [ -n "$(value vtk_peeling)" ] && vtk_peeling="$(value vtk_peeling)"
done
rm -f "$FOLDER_FILE"

OUT="${BENCH_OUT:-$ROOT/docs}"
mkdir -p "$OUT/images"
cpu="$(lscpu | sed -n 's/^Model name: *//p' | head -1)"
mem="$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
os="$(. /etc/os-release && echo "$PRETTY_NAME")"
vtk="not run"
[ -n "$vtk_version" ] && vtk="VTK $vtk_version (Debian's python3-vtk9), native python3, same display as the ${REPORT_ARGS[0]} run"
# The depth-peeling window's limits, as the viewer wrote them: at most so many peels, the occlusion ratio.
[ -n "$vtk_peeling" ] && vtk="$vtk; depth peeling: at most ${vtk_peeling% *} peels, occlusion ratio ${vtk_peeling#* }"
join() { local IFS=";"; echo "$*" | sed 's/;/; /g'; }
MACHINE="$(mktemp)"
"$PYTHON" - "$MACHINE" <<PY
import json, sys
json.dump({
    "CPU": "$cpu, $(nproc) logical cores",
    "memory": "$mem",
    "system": "$os, kernel $(uname -r)",
    "Wine": "$wine_version",
    "graphics": "$(join "${mesa_lines[@]}") (llvmpipe, software), Xvfb 1280x1024x24",
    "drawing area": "406x239",
    "build": "$(join "${build_lines[@]}")",
    "VTK viewer": "$vtk",
    "load average (1, 5, 15 min)": "$(join "${load_lines[@]}")",
    "benchmark and probe time": "$(join "${time_lines[@]}")",
    "run": "$(date -u '+%Y-%m-%d %H:%M UTC')$( [ -n "$SMOKE" ] && echo ', smoke run' )$( [ -n "$ORDERS_ONLY" ] && echo ', drawing orders alone' )",
}, open(sys.argv[1], "w"), indent=1)
PY
"$PYTHON" "$ROOT/bench/report.py" "$MACHINE" "$OUT/benchmark.md" "$OUT/images/benchmark.png" "${REPORT_ARGS[@]}" \
  || exit 1
rm -f "$MACHINE"
echo "report: $OUT/benchmark.md"
echo "plot:   $OUT/images/benchmark.png"
