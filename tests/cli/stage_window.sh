#!/usr/bin/env bash
# Stage 1 in a real window on a private Xvfb display: after the boot, a mouse drag along the
# answer line (xdotool) solves it; the session, recorded with --record, replays headless to the
# same solved level.
set -euo pipefail
drawfix=${1:?usage: stage_window.sh DRAWFIX}
source "$(dirname "$0")/lib/private_display.sh" stage_window xdotool python3

"$drawfix" stages list --json >"$work/stages.json"
# start_game: the game in its window, recording, on a fresh data folder; fails (after saying why and
# ending the game) unless the window shows and the game scene starts within a minute each.
start_game() {
  rm -rf "$work/data" "$work/session.json"
  "$drawfix" --verbose play --data-dir "$work/data" --window 450x800 --record "$work/session.json" >"$work/play.out" 2>"$work/play.log" &
  play_pid=$!
  for _ in $(seq 1200); do xdotool search --name '^DrawFix$' >/dev/null 2>&1 && break; sleep 0.05; done
  wid=$(xdotool search --name '^DrawFix$' 2>/dev/null | head -n1 || true)
  if [[ -z "$wid" ]]; then
    echo "stage_window: no window on $DISPLAY after a minute; windows there:"
    xdotool search --name . getwindowname %@ 2>&1 | head || true
  else
    # The boot takes about 3.1 s; the game scene logs its first stage.
    for _ in $(seq 1200); do grep -q "path: gifanimation/001_Before" "$work/play.log" && break; sleep 0.05; done
    grep -q "path: gifanimation/001_Before" "$work/play.log" && return 0
    echo "stage_window: the game scene did not start within a minute"
  fi
  echo "stage_window: the game's log ends:"; tail -n 30 "$work/play.log"
  end_play || true
  return 1
}
# A second try only when the first never reached the game scene: what the first one showed is
# printed above, so a start-up that hangs stays visible in the test's output.
start_game || { echo "stage_window: trying once more"; start_game; } || exit 1
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT

# The drag of stage 1's answer line, as one xdotool command.
drag=$(python3 "$(dirname "$0")/lib/answer_drag.py" "$work/stages.json" 1 "$X" "$Y" "$WIDTH" "$HEIGHT")
# shellcheck disable=SC2086
xdotool $drag
for _ in $(seq 600); do grep -q "level_end: {level: 1, stage_id: 1," "$work/play.log" && break; sleep 0.05; done
grep -q "level_end: {level: 1, stage_id: 1," "$work/play.log" || { echo "stage_window: the drag did not solve stage 1"; grep "draw result" "$work/play.log"; exit 1; }
sleep 0.3
status=0; end_play || status=$?
(( status == 0 )) || { echo "stage_window: SIGTERM ended with status $status"; exit 1; }
[[ "$("$drawfix" prefs --data-dir "$work/data" get ClearedLevel)" == 1 ]] || { echo "stage_window: ClearedLevel is not 1"; exit 1; }

# The recorded session replays to the same result.
[[ -s "$work/session.json" ]] || { echo "stage_window: no recording"; cat "$work/play.log"; exit 1; }
"$drawfix" replay "$work/session.json" --data-dir "$work/replay" >/dev/null 2>&1 || { echo "stage_window: replay failed"; exit 1; }
[[ "$("$drawfix" prefs --data-dir "$work/replay" get ClearedLevel)" == 1 ]] || { echo "stage_window: the replay did not solve stage 1"; grep "draw result" "$work/replay/logs/drawfix.log"; exit 1; }
echo "stage_window: ok"
