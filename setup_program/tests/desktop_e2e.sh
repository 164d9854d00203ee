#!/usr/bin/env bash
# End-to-end: the desktop program on a real X server (Xvfb) next to the
# running service and the simulated spooler, driven from outside as a user
# drives it (xdotool: clicks, keys, typing). An order dropped into PreLabel
# comes out as a printed label; a design typed into the label editor is saved
# to the file the service reads; a test print comes out of the printer filled
# from the sample record; the setup page lists RM's printers with the
# configured ones selected; Tab through the setup page leaves one caret, in
# the focused edit; the dialogs (a question, a note, the about box) tell a
# window manager neither minimise nor maximise; the about box opens and
# closes; with the service stopped the status bar says so; a log of 3,000
# lines shows its end on Ctrl+End, follows lines added there and stays there
# after Save & Activate. A screenshot of each page, of the about box, of the
# stopped service and of the long log is left in OUTDIR.
#   desktop_e2e.sh BINDIR OUTDIR
set -euo pipefail
bindir="$(cd "$1" && pwd)"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

for tool in xvfb-run xdotool import convert compare xwininfo xprop; do
  command -v "$tool" > /dev/null || { echo "desktop_e2e: $tool is missing (scripts/packages-test.txt)" >&2; exit 1; }
done

# shellcheck source=SCRIPTDIR/../../tools/xvfb_helpers.sh
. "$root/tools/xvfb_helpers.sh"

# Everything else runs inside one Xvfb with a black root window, so that a
# screen without the window is plainly blank.
if [[ -z "${TW_DESKTOP_E2E_INNER:-}" ]]; then
  xvfb_run_retrying desktop_e2e "$out" "-screen 0 1024x768x24 -dpi 96 -br" \
    env TW_DESKTOP_E2E_INNER=1 "$0" "$bindir" "$out" || exit $?
  exit 0
fi
xvfb_require_display desktop_e2e

# Sanitizer builds: what the desktop's libraries keep is not ours.
export LSAN_OPTIONS="suppressions=$root/tools/lsan-gui.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export QT_QPA_PLATFORM=xcb
# A private place for the single-instance lock, so that other tests holding
# theirs do not make this program end at once.
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

base="$out/base"
mkdir -p "$base"
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_all EXIT

fail() {
  echo "desktop_e2e: $*" >&2
  if ! xwininfo -root > /dev/null 2>&1 || grep -q "could not connect to display" "$out/desktop.txt" 2>/dev/null; then
    echo "desktop_e2e: display $DISPLAY went away" >&2
    exit 75
  fi
  for f in "$base/Tarnwick.txt" "$base/printer-Label1.txt" "$out/desktop.txt" "$out/demo.txt" "$out/xvfb.txt"; do
    [[ -f "$f" ]] && { echo "---- $f" >&2; tail -n 20 "$f" >&2; }
  done
  import -window root "$out/failure.png" 2>/dev/null && echo "(the screen: $out/failure.png)" >&2
  exit 1
}

# The demo's base directory: programs, spool folders, design, configuration,
# RM's spool table and the sample order. The demo script sets it up and
# starts the simulator and the service, which it stops again when it is
# stopped.
TW_DEMO_DIR="$base" "$root/scripts/demo.sh" "$bindir" > "$out/demo.txt" 2>&1 &
demo=$!
pids+=("$demo")
wait_for 150 test -s "$base/Tarnwick.txt" || fail "the service did not start"

"$base/Tarnwick" > "$out/desktop.txt" 2>&1 &
desktop=$!
pids=("$desktop" "${pids[@]}")
# xdotool takes the title as a pattern.
title="^Vornak's Tarnwick\$"
window_shown() { xdotool search --onlyvisible --name "$title" > /dev/null 2>&1; }
wait_for 150 window_shown || fail "the desktop program's window did not appear"
win="$(xdotool search --onlyvisible --name "$title" | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y: the window on the screen
winx=$X winy=$Y

cp "$base/sample-order.txt" "$base/PreLabel/.order1.part"
mv "$base/PreLabel/.order1.part" "$base/PreLabel/order1.spl"
wait_for 150 test -f "$base/Label1/printed/order1.spl" || fail "the label was not printed"
wait_for 50 grep -q -- "-> Loading from" "$base/Tarnwick.txt" || fail "the log has no loading line"
grep -q "Pizza Margherita" "$base/printer-Label1.txt" || fail "the printed label lacks the order's item"

