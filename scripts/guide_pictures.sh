#!/usr/bin/env bash
# Takes the guides' pictures from the real host on an Xvfb of its own, driven with xdotool as a user would:
# the view, its menus and every dialog, into docs/images/ as small palette PNGs. Run it after a build (for
# example ./scripts/run.sh) whenever what the windows show has changed.
set -uo pipefail
source "$(dirname "$0")/env.sh"
RUNNABLE="$BUILD_DIR/runnable"
[ -x "$RUNNABLE/cubrix_host.exe" ] || { echo "build first: no $RUNNABLE/cubrix_host.exe" >&2; exit 1; }
OUT="$ROOT/docs/images"
RAW="$BUILD_DIR/pictures"
mkdir -p "$OUT" "$RAW"
# A prefix of its own: the built-in painter whatever a test stored, and no test run disturbed.
export WINEPREFIX="$BUILD_DIR/pictures-prefix"
export CUBRIX_XVFB=1
trap cubrix_cleanup EXIT
cubrix_display 24
cubrix_wine_up
wine "$RUNNABLE/cubrix_host.exe" --register </dev/null >/dev/null 2>&1 || { echo "cannot register" >&2; exit 1; }

# The X window of a top-level window with this caption, waited for up to 15 s.
win() {
  local id=""
  for _ in $(seq 75); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  echo "no window \"$1\"" >&2
  exit 1
}
# The pointer to (x, y) of window $1, counted from its top left corner (caption included).
at() { eval "$(xdotool getwindowgeometry --shell "$1")"; xdotool mousemove $((X + $2)) $((Y + $3)); }
click() { at "$@"; sleep 0.1; xdotool click 1; sleep 0.4; }
# Screen area of window $1 (or W x H from its corner) as $RAW/$2.png.
grab() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${3:-$WIDTH}x${4:-$HEIGHT}+$X+$Y" +repage "$RAW/$2.png"
}
drag() {  # window, button, from x, y, by dx, dy
  at "$1" "$3" "$4"; sleep 0.2; xdotool mousedown "$2"
  for i in $(seq 10); do at "$1" $(($3 + i * $5 / 10)) $(($4 + i * $6 / 10)); sleep 0.05; done
  xdotool mouseup "$2"; sleep 0.5
}
# Focus on the view without changing it: a left click with no movement turns nothing.
focus_view() { click "$VIEW" 300 250; }
# The coordinate system X right, Y into the screen, Z up (applied), then the keyboard back to the view.
z_up() {
  focus_view
  xdotool key ctrl+alt+s
  COORD=$(win "Change coordinate system")
  click "$COORD" 252 108; click "$COORD" 252 31; click "$COORD" 163 31
  xdotool key Return; sleep 0.5
  focus_view
}
# Replaces an edit's text.
type_into() { click "$1" "$2" "$3"; xdotool key End shift+Home Delete; xdotool type -- "$4"; sleep 0.1; }

(cd "$RUNNABLE" && exec wine cubrix_host.exe sample_bars.csv </dev/null >"$RAW/host.log" 2>&1) &
VIEW=$(win "Cubrix 2000")
sleep 2

drag "$VIEW" 1 207 150 60 45
grab "$VIEW" view

# A pick of the middle bar, then the information window.
focus_view
xdotool type p; sleep 0.3
click "$VIEW" 200 175
grab "$VIEW" view-picked
xdotool key ctrl+i
INFO=$(win "Selected bar information")
sleep 1.5  # its labels paint after the window shows
grab "$INFO" selected-bar-info

# The three menus side by side.
focus_view
for menu in "20 file" "72 transform" "139 settings"; do
  set -- $menu
  click "$VIEW" "$1" 33
  grab "$VIEW" "menu-$2" 300 240
  xdotool key Escape Escape; sleep 0.3
done
convert "$RAW/menu-file.png" "$RAW/menu-transform.png" "$RAW/menu-settings.png" +append "$RAW/menus.png"

# Clipping: first the report of an empty field, then a box that cuts the scene at x = 0.5.
focus_view
xdotool key ctrl+c
CLIP=$(win "Clipping")
click "$CLIP" 17 42
click "$CLIP" 170 187
grab "$(win "cubrix_host")" clipping-error
xdotool key Return; sleep 0.4
type_into "$CLIP" 110 91 -4; type_into "$CLIP" 270 91 0.5
type_into "$CLIP" 110 124 -4; type_into "$CLIP" 270 124 4
type_into "$CLIP" 110 157 -4; type_into "$CLIP" 270 157 4
grab "$CLIP" clipping
click "$CLIP" 170 187
grab "$VIEW" view-clipped
click "$CLIP" 17 42
click "$CLIP" 170 187

# Value range: the sample scene's values from 400 to 1000, then all bars again.
focus_view
xdotool key ctrl+v
RANGE=$(win "Value range")
click "$RANGE" 20 42
type_into "$RANGE" 180 91 400; type_into "$RANGE" 180 120 1000
grab "$RANGE" value-range
click "$RANGE" 131 154
grab "$VIEW" view-filtered
click "$RANGE" 20 42
click "$RANGE" 131 154

