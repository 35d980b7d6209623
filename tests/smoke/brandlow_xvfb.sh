#!/usr/bin/env bash
# The real brandlow in a virtual X display: the panel appears, a hot key
# and a mouse click change the value a button shows, the title names the
# object and marks a change, Ctrl+Z and Ctrl+Y take it back and forth,
# Ctrl+S saves to the file a (stand-in) save dialog names, and Escape ends
# the program with 0.
# Usage: brandlow_xvfb.sh BRANDLOW BRANDLOW_RENDER
# Exits 77 (skipped) only when Xvfb is missing.
set -euo pipefail

brandlow=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"
sample="$here/../../samples/torus.3ds"

xvfb_requires xdotool xwd
convert=/usr/bin/convert
[[ -x $convert ]] || convert=$(command -v convert) || { echo "FAIL: ImageMagick convert is not installed"; exit 1; }

xvfb_workspace

start_xvfb 1280x1024 "$work/xvfb.log" || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

# A stand-in for zenity: it logs its arguments and answers a file
# selection with $work/saved.asc.
mkdir -p "$work/fake"
cat >"$work/fake/zenity" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$work/zenity.log"
case "\$1" in --file-selection) echo "$work/saved.asc" ;; esac
exit 0
SCRIPT
chmod +x "$work/fake/zenity"

cd "$work"
PATH="$work/fake:$PATH" "$brandlow" "$sample" >"$work/brandlow.log" 2>&1 &
app_pid=$!

wait_for_window "$work/brandlow.log"

# The colour at client (x, y) of a fresh screenshot, as 6 hex digits.
shot() { xwd -root -silent >"$work/shot.xwd"; }
pixel() {
  "$convert" "$work/shot.xwd" -crop "1x1+$1+$2" +repage -depth 8 txt:- |
    tail -n 1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
# The pixels of a client rectangle, as text, for comparisons.
region() {
  "$convert" "$work/shot.xwd" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- | tail -n +2
}

eval "$(xdotool getwindowgeometry --shell "$window")"
# The button panel is 400 pixels wide at the top right of the client area.
panel_x=$((X + WIDTH - 400))
panel_y=$Y

# Wait until the panel is drawn: the frame of "rotary" runs along panel row 2.
ok=""
for _ in $(seq 100); do
  shot
  if [[ $(pixel $((panel_x + 40)) $((panel_y + 2))) == "#00FF00" ]]; then ok=1; break; fi
  sleep 0.1
done
[[ -n $ok ]] || { echo "FAIL: the button panel did not appear"; exit 1; }
[[ $(pixel $((panel_x + 40)) $((panel_y + 21))) == "#000000" ]] || { echo "FAIL: no gap between buttons"; exit 1; }

# F12 advances "rotary": its value label (x0 + 93.., 16 rows) changes, and
# after four presses it shows the first value again.
value_area() { region $((panel_x + 95)) $((panel_y + 2)) 32 16; }
before=$(value_area)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key F12
changed=""
for _ in $(seq 50); do
  sleep 0.1
  shot
  if [[ $(value_area) != "$before" ]]; then changed=1; break; fi
done
[[ -n $changed ]] || { echo "FAIL: F12 did not change the value shown"; exit 1; }
xdotool key F12 F12 F12
back=""
for _ in $(seq 50); do
  sleep 0.1
  shot
  if [[ $(value_area) == "$before" ]]; then back=1; break; fi
done
[[ -n $back ]] || { echo "FAIL: four presses of F12 did not come back to the first value"; exit 1; }

# The mouse: a click on "rotary" (panel (2, 2)-(85, 20)) fires it too.
xdotool mousemove $((panel_x + 40)) $((panel_y + 10)) click 1
clicked=""
for _ in $(seq 50); do
  sleep 0.1
  shot
  if [[ $(value_area) != "$before" ]]; then clicked=1; break; fi
done
[[ -n $clicked ]] || { echo "FAIL: a click on the button did not change its value"; exit 1; }

# The title: the file's name, a mark after a change, none once it is
# taken back or saved.
title_becomes() {
  local title=""
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$window" 2>/dev/null || true)
    [[ $title == "$1" ]] && return 0
    sleep 0.1
  done
  echo "FAIL: the title is '$title', not '$1' ($2)"
  exit 1
}
title_becomes "torus.3ds - Brandlow SSE3" "at start-up"
xdotool key b
title_becomes "teapot * - Brandlow SSE3" "after B"
xdotool key ctrl+z
title_becomes "torus.3ds - Brandlow SSE3" "after Ctrl+Z"
xdotool key ctrl+y
title_becomes "teapot * - Brandlow SSE3" "after Ctrl+Y"
xdotool key ctrl+s
title_becomes "saved.asc - Brandlow SSE3" "after Ctrl+S"
[[ -s $work/saved.asc ]] || { echo "FAIL: Ctrl+S wrote no saved.asc"; exit 1; }
grep -q -- '--file-selection --save --confirm-overwrite' "$work/zenity.log" ||
  { echo "FAIL: Ctrl+S asked no save dialog: $(cat "$work/zenity.log")"; exit 1; }
grep -qx "brandlow: Saved saved.asc in $work" "$work/brandlow.log" ||
  { echo "FAIL: no save notice: $(cat "$work/brandlow.log")"; exit 1; }

xdotool key Escape
status=""
for _ in $(seq 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    set +e; wait "$app_pid"; status=$?; set -e
    app_pid=""
    break
  fi
  sleep 0.1
done
[[ -n $status ]] || { echo "FAIL: Escape did not end brandlow"; exit 1; }
[[ $status == 0 ]] || { echo "FAIL: brandlow ended with $status"; cat "$work/brandlow.log"; exit 1; }
echo "PASS"
