#!/usr/bin/env bash
# End-to-end: the gallery's docking page on a real X server (Xvfb), driven
# with the mouse from outside (xdotool), once without a window manager and
# once under one (openbox). The "Orders" form is dragged out of its panel by
# its caption bar and floats in a window of its own, with a caption bar of
# its own; that caption dragged back over the panel shows an outline of the
# place it would take there, and dropped, the form docks there again and its
# window goes. Screenshots of each step are left in OUTDIR/plain and
# OUTDIR/wm.
#   dock_e2e.sh GALLERY OUTDIR
set -euo pipefail
gallery="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in xvfb-run xdotool import convert xwininfo openbox; do
  command -v "$tool" > /dev/null || { echo "dock_e2e: $tool is missing (scripts/packages-test.txt)" >&2; exit 1; }
done

# shellcheck source=SCRIPTDIR/../xvfb_helpers.sh
. "$here/../xvfb_helpers.sh"

# One Xvfb with a black root window for each pass.
if [[ -z "${TW_DOCK_E2E_INNER:-}" ]]; then
  for wm in 0 1; do
    dir="$out/$([[ "$wm" -eq 1 ]] && echo wm || echo plain)"
    xvfb_run_retrying dock_e2e "$dir" "-screen 0 1280x1024x24 -dpi 96 -br" \
      env TW_DOCK_E2E_INNER=1 TW_DOCK_E2E_WM="$wm" "$0" "$gallery" "$dir" || exit $?
  done
  exit 0
fi
xvfb_require_display dock_e2e

export LSAN_OPTIONS="suppressions=$here/../lsan-gui.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export QT_QPA_PLATFORM=xcb

pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_all EXIT
if [[ "${TW_DOCK_E2E_WM:-0}" -eq 1 ]]; then
  openbox > "$out/openbox.txt" 2>&1 &
  pids+=($!)
  sleep 1
fi
"$gallery" --page docking > "$out/gallery.txt" 2>&1 &
pids=($! "${pids[@]}")

fail() {
  echo "dock_e2e: $*" >&2
  xwininfo -root > /dev/null 2>&1 || { echo "dock_e2e: display $DISPLAY went away" >&2; exit 75; }
  tail -n 20 "$out/gallery.txt" >&2 || true
  import -window root "$out/failure.png" 2>/dev/null && echo "(the screen: $out/failure.png)" >&2
  exit 1
}
shown() { xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; }
gone() { ! shown "$1"; }

wait_for 150 shown '^Gallery of the controls$' || fail "the gallery did not appear"
# Where a window's client area is on the screen (under a window manager,
# inside its frame): sets X and Y.
place_of() {
  local info
  info="$(xwininfo -id "$1")"
  X="$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")"
  Y="$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")"
}
win="$(xdotool search --onlyvisible --name '^Gallery of the controls$' | head -n 1)"
sleep 0.5
place_of "$win"
winx=$X winy=$Y

# The page lies below the row of page buttons (31 pixels); the dock site
# with "Orders" above "Printer" at (8, 8) of it, 240 x 384 inside a
# two-pixel border: each zone 190 high, under a caption bar of 14.
pagey=$((winy + 31))
sitex=$((winx + 8 + 2)) sitey=$((pagey + 8 + 2))

# Presses at ($1, $2) on the screen, moves past the drag threshold and on
# to ($3, $4); the button stays down.
drag_to() {
  xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.2
  xdotool mousemove "$(($1 + 12))" "$(($2 + 12))" sleep 0.2 mousemove "$3" "$4" sleep 0.2 mousemove "$(($3 + 1))" "$4"
  sleep 0.5
}
drop() {
  xdotool mouseup 1
  sleep 0.5
}

import -window root "$out/1-docked.png"

# Dragged out by its caption bar to an empty part of the screen, the form
# floats there in a window of its own.
drag_to $((sitex + 60)) $((sitey + 6)) 1000 780
drop
wait_for 50 shown '^Orders$' || fail "the dragged form did not float"
orders="$(xdotool search --onlyvisible --name '^Orders$' | head -n 1)"
sleep 0.3
place_of "$orders"
fx=$X fy=$Y
[[ "$fx" -ge 995 && "$fx" -le 1005 ]] || fail "the floating form is at x $fx, not at the drop"
import -window root "$out/2-floating.png"
# Its own caption bar, in the caption colours, above the list.
bar="$(convert "$out/2-floating.png" -crop "120x12+$((fx + 2))+$((fy + 3))" +repage -format %c histogram:info:- |
  sort -rn | head -n 1)"
[[ "$bar" != *"(212,208,200)"* && "$bar" != *"(255,255,255)"* ]] || fail "no caption bar on the floating form: $bar"
# And no title of the window manager's over it: the black screen shows there.
above="$(convert "$out/2-floating.png" -crop "120x4+$((fx + 2))+$((fy - 6))" +repage -format %c histogram:info:-)"
[[ "$above" == *"(0,0,0)"* && "$(wc -l <<< "$above")" -eq 1 ]] || fail "a second title over the floating form: $above"

# Its caption dragged over the panel: the outline shows the lower zone, the
# one it would take below "Printer"; the window waits where it is.
import -window root "$out/3-before-drag.png"
drag_to $((fx + 40)) $((fy + 8)) $((sitex + 100)) $((sitey + 100))
import -window root "$out/4-outline.png"
shown '^Orders$' || fail "the floating form went before the drop"
box="$(convert "$out/3-before-drag.png" "$out/4-outline.png" -crop "640x431+$winx+$winy" +repage \
  -compose difference -composite -threshold 0 -format '%@' info:)"
expected="236x190+$((sitex - winx))+$((sitey - winy + 190))"
[[ "$box" == "$expected" ]] || fail "the outline covers $box of the gallery, not the zone $expected"
drop
wait_for 50 gone '^Orders$' || fail "the form dropped on the panel still floats"
import -window root "$out/5-docked-again.png"
# Docked below "Printer": its list (white) fills the lower zone.
white="$(convert "$out/5-docked-again.png" -crop "200x120+$((sitex + 10))+$((sitey + 190 + 40))" +repage \
  -fill black +opaque "rgb(255,255,255)" -format '%[fx:mean*w*h]' info:)"
[[ "${white%.*}" -gt 20000 ]] || fail "the lower zone does not show the docked list ($white white pixels)"
echo "dock_e2e: floated, outlined and docked again (pictures in $out)"
