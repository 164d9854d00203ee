# shellcheck shell=bash
# Sourced by the end-to-end scripts that drive a program on a real X server
# (Xvfb) from outside: the start of that server, tried again when its display
# is lost, and the waiting such a script does.

# Runs COMMAND... under a fresh Xvfb of SCREEN (xvfb-run's -s) with DIR
# emptied first and the server's output in DIR/xvfb.txt. xvfb-run -a takes
# the first free display number from where it starts looking (other tests
# start at 99); runs started at the same moment can still take the same one,
# and the one that loses cannot reach its display, or loses it: the command
# then ends with 75 and is tried again, from another number, up to three
# times. Returns the command's status; when no display was to be had, says so
# as NAME and returns 1.
#   xvfb_run_retrying NAME DIR SCREEN COMMAND...
xvfb_run_retrying() {
  local name="$1" dir="$2" screen="$3"
  shift 3
  local rc=75
  for _ in 1 2 3; do
    rm -rf "$dir"
    mkdir -p "$dir"
    rc=0
    xvfb-run -a -e "$dir/xvfb.txt" -n $((200 + RANDOM % 800)) -s "$screen" "$@" || rc=$?
    [[ "$rc" -eq 75 ]] || return "$rc"
  done
  echo "$name: no display to be had" >&2
  return 1
}

# Inside the server: ends the script with 75 (try again) when its display
# cannot be reached.
#   xvfb_require_display NAME
xvfb_require_display() {
  xwininfo -root > /dev/null 2>&1 || { echo "$1: display $DISPLAY cannot be reached" >&2; exit 75; }
}

# Waits up to TENTHS tenths of a second for COMMAND... to succeed.
#   wait_for TENTHS COMMAND...
wait_for() {
  local tenths="$1"
  shift
  for ((i = 0; i < tenths; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
