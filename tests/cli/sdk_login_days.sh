#!/usr/bin/env bash
# Login days on the command line: a start on one day and another on the next send "next_day_login"
# to tenjin; with a gap day between them nothing is sent. Then `analytics summary` on its own.
set -euo pipefail
DRAWFIX="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy

session() { "$DRAWFIX" analytics --data-dir "$1" --now "$2" sdk-session --seconds 1 2>/dev/null; }
fail() { echo "FAIL: $*" >&2; exit 1; }

session "$WORK/next" 2027-03-01T10:00:00
session "$WORK/next" 2027-03-02T09:00:00
out="$("$DRAWFIX" analytics --data-dir "$WORK/next" summary --service tenjin)"
[[ "$out" == $'tenjin\tnext_day_login\t1' ]] || fail "next day: got '$out'"
[[ "$("$DRAWFIX" prefs --data-dir "$WORK/next" get Korvo_FirstLoginTime)" == "2027-03-01 10:00:00" ]] || fail "first login time"

session "$WORK/gap" 2027-03-01T10:00:00
session "$WORK/gap" 2027-03-04T09:00:00
out="$("$DRAWFIX" analytics --data-dir "$WORK/gap" summary --service tenjin)"
[[ -z "$out" ]] || fail "gap day: got '$out'"
[[ "$("$DRAWFIX" prefs --data-dir "$WORK/gap" get Korvo_KorvoLoginCount)" == "2" ]] || fail "login count after a gap"

# A deleted data folder is a new player again.
rm -rf "$WORK/next"
session "$WORK/next" 2027-03-02T09:00:00
[[ "$("$DRAWFIX" prefs --data-dir "$WORK/next" get Korvo_KorvoLoginCount)" == "1" ]] || fail "new player"

# The summary counts per event, skips and names a damaged line, and refuses an unknown service.
mkdir -p "$WORK/sum/analytics"
printf '%s\n' '{"time":"t","service":"umeng","event":"stage_start","params":{"stage_level":"1"}}' \
  '{"time":"t","service":"umeng","event":"stage_start","params":{"stage_level":"2"}}' 'oops' \
  '{"time":"t","service":"umeng","event":"get_tips","params":{}}' > "$WORK/sum/analytics/umeng.jsonl"
out="$("$DRAWFIX" analytics --data-dir "$WORK/sum" summary 2>"$WORK/err")"
[[ "$out" == $'umeng\tget_tips\t1\numeng\tstage_start\t2' ]] || fail "summary: got '$out'"
grep -q "umeng.jsonl:3: not a JSON object" "$WORK/err" || fail "damaged line not named"
set +e
"$DRAWFIX" analytics --data-dir "$WORK/sum" summary --service nope 2>/dev/null
rc=$?
set -e
[[ $rc == 2 ]] || fail "unknown service exit $rc"
echo "ok"