# ---- Input and looking at the screen ---------------------------------------------

# A click (or, with a third argument 2, a double click) at a point of the
# form's client area, which is the whole window (no window manager).
click() {
  xdotool mousemove --window "$win" "$1" "$2" click --repeat "${3:-1}" --delay 80 1
}
# The page tabs, where the form resource puts them: each as wide as its
# caption needs.
click_tab() {
  case "$1" in
    log) click 30 10 ;;
    editor) click 100 10 ;;
    setup) click 170 10 ;;
  esac
}
# Types lines of text, with Return between them (a newline xdotool types is
# no Return key).
type_lines() {
  local first=1 line
  for line in "$@"; do
    ((first)) || xdotool key Return
    first=0
    xdotool type --delay 4 -- "$line"
  done
}

screen="$out/screen-now.png"
grab() { import -window root "$screen"; }
# The number of text lines in a rectangle of the form (X Y W H): bands of
# pixel rows holding dark pixels.
text_lines() {
  convert "$screen" -crop "$3x$4+$((winx + $1))+$((winy + $2))" +repage -colorspace gray -threshold 50% \
    -negate -scale '1x!' -depth 16 txt:- |
    awk -F'[(),:]' 'NR > 1 { dark = ($4 + 0) > 0; if (dark && !prev) n++; prev = dark } END { print n + 0 }'
}
# The pixels of one colour (R,G,B) in a rectangle of the form (X Y W H).
colour_pixels() {
  convert "$screen" -crop "$4x$5+$((winx + $2))+$((winy + $3))" +repage -format %c histogram:info:- |
    awk -v c="($1)" '{ gsub(/ /, "") } index($0, ":" c) { n += $1 } END { print n + 0 }'
}
# The top of the first row of a colour in a rectangle (X Y W H), -1 when none.
colour_top() {
  local box
  box="$(convert "$screen" -crop "$4x$5+$((winx + $2))+$((winy + $3))" +repage -fill white +opaque "rgb($1)" \
    -fill black -opaque "rgb($1)" -format '%@' info: 2>/dev/null)"
  [[ "$box" =~ ^[0-9]+x[0-9]+\+[0-9]+\+([0-9]+)$ && "$box" != "0x0+0+0" ]] && echo "${BASH_REMATCH[1]}" || echo -1
}
# The pixels in which a rectangle of the form (X Y W H) differs between a
# picture and the screen.
pixels_apart() {
  local area="$4x$5+$((winx + $2))+$((winy + $3))" n
  n="$(convert "$1" "$screen" -crop "$area" +repage miff:- | compare -metric AE - null: 2>&1 || true)"
  echo "${n%% *}"
}
# Grabs the screen until the named check holds (up to $1 tenths of a second),
# then keeps the picture as OUTDIR/$2.png.
shot_when() {
  local tenths="$1" name="$2"
  shift 2
  for ((i = 0; i < tenths; i += 3)); do
    grab
    if "$@"; then
      cp "$screen" "$out/$name.png"
      return 0
    fi
    sleep 0.3
  done
  return 1
}

memo_yellow="255,255,225"  # clInfoBk
list_white="255,255,255"
highlight="10,36,106"      # clHighlight: a selected list item

# ---- The label editor: type a design, save it ------------------------------------

click_tab editor
editor_shown() { [[ "$(colour_pixels "$list_white" 4 24 160 240)" -gt 20000 ]]; }
shot_when 100 editor-before editor_shown || fail "the label editor page did not show"

