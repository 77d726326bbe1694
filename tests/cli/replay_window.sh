#!/usr/bin/env bash
# A window session recorded with --record on a private Xvfb display, played with xdotool from level
# 5: the paid hint through its rewarded video, the answer line, Next, the coin flight and the
# interstitial into level 6, both ads closed by a click on their close control. Two headless
# replays of the recording end with the window's preferences, game log lines, analytics and last
# frame, and with each other's exactly.
set -euo pipefail
drawfix=${1:?usage: replay_window.sh DRAWFIX}
source "$(dirname "$0")/lib/private_display.sh" replay_window xdotool python3 compare

# Every run starts from the same folder: level 5 next (its hint costs a video), ads that load in
# half a second and may be closed after one, and no wait between interstitials.
seed="$work/seed"
mkdir -p "$seed"
"$drawfix" prefs --data-dir "$seed" set ClearedLevel --int 4 >/dev/null
printf '{"adDurationSeconds": 1, "loadLatencySeconds": 0.5}\n' >"$seed/test-ads.json"
printf '{"IV1_MinTimeL": "0"}\n' >"$seed/online-params.json"
for d in window replay1 replay2; do cp -r "$seed" "$work/$d"; done
"$drawfix" stages list --json >"$work/stages.json"

log="$work/play.log"
"$drawfix" --verbose play --data-dir "$work/window" --window 450x800 --record "$work/session.json" \
  --shot "end:$work/window.png" >"$work/play.out" 2>"$log" &
play_pid=$!
fail() { echo "replay_window: $*"; tail -n 25 "$log"; exit 1; }
# wait_for TEXT [TRIES]: until the window's log has a line with TEXT (20 tries a second, a minute
# at the most).
wait_for() {
  for _ in $(seq "${2:-1200}"); do grep -qF -- "$1" "$log" && return 0; sleep 0.05; done
  fail "the window's log never said '$1'"
}
# tap_until TEXT CANVAS_X CANVAS_Y: clicks a canvas point (1080x1920, origin top left) until the log
# has TEXT; an ad's close control shows only once its time is over, and the dim takes earlier clicks.
tap_until() {
  for _ in $(seq 160); do
    grep -qF -- "$1" "$log" && return 0
    xdotool mousemove $((X + $2 * WIDTH / 1080)) $((Y + $3 * HEIGHT / 1920)) click 1
    sleep 0.25
  done
  fail "clicks at ($2, $3) never brought '$1'"
}

for _ in $(seq 1200); do xdotool search --name '^DrawFix$' >/dev/null 2>&1 && break; sleep 0.05; done
wid=$(xdotool search --name '^DrawFix$' 2>/dev/null | head -n1 || true)
[[ -n "$wid" ]] || fail "no window"
wait_for "path: gifanimation/011_Before"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT

# The hint button (130, 135) asks for a video; its close control is at (540, 1180).
tap_until "PlayRewardAd" 130 135
tap_until "reward ad close, isReward : True" 540 1180

# The answer line of stage 11 as one drag.
drag=$(python3 "$(dirname "$0")/lib/answer_drag.py" "$work/stages.json" 11 "$X" "$Y" "$WIDTH" "$HEIGHT")
# shellcheck disable=SC2086
xdotool $drag
wait_for "level_end: {level: 5, stage_id: 11,"

# Next (540, 1670) shows a second after the success; the coin flight, then the interstitial.
sleep 1.2
tap_until "PlayInterstitialAd" 540 1670
wait_for "Interstitial ad show."
tap_until "Interstitial ad close." 540 1180
wait_for "path: gifanimation/043_Before"
sleep 0.5
status=0; end_play || status=$?
(( status == 0 )) || fail "SIGTERM ended the window with status $status"
[[ -s "$work/session.json" && -s "$work/window.png" ]] || fail "no recording or no last frame"

for r in replay1 replay2; do
  "$drawfix" replay "$work/session.json" --data-dir "$work/$r" --shot "end:$work/$r.png" \
    >"$work/$r.out" 2>&1 || { cat "$work/$r.out"; fail "$r failed"; }
done

prefs() { "$drawfix" prefs --data-dir "$1" list; }
[[ "$("$drawfix" prefs --data-dir "$work/window" get ClearedLevel)" == 5 ]] || fail "the window did not clear level 5"
for r in replay1 replay2; do
  diff <(prefs "$work/window") <(prefs "$work/$r") >"$work/prefs.diff" || { cat "$work/prefs.diff"; fail "$r ends with other preferences"; }
done

# The game's log lines: the shell's own (timings, memory, the recording) are the window's alone,
# and what else reaches the window's stderr (a sanitizer's summary) is no log line.
game_lines() { grep -E '^[IWE] ' "$1" | grep -v -e '^. shell: ' || true; }
game_lines "$log" >"$work/window.lines"
grep -q "level_end: {level: 5, stage_id: 11," "$work/window.lines" || fail "the window's game lines lack its success"
for r in replay1 replay2; do
  game_lines "$work/$r/logs/drawfix.log" >"$work/$r.lines"
  diff "$work/window.lines" "$work/$r.lines" >"$work/lines.diff" || { head -n 20 "$work/lines.diff"; fail "$r logged another game"; }
done

# The analytics lines carry the wall clock, which the recording started where the window did.
for r in replay1 replay2; do
  for f in "$work"/window/analytics/*.jsonl; do
    cmp -s "$f" "$work/$r/analytics/$(basename "$f")" || fail "$r wrote other analytics in $(basename "$f")"
  done
done
cmp -s "$work/replay1.png" "$work/replay2.png" || fail "the two replays end on different frames"
# The window drew its frames one after the other, the replay draws its last at once: allow the odd
# edge pixel.
differ=$(compare -metric AE -fuzz 8% "$work/window.png" "$work/replay1.png" null: 2>&1 || true)
(( ${differ%% *} < 450 )) || fail "the replay's last frame differs from the window's in $differ pixels"
echo "replay_window: ok ($(grep -c '"frame"' "$work/session.json") events)"
