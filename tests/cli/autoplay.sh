#!/bin/bash
# drawfix autoplay as the issue's checks run it: five levels pay 50 coins and log each stroke and
# level end; 24 levels with refused strokes between (past 12 the catalogue fallback); bad input
# gets exit 2; a SIGKILL mid-run loses no acknowledged progress.
source "$(dirname "$0")/lib/checks.sh" "$1"

D1="$DIR/five"
"$BIN" autoplay --levels 5 --data-dir "$D1" --out "$D1/shots" >"$DIR/five.out" 2>"$DIR/five.err" || fail "autoplay --levels 5 exit $? ($(cat "$DIR/five.err"))"
[ "$(prefs "$D1" ClearedLevel)" = 5 ] || fail "ClearedLevel is $(prefs "$D1" ClearedLevel), want 5"
[ "$(prefs "$D1" TotalCoin)" = 50 ] || fail "TotalCoin is $(prefs "$D1" TotalCoin), want 50"
LOG="$D1/logs/drawfix.log"
grep -q "idList: 197" "$LOG" || fail "no 'idList: 197' in the log"
[ "$(grep -c "draw result:" "$LOG")" = 5 ] || fail "want 5 'draw result:' lines, got $(grep -c "draw result:" "$LOG")"
for l in 1 2 3 4 5; do
    grep -q "level_end: {level: $l, stage_id: " "$LOG" || fail "no level_end for level $l"
done
grep -q "level_end: {level: 1, stage_id: 1," "$LOG" || fail "level 1 is not stage 1"
[ "$(grep -c "^level [0-9]*: stage " "$DIR/five.out")" = 5 ] || fail "want one progress line per level: $(cat "$DIR/five.out")"
[ "$(ls "$D1/shots" | grep -c "_stage_")" = 5 ] || fail "want 5 shots of solved levels, got $(ls "$D1/shots")"

D2="$DIR/long"
"$BIN" autoplay --levels 24 --wrong-strokes 2 --data-dir "$D2" >"$DIR/long.out" 2>"$DIR/long.err" || fail "autoplay --levels 24 --wrong-strokes 2 exit $? ($(cat "$DIR/long.err"))"
[ "$(prefs "$D2" ClearedLevel)" = 24 ] || fail "ClearedLevel after 24 levels is $(prefs "$D2" ClearedLevel)"
[ "$(grep -c "draw result:" "$D2/logs/drawfix.log")" = 72 ] || fail "want 72 strokes scored"

D3="$DIR/from"
"$BIN" autoplay --levels 2 --from-level 197 --data-dir "$D3" >"$DIR/from.out" 2>&1 || fail "autoplay --from-level 197 exit $?"
grep -q "level 198: stage 1 " "$DIR/from.out" || fail "level 198 is not stage 1: $(cat "$DIR/from.out")"

for bad in "--levels 0" "--levels x" "--wrong-strokes -1 --levels 1" "--levels 1 --bogus" ""; do
    # shellcheck disable=SC2086
    "$BIN" autoplay $bad --data-dir "$DIR/bad" >/dev/null 2>&1
    code=$?
    [ "$code" = 2 ] || fail "autoplay $bad: exit $code, want 2"
done

# SIGKILL in the middle of a run: what was acknowledged in the log is on disk.
D4="$DIR/kill"
"$BIN" autoplay --levels 200 --data-dir "$D4" >/dev/null 2>&1 &
PID=$!
sleep 2
kill -9 "$PID" 2>/dev/null
wait "$PID" 2>/dev/null
ends=$(grep -c "level_end: {level: " "$D4/logs/drawfix.log" 2>/dev/null || echo 0)
cleared=$(prefs "$D4" ClearedLevel)
[ "${cleared:-0}" -ge $((ends - 1)) ] || fail "after SIGKILL ClearedLevel $cleared, but $ends levels ended in the log"
[ "$ends" -gt 0 ] || fail "no level ended before the kill"

[ "$failures" = 0 ] && echo "autoplay: all checks passed"
exit "$failures"