# Every tag of the list, one of them put in by a double click on it in the
# tag list (the 14th entry, "<Phone>"), with typing going on after it.
design=(
  "R <Reference>|<Revenue Center>|<Employee>|<Transaction Description>"
  "T <Total Text>|<Order Total>|<Order Time>|<Order Time (Parsed)>"
  "L <Label Header>|<Label Header (Parsed)>|<Map Code>|<Map Code (Parsed)>"
  "A <Address>|<City and Town>|<Phone>|<Directions>"
  "I <Item Name>|<Item Mod[1]>|<Item Mod[2]>|<Item Mod[3]>|<Item Mod[4]>|<Item Mod[5]>|<Item Mod[6]>|<Item Mod[7]>|<Item Mod[8]>|<Item Mod[9]>|<Item Mod[10]>"
)
click 400 200
xdotool key ctrl+a
type_lines "${design[@]:0:3}" "A <Address>|<City and Town>|"
click 40 $((28 + 13 * 13)) 2  # the middle of the 14th row
type_lines "|<Directions>" "${design[4]}"
xdotool key ctrl+Home
click 246 401  # Save Design
expected_design="$(printf '%s\r\n' "${design[@]}")"
design_saved() { [[ "$(cat "$base/LabelDesign.txt" 2>/dev/null)" == "$expected_design" ]]; }
wait_for 100 design_saved || {
  diff <(printf '%s\n' "$expected_design") "$base/LabelDesign.txt" >&2 || true
  fail "the design file the service reads is not the design typed in the editor"
}
# The typed design on the screen: the editor's picture has changed and
# holds still (but for the caret).
cp "$out/editor-before.png" "$out/previous.png"
editor_typed() {
  local from_before still
  from_before="$(pixels_apart "$out/editor-before.png" 176 24 430 330)"
  still="$(pixels_apart "$out/previous.png" 176 24 430 330)"
  cp "$screen" "$out/previous.png"
  [[ "$from_before" -gt 1000 && "$still" -lt 40 ]]
}
shot_when 100 editor editor_typed || fail "the typed design does not show in the editor"
rm -f "$out/previous.png" "$out/editor-before.png"

# An edit not saved, then Revert to Last (by its accelerator): the editor
# shows the saved design again and the file keeps it.
click 400 200  # the focus is on the button pressed last
xdotool key ctrl+End
type_lines "" "not to be kept"
edited() { [[ "$(pixels_apart "$out/editor.png" 176 24 430 330)" -gt 200 ]]; }
shot_when 100 edited edited || fail "the unsaved edit does not show in the editor"
xdotool key alt+r
reverted() { [[ "$(pixels_apart "$out/editor.png" 176 24 430 330)" -lt 40 ]]; }
shot_when 100 reverted reverted || fail "Revert to Last does not show the saved design again"
rm -f "$out/edited.png" "$out/reverted.png"
design_saved || fail "the design file changed without a save"
# The service takes the reload flag (it deletes it once it has reloaded).
wait_for 100 test ! -e "$base/TWKConfigChanged" || fail "the service did not take the reload flag"

# ---- Test print: the sample record through the new design to the printer ---------

xdotool key alt+p  # Test &Print, by its accelerator
wait_for 150 test -f "$base/Label1/printed/TestLabel.spl" || fail "the test label was not printed"
test ! -e "$base/PreLabel/TestLabel.spl" || fail "the test record stayed in the source directory"
label="$(tr -d '\r' < "$base/Label1/printed/TestLabel.spl")"
# The time is the time of the test print: hour and second, with AM or PM.
clock='Time: [0-9]{2}:[0-9]{2} [^|]+'
expected_label=(
  "R Customer Name\|\*\*\* Revenue Center \*\*\*\|Employee Name \(Number\)\|Trans\. Desc\."
  "T Total:12345\.67\|12345\.67\|$clock\|[0-9]{2}:[0-9]{2} [^|]+"
  "L 99 of 99 Labels\|99 of 99\|Map: G3\|G3"
  "A Address Line 1 Looooooooong\|City and Town\|202-111-2222\|Directions Line 1"
  "I 99 Item Name Goes Here(\|Mod Line [0-9]+){10}"
)
mapfile -t label_lines <<< "$label"
[[ "${#label_lines[@]}" -eq 5 ]] || fail "the test label has ${#label_lines[@]} lines, not 5: $label"
for i in 0 1 2 3 4; do
  [[ "${label_lines[$i]}" =~ ^${expected_label[$i]}$ ]] || fail "test label line $((i + 1)) is '${label_lines[$i]}'"
done
mods="${label_lines[4]#*Here|}"
[[ "$mods" == "Mod Line 1|Mod Line 2|Mod Line 3|Mod Line 4|Mod Line 5|Mod Line 6|Mod Line 7|Mod Line 8|Mod Line 9|Mod Line 10" ]] ||
  fail "the test label's modifiers are '$mods'"
grep -q "==== printing TestLabel.spl ====" "$base/printer-Label1.txt" || fail "the printer did not print the test label"

# ---- The log page: the service's log in the memo ---------------------------------

