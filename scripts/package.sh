#!/usr/bin/env bash
# Builds cubrix for 32-bit and for 64-bit Windows and makes the package for Windows users of both:
# $BUILD_DIR/package/cubrix-VERSION.zip (x86\ and x64\, the runnable folders with stripped binaries, the README,
# the guides, the public headers and the examples kit). The binaries' debug information stays in
# $BUILD_DIR/package/debug/x86 and debug/x64 and is not shipped. The 32-bit build goes to $BUILD_DIR (build/),
# the 64-bit one beside it (build64/, or ${BUILD_DIR}64 when BUILD_DIR is given).
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh" || exit 1
x86_dir="${BUILD_DIR:-$ROOT/build}"
x64_dir="${BUILD_DIR:+${BUILD_DIR}64}"
x64_dir="${x64_dir:-$ROOT/build64}"
for build in "x86 $x86_dir" "x64 $x64_dir"; do
  read -r arch dir <<<"$build"
  # Each build with its own toolchain, as scripts/env.sh sets it up for that kind.
  CUBRIX_ARCH="$arch" BUILD_DIR="$dir" bash -c 'source "$1" && mkdir -p "$BUILD_DIR" && cubrix_build' \
    _ "$ROOT/scripts/env.sh" || { echo "the $arch build failed" >&2; exit 1; }
done
cmake -DX86="$x86_dir/package" -DX64="$x64_dir/package" -DOUT="$x86_dir/package" \
      -P "$ROOT/cmake/make_package.cmake" || exit 1
zip_file="$(ls -t "$x86_dir"/package/cubrix-*.zip 2>/dev/null | head -n 1)"
if [ -z "$zip_file" ]; then echo "the build made no package" >&2; exit 1; fi
echo "Package: $zip_file"
echo "Debug information (not shipped): $x86_dir/package/debug/"
