#!/bin/bash
# Extreme numbers a hostile or unlucky user can hand the tools: stored counters at the ends of 32
# bits, a clock at the end of the year 9999, recordings and shots past any sane length, and the
# global options a command does not take. Each gives a clear answer, never a wrap, a hang or
# undefined behaviour (the sanitizer build runs this too).
source "$(dirname "$0")/lib/checks.sh" "$1"

D="$DIR/big"
"$BIN" prefs --data-dir "$D" set Counter --int 1 >/dev/null
sqlite3_set() { python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute('INSERT OR REPLACE INTO prefs VALUES(?,?)',(sys.argv[2],int(sys.argv[3]))); c.commit()" "$D/prefs.sqlite" "$1" "$2"; }
sqlite3_set ClearedLevel 2147483640
sqlite3_set TotalCoin 2147483647
"$BIN" autoplay --levels 3 --data-dir "$D" >"$DIR/big.out" 2>"$DIR/big.err" || fail "autoplay on the largest counters exit $? ($(tail -3 "$DIR/big.err"))"
[ "$(grep -c "solved after" "$DIR/big.out")" = 3 ] || fail "want 3 levels played: $(cat "$DIR/big.out")"
coins="$(prefs "$D" TotalCoin)"
[ "$coins" -gt 0 ] 2>/dev/null || fail "TotalCoin went to '$coins'"
grep -q "ClearedLevel holds 2147483640, outside" "$DIR/big.err" || fail "no warning about the stored level"

D="$DIR/y9999"
"$BIN" autoplay --levels 1 --now 9999-12-31T23:59:59 --data-dir "$D" >/dev/null 2>&1 || fail "autoplay at the end of 9999 exit $?"
"$BIN" notifications --data-dir "$D" >/dev/null 2>"$DIR/n.err" || fail "notifications after 9999 exit $? ($(cat "$DIR/n.err"))"

R="$DIR/rec.json"
for bad in '{"screen":[1080,1920],"frames":9223372036854775807,"events":[]}' \
           '{"screen":[1080,1920],"events":[{"frame":9223372036854775807,"type":"down","x":1,"y":2}]}' \
           '{"screen":[16384,16384],"events":[]}' '{"screen":[4294967312,4294967312],"events":[]}'; do
    printf '%s' "$bad" >"$R"
    timeout 20 "$BIN" replay "$R" --data-dir "$DIR/replay" >/dev/null 2>"$DIR/r.err"
    rc=$?
    [ "$rc" = 2 ] || fail "replay of $bad exit $rc, want 2"
    grep -q "usage:" "$DIR/r.err" && fail "a bad recording is not a bad command line: $(cat "$DIR/r.err")"
done
printf '%s' '{"screen":[1080,1920],"events":[]}' >"$R"
timeout 20 "$BIN" replay "$R" --shot 18446744073709551615:"$DIR/x.png" --data-dir "$DIR/replay" >/dev/null 2>"$DIR/r.err"
[ $? = 2 ] || fail "replay --shot at frame 2^64-1 is not refused"
grep -q "1000000" "$DIR/r.err" || fail "the refusal does not name the limit: $(cat "$DIR/r.err")"

"$BIN" autoplay --levels 100001 --data-dir "$DIR/l" >/dev/null 2>"$DIR/l.err"
[ $? = 2 ] && grep -q "100000" "$DIR/l.err" || fail "--levels 100001 is not refused naming the limit: $(cat "$DIR/l.err")"
for cmd in "prefs list" "stages list" "notifications" "gallery --out $DIR/g.png"; do
    # shellcheck disable=SC2086
    "$BIN" $cmd --now 2027-01-01T00:00:00 --data-dir "$DIR/now" >/dev/null 2>"$DIR/now.err"
    [ $? = 2 ] && grep -q "has no clock" "$DIR/now.err" || fail "'$cmd --now' is not refused"
done

[ "$failures" = 0 ] && echo "hostile_numbers: ok"
exit "$failures"
