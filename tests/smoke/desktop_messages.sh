#!/usr/bin/env bash
# The real brandlow as a desktop program: without a window system it says so
# and ends; every message also reaches stderr, through the dialog program
# when SDL cannot show its box (an X server without a window manager), or
# alone; a missing dialog program is an error naming the packages; a
# refused N says so; the window is laid out for the display's usable area
# or for the client area --screen asks for, and one below the smallest
# layout is refused; the
# window shows the pixels the program drew.
# Usage: desktop_messages.sh BRANDLOW BRANDLOW_RENDER
# Exits 77 (skipped) only when Xvfb is missing.
set -euo pipefail

brandlow=$(realpath "$1")
render=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"
sample="$here/../../samples/torus.3ds"

xvfb_requires xdotool xwd convert compare

xvfb_workspace
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"

# Runs brandlow with a time limit, keeping stderr and the exit status.
run() {
  set +e
  # SDL turns SIGTERM into a quit message, which a program inside a box
  # never reads: the KILL after it ends a hung run instead of the test.
  timeout -k 5 60 "$@" >"$work/out" 2>"$work/err"
  status=$?
  set -e
}

# 1. No window system: one line and exit 1, at once, never an invisible
# run; nothing of SDL's or the Wayland library's own before it, also
# without XDG_RUNTIME_DIR.
for unset in "-u DISPLAY -u WAYLAND_DISPLAY" "-u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR"; do
  # shellcheck disable=SC2086
  run env $unset "$brandlow" "$sample"
  [[ $status == 1 ]] || fail "without DISPLAY ($unset) brandlow exits $status"
  [[ $(cat "$work/err") == "brandlow: no display available" ]] || fail "without DISPLAY ($unset): $(cat "$work/err")"
done

# Only the server's built-in fonts: SDL finds none for its own box then,
# whatever fonts the machine has installed, so every box of this test goes
# the way of a desktop where SDL cannot show one (to the dialog program).
start_xvfb 1024x768 "$work/xvfb.log" -fp built-ins || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# SDL's drivers that draw nowhere count as no display too.
for driver in offscreen dummy; do
  run env SDL_VIDEODRIVER=$driver "$brandlow" "$sample"
  [[ $status == 1 ]] || fail "with SDL_VIDEODRIVER=$driver brandlow exits $status"
  grep -q '^brandlow: no display available' "$work/err" || fail "$driver: $(cat "$work/err")"
done

# A stand-in for zenity: it records each call; a file selection answers
# with the path in $work/answer.
mkdir -p "$work/fake" "$work/empty"
cat >"$work/fake/zenity" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" >>"$FAKE_LOG"
case "$1" in --file-selection) cat "$FAKE_ANSWER" ;; esac
exit 0
SCRIPT
chmod +x "$work/fake/zenity"
export FAKE_LOG=$work/zenity.log FAKE_ANSWER=$work/answer
printf 'not an object' >"$work/bad.3ds"

# 2. An unreadable object: the line on stderr, and the dialog program shows
# the text because SDL has no box without a window manager.
: >"$FAKE_LOG"
run env PATH="$work/fake:$PATH" "$brandlow" "$work/bad.3ds"
[[ $status == 1 ]] || fail "a bad object exits $status"
refusal="Not an 3d object file or read error. ($work/bad.3ds: not a 3DS or ASC file)"
grep -qxF "brandlow: $refusal" "$work/err" || fail "no stderr line: $(cat "$work/err")"
grep -qxF -- "--error --no-markup --text=$refusal" "$FAKE_LOG" ||
  fail "the dialog program did not show the message: $(cat "$FAKE_LOG")"

# Neither zenity nor kdialog: the open-file dialog is an error naming the
# packages, on stderr alone.
run env PATH="$work/empty" "$brandlow"
[[ $status == 1 ]] || fail "no dialog program exits $status"
grep -q '^brandlow: No file dialog program was found: install zenity or kdialog' "$work/err" ||
  fail "no dialog program: $(cat "$work/err")"