# (By the mouse: Ctrl+Tab reads the Ctrl key as it is when the program gets
# to the Tab, which a quick tap has already let go.)
click_tab log
# The memo shows every line of the log (the order's and the test print's),
# refreshed every half second.
log_shown() {
  local lines
  lines="$(grep -c . "$base/Tarnwick.txt")"
  ((lines <= 27)) || lines=27  # what the memo has room for
  grep -q -- "-> Loading from .*TestLabel.spl" "$base/Tarnwick.txt" &&
    [[ "$(colour_pixels "$memo_yellow" 2 22 600 390)" -gt 100000 && "$(text_lines 4 24 600 390)" -ge "$lines" ]]
}
shot_when 100 log log_shown || fail "the log memo does not show the service's log"

# ---- The setup page: RM's printers, the configured ones selected -----------------

click_tab setup
# Each list holds PreLabel, Label1 and Label2 sorted (a row of 13 pixels),
# with the configured printer selected: source PreLabel, destination Label1,
# backup Label2.
setup_shown() {
  [[ "$(colour_top "$highlight" 10 44 138 90)" == 26 && "$(colour_top "$highlight" 162 44 138 90)" == 0 &&
    "$(colour_top "$highlight" 314 44 138 90)" == 13 ]]
}
shot_when 100 setup setup_shown || fail "the setup page does not list RM's printers with the configured ones selected"

# ---- The setup page's Tab order: one caret, in the focused caption edit ----------