# Coordinate system: X right, Y into the screen, Z up; then cancelled.
focus_view
xdotool key ctrl+alt+s
COORD=$(win "Change coordinate system")
click "$COORD" 252 108; click "$COORD" 252 31; click "$COORD" 163 31
grab "$COORD" coordinate-system
xdotool key Escape; sleep 0.4

# The painter dialog with a sample painter selected; cancelled.
focus_view
xdotool key ctrl+p
PAINTERS=$(win "Painters")
click "$PAINTERS" 60 82
grab "$PAINTERS" painters
click "$PAINTERS" 200 238

# The colour legend beside the view.
focus_view
xdotool key ctrl+l
LEGEND=$(win "Colour legend")
sleep 1
grab "$LEGEND" colour-legend

# The save dialog with the PNG type chosen (then cancelled: nothing is written).
focus_view
xdotool key ctrl+s
SAVE=$(win "Save As")
sleep 1
click "$SAVE" 375 354
xdotool key Down Return
sleep 0.5
grab "$SAVE" save-png
xdotool key Escape
sleep 1

focus_view; xdotool key alt+F4
for _ in $(seq 50); do [ -z "$(jobs -r)" ] && break; sleep 0.2; done

# Bars far from the origin, fitted into the view with Ctrl+F.
for i in 0 1 2; do for j in 0 1 2; do
  echo "$((1000 + 20 * i)),$((2000 + 20 * j)),0,$((1012 + 20 * i)),$((2012 + 20 * j)),$((2 + 3 * i + j)),$((100 * (3 * i + j)))"
done; done >"$RAW/far-bars.csv"
(cd "$RUNNABLE" && exec wine cubrix_host.exe "$(winepath -w "$RAW/far-bars.csv")" </dev/null >>"$RAW/host.log" 2>&1) &
VIEW=$(win "Cubrix 2000")
sleep 2
focus_view
drag "$VIEW" 1 207 150 40 30
xdotool key ctrl+f; sleep 1
grab "$VIEW" view-fitted
xdotool key alt+F4
for _ in $(seq 50); do [ -z "$(jobs -r)" ] && break; sleep 0.2; done

# A layered mesh as a UTM-placed model is written (X east, Y north, Z up to 0), from above (key 1) after the
# coordinate system X right, Y into the screen, Z up.
for k in 0 1 2 3; do for j in $(seq 0 11); do for i in $(seq 0 11); do
  echo "$((500000 + 100 * i)),$((6100000 + 100 * j)),$((-400 + 100 * k)),$((500100 + 100 * i)),$((6100100 + 100 * j)),$((-300 + 100 * k)),$(( (250 * k + 40 * ((i + j) % 5)) ))"
done; done; done >"$RAW/mesh.csv"
(cd "$RUNNABLE" && exec wine cubrix_host.exe --fit "$(winepath -w "$RAW/mesh.csv")" </dev/null >>"$RAW/host.log" 2>&1) &
VIEW=$(win "Cubrix 2000")
sleep 2
z_up
xdotool key 1; sleep 1
grab "$VIEW" view-from-above
xdotool key alt+F4
for _ in $(seq 50); do [ -z "$(jobs -r)" ] && break; sleep 0.2; done

# The slice: a layered model of 12 x 12 x 8 cells with a body in it, sliced across Z at a typed coordinate
# in its dialog, then a cell up with PgUp, through the body.
awk 'BEGIN { for (k = 0; k < 8; k++) for (j = 0; j < 12; j++) for (i = 0; i < 12; i++) {
  d = (i - 6) ^ 2 + (j - 5) ^ 2 + 2 * (k - 3) ^ 2; v = d < 12 ? 950 : 100 + 60 * k
  printf "%d,%d,%d,%d,%d,%d,%d\n", 100 * i, 100 * j, 100 * k - 800, 100 * i + 100, 100 * j + 100, 100 * k - 700, v } }' \
  >"$RAW/layers.csv"
(cd "$RUNNABLE" && exec wine cubrix_host.exe --fit "$(winepath -w "$RAW/layers.csv")" </dev/null >>"$RAW/host.log" 2>&1) &
VIEW=$(win "Cubrix 2000")
sleep 2
drag "$VIEW" 1 207 150 60 45
focus_view
xdotool key ctrl+k
SLICE=$(win "Slice")
click "$SLICE" 20 42
type_into "$SLICE" 180 140 -550
grab "$SLICE" slice
click "$SLICE" 131 180
focus_view
xdotool key Prior; sleep 1
grab "$VIEW" view-sliced
focus_view; xdotool key alt+F4
for _ in $(seq 50); do [ -z "$(jobs -r)" ] && break; sleep 0.2; done