[[ $(wc -l <"$work/err") == 1 ]] || fail "more than one line without a dialog program: $(cat "$work/err")"

# A screen below the smallest layout is refused as before.
run env PATH="$work/empty" "$brandlow" --screen 300x100 "$sample"
[[ $status == 1 ]] || fail "a tiny --screen exits $status"
grep -qx 'brandlow: Startup failed. (the screen leaves no room for the view: at least 404 x 102 is needed)' \
  "$work/err" || fail "a tiny --screen: $(cat "$work/err")"

# start W H [OPTION...]: starts brandlow on the sample with the stand-in
# dialog, waits for its window (up to a while for the size W x H) and sets
# $window, $X, $Y, $WIDTH and $HEIGHT.
start() {
  local want_width=$1 want_height=$2
  shift 2
  : >"$FAKE_LOG"
  PATH="$work/fake:$PATH" "$brandlow" "$@" "$sample" >"$work/out" 2>"$work/err" &
  app_pid=$!
  wait_for_window "$work/err"
  # The size settles once the window has its final geometry.
  for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ $WIDTH == "$want_width" && $HEIGHT == "$want_height" ]] && break
    sleep 0.1
  done
}
# Ends brandlow with Escape and expects exit 0.
stop() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key Escape
  local code=""
  for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      set +e; wait "$app_pid"; code=$?; set -e
      app_pid=""
      break
    fi
    sleep 0.1
  done
  [[ $code == 0 ]] || fail "brandlow did not end with 0 on Escape ($code): $(cat "$work/err")"
}

# 3. The whole client area is on the screen: 1024 x 768 with no panel and
# no window manager borders, so the view is laid out for a 1024 x 738
# screen.
start 1024 768
[[ $WIDTH == 1024 && $HEIGHT == 768 ]] || fail "the window is ${WIDTH}x$HEIGHT on a 1024x768 screen"
(( X >= 0 && Y >= 0 && X + WIDTH <= 1024 && Y + HEIGHT <= 768 )) || fail "the window at $X,$Y is not whole on the screen"

# A refused N says so, as the start-up reader does.
printf '%s\n' "$work/bad.3ds" >"$FAKE_ANSWER"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key n
said=""
for _ in $(seq 100); do
  grep -qxF "brandlow: $refusal" "$work/err" && { said=1; break; }
  sleep 0.1
done
[[ -n $said ]] || fail "a refused N printed nothing: $(cat "$work/err")"
# The line goes to stderr before the box is tried, so the dialog program
# may start a little later.
shown=""
for _ in $(seq 100); do
  grep -q -- '--error' "$FAKE_LOG" && { shown=1; break; }
  sleep 0.1
done
[[ -n $shown ]] || fail "a refused N showed no message: $(cat "$FAKE_LOG")"
stop

# --screen chooses the client area, the 30-row name strip included: the
# layout of an 800 x 570 screen.
start 800 600 --screen 800x600
[[ $WIDTH == 800 && $HEIGHT == 600 ]] || fail "--screen 800x600 gives a ${WIDTH}x$HEIGHT window"
# What the window shows is what the program drew: its button panel (400 x
# 250 at the top right, the same on every pass) as brandlow-render draws it.
"$render" --screen 800x570 --png "$work/drawn.png" "$sample"
convert "$work/drawn.png" -crop 400x250+400+0 +repage "$work/panel-drawn.png"
shown=""
for _ in $(seq 50); do
  xwd -silent -id "$window" | convert xwd:- -crop 400x250+400+0 +repage "$work/panel-shown.png"
  if [[ $(compare -metric AE "$work/panel-drawn.png" "$work/panel-shown.png" null: 2>&1) == 0 ]]; then
    shown=1
    break
  fi
  sleep 0.1
done
[[ -n $shown ]] || fail "the window does not show the button panel the program drew"
stop
echo "PASS"
