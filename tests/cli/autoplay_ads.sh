#!/bin/bash
# Autoplay finishes whatever the test-ad network does: ads that never report their close (ended by
# the SDK's watchdog) and no ads at all (every callback still runs). Skin offers without a video
# are refused, as a player would.
set -u
BIN="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for case in never-close:'{"neverClose": true}' no-fill:'{"fillRate": 0}'; do
    name=${case%%:*}
    D="$DIR/$name"
    mkdir -p "$D"
    printf '%s\n' "${case#*:}" >"$D/test-ads.json"
    "$BIN" autoplay --levels 6 --data-dir "$D" >"$D/out" 2>"$D/err" || fail "$name: autoplay exit $? ($(tail -n 3 "$D/err"))"
    [ "$("$BIN" prefs --data-dir "$D" get ClearedLevel)" = 6 ] || fail "$name: ClearedLevel is not 6"
    grep -q 'pen skin 1 offered, declined: no video to watch' "$D/out" || fail "$name: the skin offer was not refused"
done
grep -q 'within 120 s of real time' "$DIR/never-close/logs/drawfix.log" || fail "never-close: the watchdog did not end the show"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "autoplay with misbehaving ads: ok"
