#!/usr/bin/env bash
# The package as a user gets it, made from both builds and unpacked into a fresh folder:
# - in a fresh 32-bit Wine prefix, x86\ registered with "cubrix_host --register" (the user's settings: the
#   efficient mode, far to near, the colour scale where no painter is chosen) and the sample scene shown
#   through the host's --screenshot;
# - in a fresh 64-bit prefix, x86\ and x64\ both registered, and the sample shown with each afterwards;
# - nothing but stripped binaries of the right kind in each folder, each with the build's version;
# - the kit's painters and example host built from the unpacked files alone, with CMake and with the commands
#   of its BUILD.md, by each toolchain, and run: the built host shows its bars through its folder's
#   cubrix.dll with a built painter.
# Arguments: 32-bit build, 64-bit build, version, version probe, kit host probe, objdump, scratch folder.
# CUBRIX_X86_BUILD_DIR overrides the 32-bit build; without a configured one the test is skipped (77).
set -uo pipefail
x86_build="${CUBRIX_X86_BUILD_DIR:-$1}" x64_build="$2" version="$3" probe="$4" host_probe="$5" objdump="$6"
work="$7"
fail() { echo "FAIL: $*" >&2; exit 1; }
convert=/usr/bin/convert  # ImageMagick's own (another convert may come first on PATH)
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

if [ ! -f "$x86_build/CMakeCache.txt" ]; then
  echo "SKIP: no 32-bit build in $x86_build to pack with this one (build it, or set CUBRIX_X86_BUILD_DIR)"
  exit 77
fi
# The 32-bit part as the sources are now: a no-op after the test command's own build of it.
cmake --build "$x86_build" --target cubrix_package -j2 >"$work.x86-build.log" 2>&1 ||
  fail "the 32-bit build: $(tail -20 "$work.x86-build.log")"

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
cmake -DX86="$x86_build/package" -DX64="$x64_build/package" -DOUT="$work/package" \
      -P "$source_dir/cmake/make_package.cmake" >"$work/package.log" 2>&1 || fail "packing: $(cat "$work/package.log")"
zip="$work/package/cubrix-$version.zip"
[ -s "$zip" ] || fail "no $zip"
unzip -q "$zip" -d "$work/unpacked" || fail "unzip could not unpack $zip"
dir="$work/unpacked/cubrix-$version"

runnable_files="cubrix.dll cubrix_host.exe d3dx.dll Cursors/rotate.cur Cursors/zoom.cur Cursors/pick.cur
                Painters/scale_painters.dll Painters/checker_painter.dll sample_bars.csv"
for f in README.md docs/user-guide.md docs/host-guide.md docs/painter-guide.md include/cubrix.h \
         include/bar_painter.h include/cubrix_values.h examples/painters/scale_painters.cpp examples/painters/checker_painter.cpp \
         examples/painters/plugin_painter.h examples/painters/CMakeLists.txt examples/painters/BUILD.md \
         examples/host/host_example.c examples/host/CMakeLists.txt examples/host/BUILD.md \
         $(for f in $runnable_files; do echo "x86/$f x64/$f"; done); do
  [ -s "$dir/$f" ] || fail "the package has no $f"
