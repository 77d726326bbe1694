#!/bin/bash
# drawfix gallery as a tester uses it: --list names the samples, "all" first; every listed sample
# writes a still that shows something of its own below its caption line (no two alike, none a bare
# page); without --scene the still is the whole gallery's; a name that is no sample is refused.
source "$(dirname "$0")/lib/checks.sh" "$1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

names="$("$BIN" gallery --list | awk '{print $1}')" || fail "gallery --list exit $?"
[ "$(echo "$names" | head -n1)" = all ] || fail "the first sample is not 'all': $names"
[ "$(echo "$names" | wc -l)" -ge 8 ] || fail "too few samples: $names"

for name in $names; do
    "$BIN" gallery --scene "$name" --size 270x480 --out "$DIR/$name.png" --data-dir "$DIR/d" >/dev/null 2>"$DIR/err" ||
        { fail "gallery --scene $name exit $? ($(cat "$DIR/err"))"; continue; }
    # Below the caption line (the top 8 %), a bare page is one colour.
    colours="$(/usr/bin/convert "$DIR/$name.png" -crop 270x440+0+40 +repage -format %k info:)"
    [ "$colours" -gt 4 ] || fail "sample $name shows $colours colours below its caption"
done
# shellcheck disable=SC2086
dupes="$(cd "$DIR" && md5sum $(printf '%s.png ' $names) 2>/dev/null | awk '{print $1}' | sort | uniq -d)"
[ -z "$dupes" ] || fail "two samples wrote the same still"

"$BIN" gallery --size 270x480 --out "$DIR/default.png" --data-dir "$DIR/d" >/dev/null || fail "gallery --out exit $?"
cmp -s "$DIR/default.png" "$DIR/all.png" || fail "the still without --scene is not the whole gallery's"

"$BIN" gallery --scene nosuch --out "$DIR/x.png" --data-dir "$DIR/d" >/dev/null 2>"$DIR/err"
[ $? = 2 ] && grep -q -- "--list" "$DIR/err" || fail "an unknown sample is not refused pointing at --list: $(cat "$DIR/err")"
[ -e "$DIR/x.png" ] && fail "an unknown sample wrote a still"
for bad in "--scene text" "--out $DIR/y.png --window" "--size 0x0 --out $DIR/y.png"; do
    # shellcheck disable=SC2086
    "$BIN" gallery $bad --data-dir "$DIR/d" >/dev/null 2>&1
    [ $? = 2 ] || fail "gallery $bad is not refused"
done

[ "$failures" = 0 ] && echo "gallery: ok"
exit "$failures"
