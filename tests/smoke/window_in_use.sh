#!/usr/bin/env bash
# The real brandlow in use under a window manager (fvwm) in a virtual X
# display: a burst of pointer motion at full speed leaves no backlog of
# passes (the processor rests within half a second after it); keys typed
# while a file dialog is open are not replayed as hot keys afterwards; a
# window resized by the window manager, or maximised, is laid out again for
# its new client area, as brandlow-render lays out that screen; the wheel
# zooms; with motion blur on, a stopped object rests once its trails settle.
# Usage: window_in_use.sh BRANDLOW BRANDLOW_RENDER
# Exits 77 (skipped) only when Xvfb is missing.
set -euo pipefail

brandlow=$(realpath "$1")
render=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"
sample="$here/../../samples/torus.3ds"

xvfb_requires xdotool fvwm wmctrl xwd convert compare

xvfb_workspace
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"

start_xvfb 1280x1024 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# fvwm without a configuration file: its built-in defaults.
fvwm -f /dev/null >"$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; stop_xvfb_workspace' EXIT

# A stand-in for zenity: it records each call, and a file selection takes
# a while before it is cancelled, as a user would take to type a path.
mkdir -p "$work/fake"
cat >"$work/fake/zenity" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$1" >>"$FAKE_LOG"
case "$1" in --file-selection) sleep 1.5; printf 'closed\n' >>"$FAKE_LOG"; exit 1 ;; esac
exit 0
SCRIPT
chmod +x "$work/fake/zenity"
export FAKE_LOG=$work/zenity.log
: >"$FAKE_LOG"

PATH="$work/fake:$PATH" "$brandlow" "$sample" >"$work/out" 2>"$work/err" &
app_pid=$!
wait_for_window "$work/err"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# Processor time of brandlow so far, in clock ticks (user + system).
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)

# CPU use of brandlow over a second, in ticks.
second() {
  local before
  before=$(ticks)
  sleep 1
  echo $(( $(ticks) - before ))
}

# Stopped ("run / stop" F11), the program rests between messages. The
# pointer goes into the window first: fvwm's focus follows it.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 20)) $((Y + 100))
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key F11
sleep 1
used=$(second)
(( used * 10 <= hz )) || fail "stopped, brandlow used $used of $hz ticks in a second"
# 600 motions across the view, from one xdotool, as fast as it sends them.
moves=()
for i in $(seq 600); do moves+=(mousemove $((X + 20 + i)) $((Y + 100 + i % 300))); done
xdotool "${moves[@]}"
# The burst has ended once the server has the pointer at its last place.
last="x:$((X + 620)) y:$((Y + 100))"
for _ in $(seq 100); do
  [[ $(xdotool getmouselocation) == "$last "* ]] && break
  sleep 0.05
done
sleep 0.5
used=$(second)
# At rest a second costs a few wake-ups; a backlog of passes costs most of it.
(( used * 10 <= hz )) || fail "after a burst of motion brandlow used $used of $hz ticks in a second"

# N opens the dialog; m, n and x typed while it is open (the start of a
# path) must not open three more once it closes.
xdotool key n
for _ in $(seq 100); do grep -q -- --file-selection "$FAKE_LOG" && break; sleep 0.05; done
xdotool type --delay 100 mnx
for _ in $(seq 100); do grep -q closed "$FAKE_LOG" && break; sleep 0.05; done
grep -q closed "$FAKE_LOG" || fail "the dialog did not close: $(cat "$FAKE_LOG")"
sleep 1
[[ $(grep -c -- --file-selection "$FAKE_LOG") == 1 ]] || fail "keys typed into the dialog opened more: $(cat "$FAKE_LOG")"

# The button panel the window shows at the top right of a client area of
# W x H, against the one brandlow-render draws for that layout (its screen
# is 30 rows shorter), with the same keys pressed.
panel_shown() {
  local width=$1 height=$2
  "$render" --screen "${width}x$((height - 30))" --keys F11 --png "$work/drawn.png" "$sample"
  convert "$work/drawn.png" -crop "400x250+$((width - 400))+0" +repage "$work/panel-drawn.png"
  for _ in $(seq 50); do
    xwd -silent -id "$window" | convert xwd:- -crop "400x250+$((width - 400))+0" +repage "$work/panel-shown.png"
    [[ $(compare -metric AE "$work/panel-drawn.png" "$work/panel-shown.png" null: 2>&1) == 0 ]] && return 0
    sleep 0.1
  done
  return 1
}
# Waits until the window's client area is W x H.
sized() {
  for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ $WIDTH == "$1" && $HEIGHT == "$2" ]] && return 0
    sleep 0.1
  done
  return 1
}

xdotool windowsize "$window" 900 640
sized 900 640 || fail "the window did not take 900 x 640: ${WIDTH}x$HEIGHT"
panel_shown 900 640 || fail "resized to 900 x 640, the window does not show the panel at its new place"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  (( WIDTH > 900 && HEIGHT > 640 )) && break
  sleep 0.1
done
(( WIDTH > 900 && HEIGHT > 640 )) || fail "the window was not maximised: ${WIDTH}x$HEIGHT"
panel_shown "$WIDTH" "$HEIGHT" || fail "maximised to ${WIDTH}x$HEIGHT, the window does not show the panel at its new place"
xwd -silent -id "$window" | convert xwd:- "$work/maximised.png"
# Below the view (rows 30 + h on, h = H - 130) the window is black.
view_rows=$((HEIGHT - 30 - 100))
bottom=$(convert "$work/maximised.png" -crop "$((WIDTH - 400))x$((HEIGHT - 30 - view_rows))+0+$((30 + view_rows))" \
  +repage -format '%[fx:maxima]' info:)
[[ $bottom == 0 ]] || fail "maximised, the rows under the view are not black"

# Three wheel steps towards the user (X button 5) over the view zoom out:
# the stopped object covers less of the view.
lit() {
  xwd -silent -id "$window" | convert xwd:- -crop "$((WIDTH - 400))x${view_rows}+0+30" +repage \
    -threshold 0 -format '%[fx:mean]' info:
}
before=$(lit)
xdotool mousemove $((X + 200)) $((Y + 200)) click 5 click 5 click 5
shrank=""
for _ in $(seq 50); do
  sleep 0.1
  awk -v a="$(lit)" -v b="$before" 'BEGIN { exit !(a < b * 0.6) }' && { shrank=1; break; }
done
[[ -n $shrank ]] || fail "the wheel did not zoom out (lit $before, then $(lit))"

# "mot. blur" (F1) on, in "dr. model" 0 (Space twice from 18), whose trails
# settle within a few dozen passes: then the program rests again.
xdotool key space space F1
sleep 3
used=$(second)
(( used * 10 <= hz )) || fail "stopped with motion blur, brandlow used $used of $hz ticks in a second"

xdotool key Escape
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
set +e; wait "$app_pid"; status=$?; set -e
app_pid=""
[[ $status == 0 ]] || fail "brandlow ended with $status: $(cat "$work/err")"
echo "PASS"