done
unzip -Z1 "$zip" | grep -E '\.(debug|pdb)$' && fail "debug information is shipped"
# Every image the guides and the README show is in the package.
for page in "$dir/README.md" "$dir"/docs/*.md; do
  for image in $(grep -o '([a-z/_-]*\.png)' "$page" | tr -d '()'); do
    [ -s "$(dirname "$page")/$image" ] || fail "$(basename "$page") shows $image, which the package lacks"
  done
done
# The kit holds the sources the tree builds, the example as the guide prints it.
for f in scale_painters.cpp checker_painter.cpp plugin_painter.h; do
  cmp -s "$source_dir/plugins/$f" "$dir/examples/painters/$f" || fail "examples/painters/$f is not plugins/$f"
done
cmp -s "$x64_build/tests/docs/examples/host_example.c" "$dir/examples/host/host_example.c" ||
  fail "examples/host/host_example.c is not the host guide's example"

# The binaries' file format: 32-bit in x86\, 64-bit in x64\ (the kit's as well, below).
format_of() { "$objdump" -f "$1" 2>/dev/null | sed -n 's/.*file format //p'; }
format_x86=pei-i386 format_x64=pei-x86-64
# The folder value each build's host registers.
value_x86=WorkingDirectory value_x64=WorkingDirectory64
cd "$dir" || fail "no $dir"
mapfile -t binaries < <(find x86 x64 -name '*.dll' -o -name '*.exe' | sort)
[ "${#binaries[@]}" -eq 10 ] || fail "${#binaries[@]} binaries, not 5 a folder: ${binaries[*]}"
# The debug information is kept beside the zip, one file a binary, which the binary names.
debug="$work/package/debug"
for b in "${binaries[@]}"; do
  expected="format_${b%%/*}"
  [ "$(format_of "$b")" = "${!expected}" ] || fail "$b is $(format_of "$b"), not ${!expected}"
  "$objdump" -h "$b" | grep -q '\.debug_' && fail "$b still holds debug sections"
  "$objdump" -h "$debug/$b.debug" 2>/dev/null | grep -q '\.debug_info' || fail "no debug information for $b in $debug"
  "$objdump" -s -j .gnu_debuglink "$b" | grep -q "$(basename "$b" | cut -c1-8)" || fail "$b does not name its .debug file"
done

# Every thread of the prefix's Windows processes, as Wine's debugger shows them: "bt all" lists every
# process once it is attached to one (the prefix's services.exe, always there).
backtraces() {
  local services p
  # The Unix side first: which of the prefix's processes are there, and what each waits in.
  for p in $(pgrep -f 'wine|\.exe'); do
    { tr '\0' '\n' <"/proc/$p/environ" | grep -xF "WINEPREFIX=$WINEPREFIX" >/dev/null &&
      ps -o pid=,ppid=,stat=,wchan:24=,etime=,args= -p "$p"; } 2>/dev/null
  done
  # The suite turns the debugger off for crashes; it is let run here.
  services=$(printf 'info proc\nquit\n' | WINEDLLOVERRIDES='mscoree,mshtml=' timeout 60 wine winedbg 2>/dev/null |
             tr -d '\r' | awk "/'services.exe'/ { print \$1; exit }")
  [ -n "$services" ] || { echo "(no process to show)"; return; }
  printf 'attach 0x%s\nbt all\ndetach\nquit\n' "$services" |
    WINEDLLOVERRIDES='mscoree,mshtml=' timeout 120 wine winedbg 2>&1 | tr -d '\r'
}
# Wine's console output ends its lines with CR LF. Bounded: a program that does not end in 300 s (a run
# takes seconds) is shown with the prefix's threads and fails.
run() {
  local out rc
  out=$(mktemp)
  wine "$@" </dev/null >"$out" 2>&1 &
  local pid=$! waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 300 ]; do sleep 1; waited=$((waited + 1)); done
  local hung=0
  if kill -0 "$pid" 2>/dev/null; then
    echo "[ hang ] wine $* did not end within 300 s; the threads of the prefix's processes:"
    backtraces
    wineserver -k >/dev/null 2>&1
    hung=1
  fi
  wait "$pid"
  rc=$?
  [ "$hung" = 1 ] && rc=124
  tr -d '\r' <"$out"
  rm -f "$out"
  return "$rc"
}
# A fresh prefix of its own, as on a new machine: its own registry, its own wineserver. The one before it
# passed, so it goes (the suite's own prefix and server are never touched).
prefix=""
fresh_prefix() {
  if [ -n "$prefix" ]; then
    wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1
    rm -rf "$prefix"
  fi
  prefix="$work/prefix-$1"
  export WINEPREFIX="$prefix" WINEARCH="$1" WINEDEBUG=-all
  wineboot -i </dev/null >"$work/wineboot-$1.log" 2>&1 || fail "wineboot: $(cat "$work/wineboot-$1.log")"
  # No window manager runs on Xvfb: unmanaged windows spare Wine its wait on every hide.
  run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
}
trap '[ -n "$prefix" ] && wineserver -k >/dev/null 2>&1' EXIT

# A value as the registry holds it.
registry_value() {
  run reg query "HKCU\\Software\\Kellmark\\Cubrix$1" /v "$2" | sed -n "s/^ *$2 *REG_[A-Z]* *//p"
}
# Registers folder $1 with its host: $2 is the folder value its build writes.
register() {
  (cd "$1" && run cubrix_host.exe --register) >"$work/register.txt" ||
    fail "--register in $1: $(cat "$work/register.txt")"
  grep -q "^$2 = .*\\\\$(basename "$1")\\\\\$" "$work/register.txt" || fail "--register in $1 wrote: $(cat "$work/register.txt")"
  grep -q '^EfficientDrawing = 1$' "$work/register.txt" && grep -q '^DrawingOrder = 1$' "$work/register.txt" &&
    grep -q '^TrueAspect = 1$' "$work/register.txt" ||
    fail "--register wrote: $(cat "$work/register.txt")"
}
# Shows the sample scene with folder $1's host; the saved picture must show the sample's bars as the colour scale
# the registration chose paints them, in the true proportions it chose: a good part of it lit (a tenth), dark
# violet bars (value 0) and yellow ones (value 1000) among it.
show_sample() {
  rm -f "$1/shot.bmp"
  (cd "$1" && timeout 120 wine cubrix_host.exe --screenshot shot.bmp sample_bars.csv </dev/null 2>&1 | tr -d '\r') \
    >"$work/show.txt"
  grep -q '^modal result: 2' "$work/show.txt" || fail "$1: no modal result: $(cat "$work/show.txt")"
  [ -s "$1/shot.bmp" ] || fail "$1: the host saved no picture"
  share() { "$convert" "$1/shot.bmp" -fx "$2" -format '%[fx:mean]' info:; }
  local lit violet yellow
  lit=$(share "$1" 'max(r,max(g,b)) > 0.1 ? 1 : 0')
  violet=$(share "$1" 'b > 0.2 && g < 0.1 && r > 0.12 ? 1 : 0')
  yellow=$(share "$1" 'r > 0.6 && g > 0.55 && b < 0.3 ? 1 : 0')
  echo "$1: lit $lit, violet $violet, yellow $yellow"
  awk -v l="$lit" -v v="$violet" -v y="$yellow" 'BEGIN { exit !(l > 0.1 && v > 0.01 && y > 0.01) }' ||
    fail "$1: the picture does not show the sample's bars"
}

