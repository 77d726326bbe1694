#!/usr/bin/env bash
# `drawfix gallery --scene NAME --window` on a private Xvfb display: the samples that move (a tween,
# the page curl) move in the window, and Esc quits with status 0.
set -euo pipefail
drawfix=${1:?usage: gallery_window.sh DRAWFIX}
source "$(dirname "$0")/lib/private_display.sh" gallery_window xdotool import compare
fail() { echo "gallery_window: $*"; exit 1; }

for scene in tween page-curl; do
  "$drawfix" --verbose gallery --scene "$scene" --window --size 270x480 --data-dir "$work/data" \
    >"$work/$scene.out" 2>"$work/$scene.log" &
  play_pid=$!
  for _ in $(seq 1200); do grep -q "shell: first frame presented after" "$work/$scene.log" && break; sleep 0.05; done
  grep -q "shell: first frame presented after" "$work/$scene.log" || { cat "$work/$scene.log"; fail "$scene: no first frame"; }
  wid=$(xdotool search --name '^DrawFix$' | head -n1)
  # The page curl waits a moment before its first turn; a turn takes about a second.
  import -window root "$work/$scene-1.png"
  moved=0
  for _ in $(seq 20); do
    sleep 0.2
    import -window root "$work/$scene-2.png"
    changed=$(compare -metric AE "$work/$scene-1.png" "$work/$scene-2.png" null: 2>&1 || true)
    (( ${changed%% *} > 50 )) && { moved=1; break; }
  done
  (( moved )) || fail "$scene: nothing moved in the window"
  # The game may close its window on the key press, before xdotool sends the release.
  xdotool key --window "$wid" Escape 2>/dev/null || true
  status=0; end_play NONE || status=$?
  (( status == 0 )) || { cat "$work/$scene.log"; fail "$scene: Esc ended with status $status"; }
done
echo "gallery_window: ok"
