#!/usr/bin/env bash
# F11 on an X server without a window manager (a private Xvfb), where SDL's own full screen would
# leave the window as it is while the game drew for the whole screen: the window covers the screen
# and shows the whole frame letterboxed; a second F11 puts it back where it was, the whole frame in
# it. `--fullscreen` starts that way.
set -euo pipefail
drawfix=${1:?usage: fullscreen_window.sh DRAWFIX}
source "$(dirname "$0")/lib/private_display.sh" fullscreen_window xdotool import convert
fail() { echo "fullscreen_window: $*"; exit 1; }

start_play() {
  "$drawfix" --verbose play --data-dir "$work/data" --window 450x800 "$@" >"$work/play.out" 2>"$work/play.log" &
  play_pid=$!
  for _ in $(seq 1200); do grep -q "shell: first frame presented after" "$work/play.log" && break; sleep 0.05; done
  grep -q "shell: first frame presented after" "$work/play.log" || { cat "$work/play.log"; fail "no first frame"; }
  wid=$(xdotool search --name '^DrawFix$' | head -n1)
  sleep 0.5
}
geometry() { xdotool getwindowgeometry "$wid" | tr -s ' ' | grep -E 'Position|Geometry' | cut -d' ' -f3 | tr '\n' ' '; }
# dark X Y FILE: the pixel is black (the letterbox), not the game's light backdrop
dark() { (( $(convert "$3" -format "%[fx:int(255*p{$1,$2}.intensity)]" info:) < 40 )); }
read -r sw sh < <(xdotool getdisplaygeometry)

start_play
before=$(geometry)
xdotool key --window "$wid" F11
sleep 1
[[ "$(geometry)" == "0,0 ${sw}x${sh} " ]] || fail "F11 gave the window $(geometry), not the ${sw}x${sh} screen"
import -window root "$work/full.png"
dark 5 $((sh / 2)) "$work/full.png" || fail "no letterbox at the screen's left edge"
if dark $((sw / 2)) $((sh / 2)) "$work/full.png"; then fail "the screen's middle is black"; fi
xdotool key --window "$wid" F11
sleep 1
[[ "$(geometry)" == "$before" ]] || fail "a second F11 left the window at $(geometry), not $before"
import -window "$wid" "$work/back.png"
# The whole frame again: its left edge is the game's, not the black of a frame drawn for the screen.
if dark 10 400 "$work/back.png"; then fail "the window shows a slice of a screen-sized frame"; fi
status=0; end_play || status=$?
(( status == 0 )) || fail "SIGTERM ended the game with status $status"

start_play --fullscreen
[[ "$(geometry)" == "0,0 ${sw}x${sh} " ]] || fail "--fullscreen gave the window $(geometry)"
status=0; end_play || status=$?
(( status == 0 )) || fail "SIGTERM ended the full-screen game with status $status"
echo "fullscreen_window: ok"