# The 32-bit folder on a 32-bit system, as a user installs it; the drawing mode the registration chooses.
fresh_prefix win32
(cd x86 && run cubrix_host.exe --register --continuous) >"$work/register.txt" &&
  grep -q '^EfficientDrawing = 0$' "$work/register.txt" || fail "--register --continuous: $(cat "$work/register.txt")"
[ "$(registry_value '' EfficientDrawing)" = 0x0 ] || fail "--register --continuous left EfficientDrawing $(registry_value '' EfficientDrawing)"
register x86 "$value_x86"
[ "$(registry_value '' EfficientDrawing)" = 0x1 ] || fail "--register left EfficientDrawing $(registry_value '' EfficientDrawing)"
[ "$(registry_value '' ActivePainter)" = "Colour scale" ] || fail "--register left ActivePainter $(registry_value '' ActivePainter)"
show_sample x86

# Both folders on a 64-bit system: each build has its own folder value, so both work once both are registered.
fresh_prefix win64
run "$probe" "${binaries[@]}" >"$work/versions.txt" || fail "version resources: $(cat "$work/versions.txt")"
while read -r file fixed product original; do
  [ "$fixed" = "$version.0" ] && [ "$product" = "$version" ] && [ "$original" = "$(basename "$file")" ] ||
    fail "$file has version $fixed / $product / $original, not $version"