# The four caption edits (Labels, Map, Time, Total) in the form, inside
# their frames.
edit_x=(13 165 317 469)
edit_y=166
# Whether a rectangle of the form (X Y W H) shows a caret: a column of dark
# pixels as tall as a line of text, which no letter of the captions is.
caret_in() {
  convert "$screen" -crop "$3x$4+$((winx + $1))+$((winy + $2))" +repage -colorspace gray -threshold 50% \
    -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 { dark = ($0 ~ /#000000/); x = $1; if (dark) { run[x]++; if (run[x] > best) best = run[x] } else run[x] = 0 }
      END { exit !(best >= 12) }'
}
# The edits that showed a caret in any of several pictures over more than a
# blink of the caret (one digit per edit).
carets_seen() {
  local seen=(0 0 0 0) i
  for _ in 1 2 3 4 5 6 7 8; do
    grab
    for i in 0 1 2 3; do
      caret_in "${edit_x[$i]}" "$edit_y" 139 16 && seen[$i]=1
    done
    sleep 0.2
  done
  echo "${seen[0]}${seen[1]}${seen[2]}${seen[3]}"
}
click $((edit_x[0] + 60)) $((edit_y + 8))  # into the Labels edit
seen="$(carets_seen)"
[[ "$seen" == 1000 ]] || fail "after a click into the Labels edit the edits showing a caret are $seen, not 1000"
# Tab goes on through the printer lists and the edits: Map's list, Map,
# Backup's list, Time, Total, then the Save button.
expected_carets=(0000 0100 0000 0010 0001 0000)
for step in 0 1 2 3 4 5; do
  xdotool key Tab
  seen="$(carets_seen)"
  [[ "$seen" == "${expected_carets[$step]}" ]] ||
    fail "after Tab $((step + 1)) the edits showing a caret are $seen, not ${expected_carets[$step]}"
done
cp "$screen" "$out/setup-tab.png"

# ---- What a window manager may offer on the dialogs: neither minimise nor
# maximise (the hints the program leaves on the window for one) -------------

# Whether a window tells a window manager which functions and decorations
# it has, minimise and maximise not among them (a window that names neither
# gets them all).
dialog_hints() {
  local hints flags functions decorations
  hints="$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null)"
  [[ "$hints" =~ =\ *(0x[0-9a-f]+|[0-9]+),\ *(0x[0-9a-f]+|[0-9]+),\ *(0x[0-9a-f]+|[0-9]+) ]] || {
    echo "no hints: $hints"
    return 1
  }
  flags=$((BASH_REMATCH[1])) functions=$((BASH_REMATCH[2])) decorations=$((BASH_REMATCH[3]))
  # Flags: 1 the functions count, 2 the decorations count. Functions: 1 all,
  # 8 minimise, 16 maximise. Decorations: 1 all, 32 minimise, 64 maximise.
  (((flags & 3) == 3 && !(functions & (1 | 8 | 16)) && !(decorations & (1 | 32 | 64)))) || {
    echo "$hints"
    return 1
  }
}
# The shown windows titled $1 other than the main form.
dialog_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$win" | head -n 1; }
# "Setup RM Labels" asks first; No answers, and a note (titled as the
# program) says nothing changed.
click 538 91
warning_shown() { [[ -n "$(dialog_named '^WARNING!!!!$')" ]]; }
wait_for 100 warning_shown || fail "Setup RM Labels did not ask"
dialog_hints "$(dialog_named '^WARNING!!!!$')" > "$out/hints.txt" ||
  fail "the warning's hints offer more than a dialog: $(cat "$out/hints.txt")"
xdotool windowfocus --sync "$(dialog_named '^WARNING!!!!$')"
xdotool key Escape
note_shown() { [[ -n "$(dialog_named "$title")" ]]; }
wait_for 100 note_shown || fail "no note after answering No"
dialog_hints "$(dialog_named "$title")" > "$out/hints.txt" ||
  fail "the note's hints offer more than a dialog: $(cat "$out/hints.txt")"
xdotool windowfocus --sync "$(dialog_named "$title")"
xdotool key Return
note_gone() { ! note_shown; }
wait_for 100 note_gone || fail "Enter did not close the note"
rm -f "$out/hints.txt"

# ---- The about box: a double click on the program icon, closed with Enter ---------

click 575 124 2
about_title='^About$'
about_shown() { xdotool search --onlyvisible --name "$about_title" > /dev/null 2>&1; }
wait_for 100 about_shown || fail "the about box did not open"
about="$(xdotool search --onlyvisible --name "$about_title" | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$about")"
about_white() { [[ "$(colour_pixels 255,255,255 $((X - winx)) $((Y - winy)) "$WIDTH" "$HEIGHT")" -gt 40000 ]]; }
shot_when 100 about about_white || fail "the about box does not show its white panel"
dialog_hints "$about" > "$out/hints.txt" || fail "the about box's hints offer more than a dialog: $(cat "$out/hints.txt")"
rm -f "$out/hints.txt"
xdotool windowfocus --sync "$about"
xdotool key Return
about_gone() { ! about_shown; }
wait_for 100 about_gone || fail "Enter did not close the about box"

# ---- The service stops: the status bar says so, blinking in red -----------------

click_tab log
kill -TERM "$demo"
wait "$demo" 2>/dev/null || true
pids=("$desktop")
test ! -e "$base/Tarnwick.txt" || fail "the stopped service left its log"
# The caption blinks (red, then the bar's colour): wait for a red phase.
status_red() { [[ "$(colour_pixels 255,0,0 2 424 440 18)" -gt 150 ]]; }
shot_when 100 stopped status_red || fail "the status bar does not show the stopped service"

# ---- A busy restaurant's log: its end by Ctrl+End, followed, kept after a save ---

# The script writes the log here, as the service would: 3,000 short lines
# and a long marker line. Only marker lines reach the right part of the memo,
# so the bands of text there tell how many markers show.
order_lines() {
  local i
  for ((i = $1; i < $2; i++)); do printf '12/13/2026 10:00:00 AM : order %d\r\n' "$i"; done
}
marker="$(printf '#%.0s' {1..70})"
{ order_lines 0 3000; printf '%s\r\n' "$marker"; } > "$base/Tarnwick.txt.new"
mv "$base/Tarnwick.txt.new" "$base/Tarnwick.txt"
markers_shown() { [[ "$(text_lines 400 24 200 368)" == "$1" ]]; }
log_top() { [[ "$(text_lines 4 24 380 368)" -ge 20 ]] && markers_shown 0; }
shot_when 100 long-log-top log_top || fail "the 3,000-line log does not show from its first line"
click 300 200
xdotool key ctrl+End
at_end() { markers_shown 1; }
shot_when 100 long-log-end at_end || fail "Ctrl+End does not show the end of the log"
# Lines added while the user is at the end come into view.
{ order_lines 3000 3003; printf '%s\r\n' "$marker"; } >> "$base/Tarnwick.txt"
followed() { markers_shown 2; }
shot_when 100 long-log-followed followed || fail "the log at its end does not follow the lines added"
# Save & Activate adds the program's own lines: the view stays at the end.
click_tab setup
shot_when 100 setup-again setup_shown || fail "the setup page does not show again"
click 538 57  # Save & Activate
wait_for 100 test -e "$base/TWKConfigChanged" || fail "Save & Activate did not signal the service"
click_tab log
shot_when 100 long-log-saved followed || fail "the log leaves its end after Save & Activate"
rm -f "$out/setup-again.png"

kill -0 "$desktop" 2>/dev/null || fail "the desktop program ended early"
rm -f "$screen"
stop_all
echo "desktop end-to-end run passed; pictures: $out/{log,editor,setup,setup-tab,about,stopped,long-log-*}.png"
