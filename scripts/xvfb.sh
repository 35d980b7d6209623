# Sourced by the scripts that need a virtual X display.
#
#   start_xvfb WIDTHxHEIGHT LOG [SERVER_OPTION...]
#   xvfb_workspace
#
# Starts Xvfb on a display number it chooses itself (-displayfd: the server
# takes the first free number under its own lock, so scripts started at the
# same moment never share one), with any further options given, waits until
# it accepts clients and sets DISPLAY and xvfb_pid. Returns 1 when the
# server does not come up.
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
