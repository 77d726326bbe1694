#!/bin/bash
# drawfix stages list|validate|preview|sheet, and a recorded session replayed: a tap in the middle of the
# picture does not solve, a stroke along stage 1's answer line does, and the same file replays the
# same way twice.
source "$(dirname "$0")/lib/checks.sh" "$1"

"$BIN" stages validate >"$DIR/validate.out" 2>&1 || fail "stages validate exit $?: $(cat "$DIR/validate.out")"
for id in 1 2 3 78 11 43 60 74 32 35 36 39; do
    grep -Eq "^$id +ok +passes .* ok$" "$DIR/validate.out" || fail "stage $id does not validate"
done

# A broken entry in a copy of the content: named with file and field, skipped, and validation fails.
cp -r "${DRAWFIX_SOURCE_DIR:-$(dirname "$0")/../..}/content" "$DIR/content"
# The first nineteen entries are enough to show that the others still validate (all of them ran
# just above).
find "$DIR/content/catalogue" -name '*.json' ! -name '0[01][0-9].json' -delete
python3 - "$DIR/content/catalogue/002.json" <<'PY'
import json, sys
entry = json.load(open(sys.argv[1]))
del entry["captions"]["before"]["zh"]
json.dump(entry, open(sys.argv[1], "w"))
PY
DRAWFIX_CONTENT_DIR="$DIR/content" "$BIN" stages validate >"$DIR/broken.out" 2>&1
[ $? = 1 ] || fail "validate with a broken entry did not fail"
grep -q "catalogue/002.json: captions.before.zh: missing" "$DIR/broken.out" || fail "the broken entry is not named: $(cat "$DIR/broken.out")"
entries=$(ls "$DIR/content/catalogue/"*.json | wc -l)
grep -q "$((entries - 1)) stages, 0 failed, 1 entries skipped" "$DIR/broken.out" || fail "the other stages did not validate: $(tail -2 "$DIR/broken.out")"

# Only the stages asked for; and a range so wide that a stroke three times too long solves is caught.
"$BIN" stages validate 1 74 >"$DIR/some.out" 2>&1 || fail "stages validate 1 74 exit $?"
[ "$(grep -Ec '^(1|74) +ok +passes .* ok$' "$DIR/some.out")" = 2 ] || fail "validate 1 74 rows: $(cat "$DIR/some.out")"
grep -q "^2 stages, 0 failed" "$DIR/some.out" || fail "validate 1 74 checked more than asked: $(tail -1 "$DIR/some.out")"
python3 - "$DIR/content/catalogue/001.json" <<'PY'
import json, sys
entry = json.load(open(sys.argv[1]))
entry["distanceRange"]["max"] = 10000
json.dump(entry, open(sys.argv[1], "w"))
PY
DRAWFIX_CONTENT_DIR="$DIR/content" "$BIN" stages validate 1 >"$DIR/loose.out" 2>&1
[ $? = 1 ] || fail "validate of a stage that takes a stroke three times too long did not fail"
grep -Eq "^1 .* PASSED .* FAIL$" "$DIR/loose.out" || fail "the loose stage's row: $(cat "$DIR/loose.out")"
grep -q "three times as long PASSED: .*distance [0-9]* in \[331.1, 10000\]" "$DIR/loose.out" || fail "the stroke that passed is not named with its numbers: $(cat "$DIR/loose.out")"

"$BIN" stages list --json >"$DIR/list.json" || fail "stages list --json exit $?"
python3 - "$DIR/list.json" <<'PY' || fail "stages list --json content"
import json, sys
stages = json.load(open(sys.argv[1]))
ids = [s["id"] for s in stages]
assert ids == sorted(ids) and {1, 2, 3, 11, 32, 35, 36, 39, 43, 60, 74, 78} <= set(ids), ids
one = stages[0]
assert one["levels"][0] == 1 and 198 not in one["levels"]
x, y = one["answerLine"][0]
assert abs(x - 544.3) < 0.1 and abs(y - (1920 - 1173.9)) < 0.1, (x, y)
assert one["distanceRange"]["min"] <= one["distanceRange"]["max"]
PY
"$BIN" stages list >/dev/null || fail "stages list exit $?"
"$BIN" stages preview 3 --out "$DIR/p.png" >/dev/null || fail "stages preview exit $?"
[ -s "$DIR/p.png" ] || fail "no preview written"
# The contact sheet: four stages a row of 466 x 300 pixels, and a fallback level marked.
png_size() {
    python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$1"
}
# On a copy that holds only the first twelve stages, so that level 13 (id 45) falls back.
cp -r "${DRAWFIX_SOURCE_DIR:-$(dirname "$0")/../..}/content" "$DIR/twelve"
for f in "$DIR/twelve/catalogue/"*.json; do
    case "$(basename "$f" .json)" in 001|002|003|011|032|035|036|039|043|060|074|078) ;; *) rm "$f" ;; esac
done
export DRAWFIX_CONTENT_DIR="$DIR/twelve"
"$BIN" stages sheet --out "$DIR/s3.png" --levels 1-3 >/dev/null || fail "stages sheet --levels 1-3 exit $?"
[ "$(png_size "$DIR/s3.png")" = "1462 390" ] || fail "sheet of 3 stages is $(png_size "$DIR/s3.png")"
"$BIN" stages sheet --out "$DIR/s5.png" --levels 9-13 >"$DIR/s5.out" || fail "stages sheet --levels 9-13 exit $?"
[ "$(png_size "$DIR/s5.png")" = "1940 702" ] || fail "sheet of 5 stages is $(png_size "$DIR/s5.png")"
grep -q "levels 9 to 13, 5 stages, 1 fallbacks" "$DIR/s5.out" || fail "level 13 (id 45) not a fallback: $(cat "$DIR/s5.out")"
"$BIN" stages sheet --out "$DIR/all.png" >"$DIR/all.out" || fail "stages sheet exit $?"
grep -q "levels 1 to 12, 12 stages, 0 fallbacks" "$DIR/all.out" || fail "the default sheet: $(cat "$DIR/all.out")"
unset DRAWFIX_CONTENT_DIR

for bad in "preview 999 --out $DIR/x.png" "preview abc --out $DIR/x.png" "preview 3" "bogus" "list --yaml" \
    "validate 999" "validate abc" "sheet --out $DIR/x.png --levels 5-2" "sheet --out $DIR/x.png --levels 0-3" \
    "sheet --out $DIR/x.png --levels 1-198" "sheet --out $DIR/x.png --levels 1-" "sheet --levels 1-3" \
    "sheet --out $DIR/none/x.png" "sheet --out /proc/x.png --levels 1"; do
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
