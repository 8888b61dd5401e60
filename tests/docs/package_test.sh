#!/usr/bin/env bash
# The package as a user gets it: unpacked into a fresh folder with a fresh Wine prefix, registered with
# "cubrix_host --register", then the sample scene shown through the host's --screenshot; the saved picture
# must show the sample's bars. Also: nothing but stripped binaries shipped, each with the build's version.
# Arguments: zip, version, version probe program, objdump of the cross toolchain, scratch folder.
set -uo pipefail
zip="$1" version="$2" probe="$3" objdump="$4" work="$5"
fail() { echo "FAIL: $*" >&2; exit 1; }
convert=/usr/bin/convert  # ImageMagick's own (another convert may come first on PATH)

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
unzip -q "$zip" -d "$work" || fail "unzip could not unpack $zip"
dir="$work/cubrix-$version"
for f in cubrix.dll cubrix_host.exe d3dx.dll Cursors/rotate.cur Cursors/zoom.cur Cursors/pick.cur \
         Painters/scale_painters.dll Painters/checker_painter.dll sample_bars.csv README.md \
         docs/user-guide.md docs/host-guide.md docs/painter-guide.md; do
  [ -s "$dir/$f" ] || fail "the package has no $f"
done
unzip -Z1 "$zip" | grep -E '\.(debug|pdb)$' && fail "debug information is shipped"
# Every image the guides and the README show is in the package.
for page in "$dir/README.md" "$dir"/docs/*.md; do
  for image in $(grep -o '([a-z/_-]*\.png)' "$page" | tr -d '()'); do
    [ -s "$(dirname "$page")/$image" ] || fail "$(basename "$page") shows $image, which the package lacks"
  done
done

cd "$dir" || fail "no $dir"
mapfile -t binaries < <(find . -name '*.dll' -o -name '*.exe' | sort)
[ "${#binaries[@]}" -ge 5 ] || fail "only ${#binaries[@]} binaries: ${binaries[*]}"
# The debug information is kept beside the zip, one file a binary, which the binary names.
debug="$(dirname "$zip")/debug"
for b in "${binaries[@]}"; do
  "$objdump" -h "$b" | grep -q '\.debug_' && fail "$b still holds debug sections"
  "$objdump" -h "$debug/$b.debug" 2>/dev/null | grep -q '\.debug_info' || fail "no debug information for $b in $debug"
  "$objdump" -s -j .gnu_debuglink "$b" | grep -q "$(basename "$b" | cut -c1-8)" || fail "$b does not name its .debug file"
done

# A fresh prefix of its own, as on a new machine: its own registry, its own wineserver.
# Of the kind the build is for (scripts/env.sh sets WINEARCH).
export WINEPREFIX="$work/prefix" WINEARCH="${WINEARCH:-win32}" WINEDEBUG=-all
trap 'wineserver -k >/dev/null 2>&1' EXIT
wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot: $(cat "$work/wineboot.log")"

# Wine's console output ends its lines with CR LF.
wine "$probe" "${binaries[@]}" </dev/null 2>&1 | tr -d '\r' >"$work/versions.txt"
[ "${PIPESTATUS[0]}" = 0 ] || fail "version resources: $(cat "$work/versions.txt")"
while read -r file fixed product original; do
  [ "$fixed" = "$version.0" ] && [ "$product" = "$version" ] && [ "$original" = "$(basename "$file")" ] ||
    fail "$file has version $fixed / $product / $original, not $version"
done <"$work/versions.txt"
echo "version resources:" && cat "$work/versions.txt"

# The drawing mode the registration chooses, as the registry holds it: continuous when asked, else efficient.
efficient_value() {
  wine reg query 'HKCU\Software\Kellmark\Cubrix' /v EfficientDrawing </dev/null 2>&1 | tr -d '\r' |
    sed -n 's/^ *EfficientDrawing *REG_DWORD *//p'
}
wine cubrix_host.exe --register --continuous </dev/null 2>&1 | tr -d '\r' >"$work/register.txt"
[ "${PIPESTATUS[0]}" = 0 ] && grep -q '^EfficientDrawing = 0$' "$work/register.txt" ||
  fail "--register --continuous: $(cat "$work/register.txt")"
[ "$(efficient_value)" = 0x0 ] || fail "--register --continuous left EfficientDrawing $(efficient_value)"
wine cubrix_host.exe --register </dev/null 2>&1 | tr -d '\r' >"$work/register.txt"
[ "${PIPESTATUS[0]}" = 0 ] || fail "--register: $(cat "$work/register.txt")"
grep -q '^WorkingDirectory = .*cubrix-'"$version"'\\$' "$work/register.txt" ||
  fail "--register wrote: $(cat "$work/register.txt")"
grep -q '^EfficientDrawing = 1$' "$work/register.txt" || fail "--register wrote: $(cat "$work/register.txt")"
[ "$(efficient_value)" = 0x1 ] || fail "--register left EfficientDrawing $(efficient_value)"

rm -f shot.bmp
timeout 240 wine cubrix_host.exe --screenshot shot.bmp sample_bars.csv </dev/null 2>&1 | tr -d '\r' >"$work/show.txt"
rc=${PIPESTATUS[0]}
[ "$rc" = 0 ] || fail "the host ended with $rc: $(cat "$work/show.txt")"
grep -q '^modal result: 2' "$work/show.txt" || fail "no modal result: $(cat "$work/show.txt")"
[ -s shot.bmp ] || fail "the host saved no picture"
# The sample's bars: a good part of the picture lit, red bars (value 0) and green ones (value 1000) among it.
share() { "$convert" shot.bmp -fx "$1" -format '%[fx:mean]' info:; }
lit=$(share 'max(r,max(g,b)) > 0.1 ? 1 : 0')
red=$(share 'r > 0.5 && g < 0.35 && b < 0.35 ? 1 : 0')
green=$(share 'g > 0.5 && r < 0.35 && b < 0.35 ? 1 : 0')
echo "picture: lit $lit, red $red, green $green"
awk -v l="$lit" -v r="$red" -v g="$green" 'BEGIN { exit !(l > 0.15 && r > 0.01 && g > 0.01) }' ||
  fail "the picture does not show the sample's bars"
echo "package works: unpacked, registered, shown"
# The prefix is large: kept only when the test fails, to look into.
wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1
rm -rf "$WINEPREFIX"
