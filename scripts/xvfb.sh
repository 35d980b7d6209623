# Sourced by the scripts that need a virtual X display.
#
#   xvfb_requires TOOL...
#   start_xvfb WIDTHxHEIGHT LOG [SERVER_OPTION...]
#   xvfb_workspace
#   wait_for_window LOG   (after starting the program as $app_pid)
#
# Exits 77 (skipped) when Xvfb is missing, and fails when one of TOOLs or
# the test's $sample is.
xvfb_requires() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps)"; exit 1; }
  done
  [[ -f $sample ]] || { echo "FAIL: $sample is missing"; exit 1; }
}
#
# Starts Xvfb on a display number it chooses itself (-displayfd: the server
# takes the first free number under its own lock, so scripts started at the
# same moment never share one), with any further options given, waits until
# it accepts clients (xdotool answers) and sets DISPLAY and xvfb_pid.
# Returns 1 when the server does not come up.
start_xvfb() {
  local size=$1 log=$2 number_file
  shift 2
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  local number=""
  for _ in $(seq 200); do
    number=$(cat "$number_file")
    [[ -n $number ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number_file"
  [[ -n $number ]] || return 1
  export DISPLAY=":$number"
  # The server takes clients a moment after it names its display.
  for _ in $(seq 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
  done
}

# Waits for the program's window ("Brandlow SSE3") and sets $window; fails,
# showing LOG, when the program ($app_pid) ends first or no window comes.
wait_for_window() {
  local log=$1
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --name "Brandlow SSE3" 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && return 0
    kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: brandlow ended early: $(cat "$log")"; exit 1; }
    sleep 0.1
  done
  echo "FAIL: no window"
  exit 1
}

# Makes a scratch folder, $work, and an exit trap that stops the program
# under test ($app_pid) and the server ($xvfb_pid) when they are set and
# removes the folder.
xvfb_workspace() {
  work=$(mktemp -d)
  xvfb_pid=""
  app_pid=""
  trap stop_xvfb_workspace EXIT
}

stop_xvfb_workspace() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
