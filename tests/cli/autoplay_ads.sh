#!/bin/bash
# Autoplay finishes whatever the test-ad network does: ads whose close never comes (the SDK's
# watchdog frees the game once the ad's screen has gone) and no ads at all (every callback still
# runs). Skin offers without a video are refused, as a player would. Ads longer than the watchdog's
# time, their screen holding the game's focus all along, pay their reward and fail nothing.
source "$(dirname "$0")/lib/checks.sh" "$1"

for case in never-close:'{"neverClose": true}' no-fill:'{"fillRate": 0}'; do
    name=${case%%:*}
    D="$DIR/$name"
    mkdir -p "$D"
    printf '%s\n' "${case#*:}" >"$D/test-ads.json"
    "$BIN" autoplay --levels 6 --data-dir "$D" >"$D/out" 2>"$D/err" || fail "$name: autoplay exit $? ($(tail -n 3 "$D/err"))"
    [ "$("$BIN" prefs --data-dir "$D" get ClearedLevel)" = 6 ] || fail "$name: ClearedLevel is not 6"
    grep -q 'pen skin 1 offered, declined: no video to watch' "$D/out" || fail "$name: the skin offer was not refused"
done
[ "$(grep -c 'of the game having the focus back; reporting it as failed' "$DIR/never-close/logs/drawfix.log")" -ge 1 ] ||
    fail "never-close: the watchdog did not free the game"

# 125 s ads; no minimum time between interstitials, so that the moves into levels 4 and 5 show one
# each although the video's close has just restarted the pacing clock.
D="$DIR/long-ads"
mkdir -p "$D"
printf '{"adDurationSeconds": 125}\n' >"$D/test-ads.json"
printf '{"IV1_MinTimeL": "0"}\n' >"$D/online-params.json"
"$BIN" autoplay --levels 4 --data-dir "$D" >"$D/out" 2>"$D/err" || fail "long-ads: autoplay exit $? ($(tail -n 3 "$D/err"))"
grep -q 'level 3: pen skin 1 offered, unlocked by its video' "$D/out" || fail "long-ads: the level-3 skin was not given ($(cat "$D/out"))"
"$BIN" analytics summary --data-dir "$D" >"$D/summary"
grep -qP '^umeng\tiv_ad_show\t2$' "$D/summary" || fail "long-ads: not two interstitials shown ($(cat "$D/summary"))"
if grep -qE 'rv_ad_show_fail|iv_ad_show_failed' "$D/summary"; then fail "long-ads: a show was reported as failed"; fi
if grep -q 'reporting it as failed' "$D/logs/drawfix.log"; then fail "long-ads: the watchdog gave up a show"; fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "autoplay with misbehaving ads: ok"