# A UTM-placed model of 8 x 6 x 4 cells with the axes box (Ctrl+B), turned and fitted.
for i in $(seq 0 7); do for j in $(seq 0 5); do for k in 0 1 2 3; do
  echo "$((500000 + 500 * i)),$((6100000 + 500 * j)),$((-2000 + 500 * k)),$((500500 + 500 * i)),$((6100500 + 500 * j)),$((-1500 + 500 * k)),$((60 * (i + j) + 100 * k))"
done; done; done >"$RAW/utm-model.csv"
(cd "$RUNNABLE" && exec wine cubrix_host.exe --fit "$(winepath -w "$RAW/utm-model.csv")" </dev/null >>"$RAW/host.log" 2>&1) &
VIEW=$(win "Cubrix 2000")
sleep 2
focus_view
xdotool key ctrl+b
drag "$VIEW" 1 207 150 50 -70
xdotool key ctrl+f; sleep 1
grab "$VIEW" axes-box
xdotool key alt+F4
for _ in $(seq 50); do [ -z "$(jobs -r)" ] && break; sleep 0.2; done

# A tensor-mesh conductivity model of 40 x 40 x 25 cells as a geophysicist exports it: UTM-placed, cells
# growing towards the sides and with depth, conductivities in S/m (a layered resistive host, a conductive
# body at 600 m). Encoded by the host, Z up, exaggeration 3, the colour scale over the logarithm: seen from the
# north far to near, then with the opacity that follows the value, turned, and its legend.
awk 'function edges(e, n, lo, hi,   p, g, k, w, s, t) {  # n cells: a core of equal ones, padding growing 8 times
  p = int(n / 4); g = 8 ^ (1 / p); s = 0
  for (k = 0; k < n; k++) { w[k] = k < p ? g ^ (p - k) : (k >= n - p ? g ^ (k - n + p + 1) : 1); s += w[k] }
  e[0] = lo; t = lo; for (k = 0; k < n; k++) { t += w[k] * (hi - lo) / s; e[k + 1] = t } }
BEGIN { edges(x, 40, 500000, 504000); edges(y, 40, 6100000, 6104000)
  s = 0; for (k = 0; k < 25; k++) { w[k] = k < 15 ? 1 : 1.23 ^ (k - 14); s += w[k] }
  z[25] = 0; for (k = 24; k >= 0; k--) z[k] = z[k + 1] - w[24 - k] * 2000 / s
  srand(1)
  for (k = 0; k < 25; k++) for (j = 0; j < 40; j++) for (i = 0; i < 40; i++) {
    cx = (x[i] + x[i + 1]) / 2; cy = (y[j] + y[j + 1]) / 2; cz = (z[k] + z[k + 1]) / 2
    c = cz > -80 ? 0.01 : (cz > -1200 ? 0.001 : 0.0002)
    d = ((cx - 502300) / 500) ^ 2 + ((cy - 6101800) / 300) ^ 2 + ((cz + 600) / 200) ^ 2
    if (d < 1) c = 0.3 * (1 - 0.5 * d)
    printf "%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.4g\n", x[i], y[j], z[k], x[i + 1], y[j + 1], z[k + 1], c * 10 ^ (0.16 * (rand() - 0.5)) } }' \
  >"$RAW/tensor-mesh.csv"
geo_view() {  # the model in the host with its options; Z up, the view from the north
  (cd "$RUNNABLE" && exec wine cubrix_host.exe --fit --exaggeration 3 --value-log10 --value-scale 250 --value-offset -4 \
    --value-unit S/m --colour-log "$@" "$(winepath -w "$RAW/tensor-mesh.csv")" </dev/null >>"$RAW/host.log" 2>&1) &
  VIEW=$(win "Cubrix 2000")
  sleep 2
  z_up
  xdotool key 2; sleep 2
}
geo_view
grab "$VIEW" geo-far-to-near
xdotool key alt+F4
for _ in $(seq 50); do [ -z "$(jobs -r)" ] && break; sleep 0.2; done
geo_view --colour-opacity
grab "$VIEW" geo-opacity
xdotool key Left Left Up; sleep 2
grab "$VIEW" geo-opacity-turned
xdotool key ctrl+l
LEGEND=$(win "Colour legend")
sleep 1.5
grab "$LEGEND" geo-legend
focus_view; xdotool key alt+F4
for _ in $(seq 50); do [ -z "$(jobs -r)" ] && break; sleep 0.2; done

small() { convert "$RAW/$1.png" -strip +dither -colors "$2" "PNG8:$OUT/$1.png"; }
for p in view view-picked view-clipped view-filtered view-fitted view-from-above view-sliced axes-box geo-far-to-near \
  geo-opacity geo-opacity-turned; do small "$p" 128; done
for p in menus clipping clipping-error value-range slice painters selected-bar-info colour-legend save-png geo-legend; do
  small "$p" 32
done
small coordinate-system 16
echo "Pictures in $OUT:"; ls -l "$OUT"