done <"$work/versions.txt"
[ "$(wc -l <"$work/versions.txt")" -eq "${#binaries[@]}" ] || fail "versions: $(cat "$work/versions.txt")"
register x86 "$value_x86"
register x64 "$value_x64"
[ "$(registry_value '\Folders' "$value_x86")" = "$(winepath -w "$dir/x86")\\" ] &&
  [ "$(registry_value '\Folders' "$value_x64")" = "$(winepath -w "$dir/x64")\\" ] ||
  fail "the folder values: $(run reg query 'HKCU\Software\Kellmark\Cubrix\Folders')"
show_sample x86
show_sample x64

# The kit, built from the unpacked files alone (include\ and examples\ where the package puts them), with each
# toolchain: with CMake as BUILD.md says, and with its one-line commands. Then each pair of a built host and
# built painters runs in a copy of its build's folder that holds no other painter, the scale painter chosen:
# value 0 blue, 500 white, 1000 red (the built-in painter would show red, lit and green).
run reg add 'HKCU\Software\Kellmark\Cubrix' /v ActivePainter /d 'Blue-white-red scale' /f >/dev/null
for toolchain in i686 x86_64; do
  arch=x86 && [ "$toolchain" = x86_64 ] && arch=x64
  format="format_$arch" value="value_$arch"
  kit="$work/kit-$arch"
  mkdir -p "$kit" && cp -r include examples "$kit/" || fail "cannot copy the kit"
  for part in painters host; do
    # BUILD.md's commands: its CMake lines (given for i686; the other toolchain by the name in its note), and
    # the toolchain's own one-line commands.
    sed -n 's/^    \(cmake .*\)$/\1/p' "examples/$part/BUILD.md" | sed "s/i686-w64-mingw32/$toolchain-w64-mingw32/" \
      >"$kit/$part-cmake.sh"
    grep -E "^    $toolchain-w64-mingw32-g(cc|\+\+) " "examples/$part/BUILD.md" | sed 's/^    //' >"$kit/$part-lines.sh"
    [ "$(wc -l <"$kit/$part-cmake.sh")" -eq 2 ] && [ -s "$kit/$part-lines.sh" ] ||
      fail "examples/$part/BUILD.md gives no commands for $toolchain"
    for way in cmake lines; do
      (cd "$kit/examples/$part" && bash -e "$kit/$part-$way.sh") >"$kit/$part-$way.log" 2>&1 ||
        fail "$part with $way for $toolchain: $(tail -30 "$kit/$part-$way.log")"
    done
  done
  for way in cmake lines; do
    folder="$work/run-$arch-$way"
    cp -r "$arch" "$folder" && rm -f "$folder"/Painters/*.dll || fail "cannot copy $arch"
    for f in painters/scale_painters.dll painters/checker_painter.dll host/host_example.exe; do
      from="$kit/examples/$(dirname "$f")/$(basename "$f")"
      [ "$way" = cmake ] && from="$kit/examples/$(dirname "$f")/build/$(basename "$f")"
      [ -s "$from" ] || fail "$way for $toolchain made no $(basename "$f")"
      [ "$(format_of "$from")" = "${!format}" ] || fail "$from is $(format_of "$from"), not ${!format}"
      case "$f" in painters/*) cp "$from" "$folder/Painters/" ;; *) cp "$from" "$folder/" ;; esac
    done
    register "$folder" "${!value}"
    # The probes look where the sample's bars lie in the stretched picture.
    run reg add 'HKCU\Software\Kellmark\Cubrix' /v TrueAspect /t REG_DWORD /d 0 /f >/dev/null
    run "$host_probe" "$(winepath -w "$folder/host_example.exe")" b w r >"$work/kit.txt" ||
      fail "$arch, built with $way: $(cat "$work/kit.txt")"
    echo "$arch, built with $way: $(head -1 "$work/kit.txt")"
  done
done
echo "package works: unpacked, registered and shown on both systems, its kit built and run"
# The prefixes are large: kept only when the test fails, to look into.
wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1
rm -rf "$prefix"
