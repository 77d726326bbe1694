#!/bin/bash
# drawfix stages list|validate|preview, and a recorded session replayed: a tap in the middle of the
# picture does not solve, a stroke along stage 1's answer line does, and the same file replays the
# same way twice.
set -u
BIN="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

"$BIN" stages validate >"$DIR/validate.out" 2>&1 || fail "stages validate exit $?: $(cat "$DIR/validate.out")"
for id in 1 2 3 78 11 43 60 74 32 35 36 39; do
    grep -Eq "^$id +ok +passes .* ok$" "$DIR/validate.out" || fail "stage $id does not validate"
done

# A broken entry in a copy of the content: named with file and field, skipped, and validation fails.
cp -r "${DRAWFIX_SOURCE_DIR:-$(dirname "$0")/../..}/content" "$DIR/content"
python3 - "$DIR/content/catalogue/002.json" <<'PY'
import json, sys
entry = json.load(open(sys.argv[1]))
del entry["captions"]["before"]["zh"]
json.dump(entry, open(sys.argv[1], "w"))
PY
DRAWFIX_CONTENT_DIR="$DIR/content" "$BIN" stages validate >"$DIR/broken.out" 2>&1
[ $? = 1 ] || fail "validate with a broken entry did not fail"
grep -q "catalogue/002.json: captions.before.zh: missing" "$DIR/broken.out" || fail "the broken entry is not named: $(cat "$DIR/broken.out")"
grep -q "11 stages, 0 failed, 1 entries skipped" "$DIR/broken.out" || fail "the other stages did not validate: $(tail -2 "$DIR/broken.out")"

"$BIN" stages list --json >"$DIR/list.json" || fail "stages list --json exit $?"
python3 - "$DIR/list.json" <<'PY' || fail "stages list --json content"
import json, sys
stages = json.load(open(sys.argv[1]))
ids = [s["id"] for s in stages]
assert ids == [1, 2, 3, 11, 32, 35, 36, 39, 43, 60, 74, 78], ids
one = stages[0]
assert one["levels"][0] == 1 and 198 not in one["levels"]
x, y = one["answerLine"][0]
assert abs(x - 544.3) < 0.1 and abs(y - (1920 - 1173.9)) < 0.1, (x, y)
assert one["distanceRange"]["min"] <= one["distanceRange"]["max"]
PY
"$BIN" stages list >/dev/null || fail "stages list exit $?"
"$BIN" stages preview 3 --out "$DIR/p.png" >/dev/null || fail "stages preview exit $?"
[ -s "$DIR/p.png" ] || fail "no preview written"
for bad in "preview 999 --out $DIR/x.png" "preview abc --out $DIR/x.png" "preview 3" "bogus" "list --yaml"; do
    # shellcheck disable=SC2086
    "$BIN" stages $bad >/dev/null 2>&1
    code=$?
    [ "$code" = 2 ] || fail "stages $bad: exit $code, want 2"
done

# Replays: a tap, then stage 1's answer line from the list, as a recorded session would hold them.
cat >"$DIR/tap.json" <<'JSON'
{"screen":[1080,1920],"events":[{"frame":20,"type":"down","x":540,"y":800},{"frame":21,"type":"up","x":540,"y":800}]}
JSON
"$BIN" replay "$DIR/tap.json" --data-dir "$DIR/tap" || fail "replay tap exit $?"
grep -q "draw result:DrawResult instance: { TotalCount: 2, CorrectCount: [0-9]*, Distance: 0, RectWidth: 0, RectHeight: 0 }" "$DIR/tap/logs/drawfix.log" || fail "the tap was not one stroke of 2 samples"
[ "$("$BIN" prefs --data-dir "$DIR/tap" get ClearedLevel 2>/dev/null)" != 1 ] || fail "a tap solved level 1"

python3 - "$DIR/list.json" "$DIR/answer.json" <<'PY'
import json, sys, math
line = json.load(open(sys.argv[1]))[0]["answerLine"]
pts = []
for (x0, y0), (x1, y1) in zip(line, line[1:]):
    n = max(1, int(math.hypot(x1 - x0, y1 - y0) // 15))
    pts += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(n)]
pts.append(tuple(line[-1]))
events = [{"frame": 30, "type": "down", "x": pts[0][0], "y": pts[0][1]}]
events += [{"frame": 31 + i, "type": "move", "x": x, "y": y} for i, (x, y) in enumerate(pts[1:])]
events.append({"frame": 31 + len(pts), "type": "up", "x": pts[-1][0], "y": pts[-1][1]})
json.dump({"screen": [1080, 1920], "events": events}, open(sys.argv[2], "w"))
PY
for run in a b; do
    "$BIN" replay "$DIR/answer.json" --data-dir "$DIR/answer-$run" --shot 120:"$DIR/$run.png" || fail "replay answer exit $?"
done
[ "$("$BIN" prefs --data-dir "$DIR/answer-a" get ClearedLevel)" = 1 ] || fail "the answer line did not solve level 1"
cmp -s "$DIR/a.png" "$DIR/b.png" || fail "two replays of one file gave different shots"
diff <(grep -v "shell:" "$DIR/answer-a/logs/drawfix.log") <(grep -v "shell:" "$DIR/answer-b/logs/drawfix.log") >/dev/null || fail "two replays of one file gave different logs"
diff <("$BIN" prefs --data-dir "$DIR/answer-a" list) <("$BIN" prefs --data-dir "$DIR/answer-b" list) >/dev/null || fail "two replays gave different preferences"
echo '{"screen":[1080,1920],"events":[{"frame":3,"type":"jump","x":1,"y":2}]}' >"$DIR/bad.json"
"$BIN" replay "$DIR/bad.json" --data-dir "$DIR/bad" >/dev/null 2>"$DIR/bad.err"
[ $? = 2 ] || fail "a bad recording is not exit 2"
grep -q "events\[0\].type" "$DIR/bad.err" || fail "the bad recording's message does not name the field: $(cat "$DIR/bad.err")"

[ "$failures" = 0 ] && echo "stages: all checks passed"
exit "$failures"
