#!/bin/bash
# drawfix gif as a tester uses it: a good GIF becomes one PNG a frame, composed (transparency and
# disposal applied); every kind of bad GIF is refused with exit 2 and a reason on stderr.
source "$(dirname "$0")/lib/checks.sh" "$1"
# gif NAME HEX: writes the bytes spelled in hex (bash's printf reads \xHH).
gif() { printf "$(sed 's/../\\x&/g' <<<"$2")" >"$DIR/$1"; }

# 3x2, red green blue white; frame 0 fills the screen, frame 1 (a half-second, background disposal,
# index 1 transparent) puts white at (1,1) and leaves (2,1) as it was.
GOOD=47494638396103000200f10000ff000000ff000000ffffffff21ff0b4e45545343415045322e30030100000021f904000a0000002c000000000300020000020444a851290021f90409320001002c0100010002000100000202dc0a003b
gif good.gif "$GOOD"
out="$("$BIN" gif "$DIR/good.gif" --out "$DIR/frames" 2>"$DIR/err")"
code=$?
[ "$code" = 0 ] || fail "good GIF: exit $code, stderr: $(cat "$DIR/err")"
echo "$out" | grep -q "3x2, 2 frames, loop count 0" || fail "good GIF summary: $out"
echo "$out" | grep -q "frame_001.png	0.50 s" || fail "good GIF delays: $out"
[ -f "$DIR/frames/frame_000.png" ] && [ -f "$DIR/frames/frame_001.png" ] || fail "frame PNGs missing: $(ls "$DIR/frames")"
[ -f "$DIR/frames/frame_002.png" ] && fail "a third frame was written"
if [ -x /usr/bin/convert ]; then
    pixel() {
        local p="p{$2,$3}"
        /usr/bin/convert "$DIR/frames/$1" -format \
            "%[fx:int(255*$p.r)],%[fx:int(255*$p.g)],%[fx:int(255*$p.b)],%[fx:int(255*$p.a)]" info:
    }
    size="$(/usr/bin/convert "$DIR/frames/frame_001.png" -format '%wx%h' info:)"
    [ "$size" = "3x2" ] || fail "frame size $size"
    # want FRAME X Y R,G,B,A
    want() { local got; got="$(pixel "$1" "$2" "$3")"; [ "$got" = "$4" ] || fail "$1 at $2,$3: $got (want $4)"; }
    want frame_000.png 0 0 255,0,0,255
    want frame_000.png 1 1 0,0,255,255
    want frame_001.png 0 0 255,0,0,255
    want frame_001.png 1 1 255,255,255,255
    want frame_001.png 2 1 255,255,255,255
    want frame_001.png 2 0 0,0,255,255
fi

# bad NAME HEX REASON: the GIF is refused with exit 2, a reason on stderr, and no frames written.
bad() {
    gif "$1.gif" "$2"
    "$BIN" gif "$DIR/$1.gif" --out "$DIR/$1" >/dev/null 2>"$DIR/err"
    local code=$?
    [ "$code" = 2 ] || fail "$1: exit $code (want 2)"
    grep -q "$3" "$DIR/err" || fail "$1: stderr '$(cat "$DIR/err")' does not say '$3'"
    [ -e "$DIR/$1/frame_000.png" ] && fail "$1: frames were written"
}
HEAD=47494638396104000400800000000000ffffff
bad not_a_gif 89504e470d0a1a0a0000000d49484452 "not a GIF"
bad outside "${HEAD}2c03000000020001000002024c0a003b" "lies outside the 4x4 screen"
bad empty_screen 47494638396100000400800000000000ffffff2c0000000001000100000202440100003b "screen is empty"
bad huge_screen 47494638396188138813800000000000ffffff2c0000000001000100000202440100003b "larger than"
bad no_table 474946383961040004000000002c0000000001000100000202440100003b "no colour table"
bad truncated "${HEAD}2c0000000002000200000204" "truncated"
bad bad_lzw "${HEAD}2c00000000020002000002013400003b" "bad LZW"
bad no_frames "${HEAD}3b" "no frames"

"$BIN" gif "$DIR/missing.gif" --out "$DIR/m" >/dev/null 2>"$DIR/err"
[ $? = 2 ] || fail "missing file: not exit 2"
grep -q "cannot read" "$DIR/err" || fail "missing file: $(cat "$DIR/err")"
"$BIN" gif "$DIR/good.gif" >/dev/null 2>&1
[ $? = 2 ] || fail "no --out: not exit 2"

[ "$failures" = 0 ] && echo "gif: all checks passed"
exit $((failures > 0))
