#!/usr/bin/env bash
# `drawfix play` in a real window on a private Xvfb display. With --gallery it shows the engine's
# gallery letterboxed, takes a mouse click on a button (the button's label changes) and quits with
# status 0 on Esc, leaving the preferences store in the data folder. The game itself opens, draws
# something that is not a blank screen, and quits with status 0 on SIGTERM.
set -euo pipefail
drawfix=${1:?usage: window_play.sh DRAWFIX}
source "$(dirname "$0")/lib/private_display.sh" window_play xdotool import convert

# Waits until the window exists and has drawn (its middle is no longer black).
start_play() {
  "$drawfix" --verbose play --data-dir "$work/data" --window 450x800 "$@" >"$work/play.out" 2>"$work/play.log" &
  play_pid=$!
  for _ in $(seq 1200); do
    if xdotool search --name '^DrawFix$' >/dev/null 2>&1; then break; fi
    sleep 0.05
  done
  xdotool search --name '^DrawFix$' >/dev/null || { echo "window_play: no window"; cat "$work/play.log"; exit 1; }
  # A loaded sanitizer run may take seconds over its first frame.
  for _ in $(seq 1200); do grep -q "shell: first frame presented after" "$work/play.log" && break; sleep 0.05; done
  grep -q "shell: first frame presented after" "$work/play.log" || { echo "window_play: no first frame"; cat "$work/play.log"; exit 1; }
  sleep 0.5
}

pixel() {  # pixel X Y FILE -> "r,g,b"
  convert "$3" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
near() {  # near "r,g,b" "r,g,b": every channel within 24
  IFS=, read -r a1 a2 a3 <<<"$1"; IFS=, read -r b1 b2 b3 <<<"$2"
  for d in $((a1 - b1)) $((a2 - b2)) $((a3 - b3)); do (( d < -24 || d > 24 )) && return 1; done
  return 0
}

start_play --gallery
wid=$(xdotool search --name '^DrawFix$' 2>/dev/null | head -n1 || true)
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
import -window root "$work/before.png"

# The gallery's header is blue, its page cream; a 450x800 window holds the 1080x1920 canvas exactly.
header=$(pixel $((X + 20)) $((Y + 20)) "$work/before.png")
page=$(pixel $((X + WIDTH / 2)) $((Y + HEIGHT * 30 / 100)) "$work/before.png")
near "$header" "61,122,214" || { echo "window_play: header is $header, not blue"; exit 1; }
near "$page" "244,239,230" || { echo "window_play: page is $page, not cream"; exit 1; }

# Click the first button: canvas (160, 1400) in a 1080x1920 canvas shown 450 wide.
bx=$((X + 160 * WIDTH / 1080)); by=$((Y + HEIGHT - 1400 * HEIGHT / 1920))
xdotool mousemove "$bx" "$by" click 1
for _ in $(seq 600); do grep -q "gallery: button clicked (1)" "$work/play.log" && break; sleep 0.05; done
grep -q "gallery: button clicked (1)" "$work/play.log" || { echo "window_play: the click did not reach the button"; cat "$work/play.log"; exit 1; }
for _ in $(seq 30); do
  sleep 0.3
  import -window root "$work/after.png"
  changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  (( ${changed%% *} > 100 )) && break
done
(( ${changed%% *} > 100 )) || { echo "window_play: the screen did not change after the click ($changed pixels)"; exit 1; }

# A landscape window letterboxes the portrait canvas: black bars left and right, the page between.
xdotool windowsize "$wid" 800 600
for _ in $(seq 60); do  # the redraw at the new size may take a while on a loaded run
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root "$work/wide.png"
  bar=$(pixel $((X + 10)) $((Y + HEIGHT / 2)) "$work/wide.png")
  middle=$(pixel $((X + WIDTH / 2)) $((Y + HEIGHT * 30 / 100)) "$work/wide.png")
  near "$bar" "0,0,0" && near "$middle" "244,239,230" && break
done
near "$bar" "0,0,0" || { echo "window_play: the bar beside a landscape canvas is $bar, not black"; exit 1; }
near "$middle" "244,239,230" || { echo "window_play: the letterboxed page is $middle, not cream"; exit 1; }

# Esc quits with status 0.
# The game may close its window on the key press, before xdotool sends the release.
xdotool key --window "$wid" Escape 2>/dev/null || true
status=0; end_play NONE || status=$?
(( status == 0 )) || { echo "window_play: Esc ended with status $status"; cat "$work/play.log"; exit 1; }
[[ -f "$work/data/prefs.sqlite" ]] || { echo "window_play: no preferences store after quitting"; exit 1; }
grep -q "shell: first frame presented after" "$work/play.log" || { echo "window_play: no first frame"; exit 1; }

# The game: a drawn screen (many colours, not one), then SIGTERM quits with status 0.
start_play
sleep 0.5
import -window root "$work/game.png"
colours=$(convert "$work/game.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)
(( colours > 20 )) || { echo "window_play: the game window shows only $colours colours"; cat "$work/play.log"; exit 1; }
status=0; end_play || status=$?
(( status == 0 )) || { echo "window_play: SIGTERM ended with status $status"; cat "$work/play.log"; exit 1; }

grep "shell: first frame presented after" "$work/play.log" | tail -n1
echo "window_play: ok"
