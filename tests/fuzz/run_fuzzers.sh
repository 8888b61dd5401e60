#!/usr/bin/env bash
# Builds the native fuzzers into <build dir> and runs one of them: first over its kept cases in
# regressions/<name>/, then for <seconds> on a scratch corpus seeded from them.
#   run_fuzzers.sh <build dir> <name> <seconds>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1" name="$2" seconds="$3"
mkdir -p "$build"
# Parallel test entries share one build: the first one builds, the others wait for it.
exec 9>"$build/.lock"
flock 9
if [ ! -f "$build/CMakeCache.txt" ]; then
  cxx="${CUBRIX_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}"
  CXX="$cxx" cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" --target "$name" >"$build/$name.build.log" 2>&1 || { cat "$build/$name.build.log"; exit 1; }
flock -u 9
cases="$here/regressions/$name"
"$build/$name" -runs=0 "$cases"
corpus="$build/corpus/$name"
rm -rf "$corpus" && mkdir -p "$corpus" && cp "$cases"/* "$corpus"/
# Findings land in the build folder; a new one is kept under regressions/ once it is fixed.
log="$build/$name.log"
rc=0
"$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$build/$name-" "$corpus" >"$log" 2>&1 || rc=$?
grep -E 'stat::number_of_executed_units|^Done' "$log" || true
[ "$rc" -eq 0 ] || cat "$log"
exit "$rc"
