#!/usr/bin/env bash
# A recording's focus changes reach the replay between the frames they were recorded in: losing
# focus schedules the week of reminders, and two replays of the same file schedule the same texts
# and log the same lines. The recorded length decides where the replay ends.
set -euo pipefail
drawfix=${1:?usage: replay_focus.sh DRAWFIX}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "replay_focus: $*"; exit 1; }

cat >"$work/session.json" <<'JSON'
{"screen":[1080,1920],"start":"2027-03-01T21:30:00","app":[{"frame":30,"focused":false}],"frames":45,"events":[]}
JSON
for r in one two; do
  "$drawfix" replay "$work/session.json" --data-dir "$work/$r" >"$work/$r.out" 2>&1 || { cat "$work/$r.out"; fail "replay $r failed"; }
done
log="$work/one/logs/drawfix.log"
grep -q "Clear all local notifications" "$log" || fail "the focus loss did not reach the game"
# The recorded start is the wall clock: a reminder a day later at the same time, give or take the boot.
grep -q "notifications: reminder at 2027-03-02 21:30:0" "$log" || fail "the reminders do not start from the recorded wall clock"
[[ "$(grep -c '"body"' "$work/one/notifications.json")" -gt 0 ]] || fail "no reminder was scheduled"
cmp -s "$work/one/notifications.json" "$work/two/notifications.json" || fail "two replays chose different reminder texts"
diff "$log" "$work/two/logs/drawfix.log" >/dev/null || fail "two replays logged different lines"
echo "replay_focus: ok"
