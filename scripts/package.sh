#!/usr/bin/env bash
# Builds cubrix and makes the package for Windows users: $BUILD_DIR/package/cubrix-VERSION.zip, the runnable
# folder with stripped binaries, the README, the guides and the sample scene. The binaries' debug information
# stays in $BUILD_DIR/package/debug/ and is not shipped.
set -uo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/scripts/setup.sh" || exit 1
mkdir -p "$BUILD_DIR"
cubrix_build || exit 1
zip_file="$(ls -t "$BUILD_DIR"/package/cubrix-*.zip 2>/dev/null | head -n 1)"
if [ -z "$zip_file" ]; then echo "the build made no package" >&2; exit 1; fi
echo "Package: $zip_file"
echo "Debug information (not shipped): $BUILD_DIR/package/debug/"
