#!/usr/bin/env bash
# `drawfix play` on a machine without a sound card (ALSA given an empty configuration, so that no
# device can open whatever the machine has): the terminal gets one warning, not ALSA's own lines
# or the game's information lines; the whole log, ALSA's lines among it, is in DATA/logs/drawfix.log;
# --verbose puts every line on the terminal too.
set -euo pipefail
drawfix=${1:?usage: quiet_play.sh DRAWFIX}
source "$(dirname "$0")/lib/private_display.sh" quiet_play xdotool
: >"$work/empty-alsa.conf"
export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/empty-alsa.conf"
fail() { echo "quiet_play: $*"; exit 1; }

# play_until_shown [OPTIONS]: starts the game on a fresh data folder and returns once its window
# has presented a frame (the log file says so).
play_until_shown() {
  rm -rf "$work/data"
  "$drawfix" "$@" play --data-dir "$work/data" --window 450x800 >"$work/play.out" 2>"$work/play.err" &
  play_pid=$!
  for _ in $(seq 1200); do
    grep -qs "shell: first frame presented after" "$work/data/logs/drawfix.log" && return 0
    sleep 0.05
  done
  cat "$work/play.err"
  fail "no first frame in the log file within a minute"
}

play_until_shown
for _ in $(seq 100); do xdotool search --name '^DrawFix$' >/dev/null 2>&1 && break; sleep 0.05; done
xdotool search --name '^DrawFix$' >/dev/null 2>&1 || fail "no window"
sleep 0.5
lines=$(wc -l <"$work/play.err")
(( lines <= 3 )) || { cat "$work/play.err"; fail "$lines lines on the terminal by the time the window showed"; }
[[ "$(grep -c '^W audio: no audio device' "$work/play.err")" == 1 ]] || { cat "$work/play.err"; fail "not one warning about the sound device"; }
if grep -q 'ALSA lib' "$work/play.err"; then fail "ALSA printed to the terminal"; fi
if grep -q '^I ' "$work/play.err"; then fail "information lines on the terminal"; fi
status=0; end_play || status=$?
(( status == 0 )) || fail "SIGTERM ended the game with status $status"
log="$work/data/logs/drawfix.log"
grep -q '^I game: .* stages in the catalogue' "$log" || fail "the log file lacks the game's start"
grep -q '^I audio: ALSA ' "$log" || fail "the log file lacks ALSA's lines"
grep -q '^W audio: no audio device' "$log" || fail "the log file lacks the warning"

play_until_shown --verbose
grep -q '^I game: .* stages in the catalogue' "$work/play.err" || fail "--verbose did not put the information lines on the terminal"
status=0; end_play || status=$?
(( status == 0 )) || fail "SIGTERM ended the verbose game with status $status"
echo "quiet_play: ok"
