#!/bin/bash
# A player's progress on a disk with no room: the game either keeps every level it reports solved
# or the command exits non-zero; never "solved" with exit 0 and nothing kept. No file of the run
# may grow past a set size (ulimit -f), as on a disk whose last free block is gone.
source "$(dirname "$0")/lib/checks.sh" "$1"
# A write past the limit must fail with an error, not kill the process.
trap '' XFSZ

# A folder NAME with five levels played, then LEVELS more with no file allowed past KIB KiB: sets
# D, rc (the second run's exit) and cleared (the ClearedLevel kept).
play_limited() {
    D="$DIR/$1"
    "$BIN" autoplay --levels 5 --data-dir "$D" >/dev/null 2>&1 || fail "setup autoplay exit $?"
    (ulimit -f "$2" && "$BIN" autoplay --levels "$3" --data-dir "$D" >"$DIR/$1.out" 2>"$DIR/$1.err")
    rc=$?
    cleared="$(prefs "$D" ClearedLevel)"
}

# Room for what the store holds and its short log, none for a log that keeps growing.
play_limited room 256 300
if [ "$rc" = 0 ]; then
    [ "$cleared" = 305 ] || fail "exit 0 but ClearedLevel is $cleared, want 305"
else
    fail "300 levels within a 256 KiB limit exit $rc ($(tail -2 "$DIR/room.err"))"
fi

# No room at all once the store is open: the last writes cannot be made, so the exit says so.
play_limited none 40 20
if [ "$rc" = 0 ]; then
    [ "$cleared" = 25 ] || fail "exit 0 but ClearedLevel is $cleared, want 25"
else
    [ "$rc" = 3 ] || [ "$rc" = 2 ] || fail "want exit 3 (not saved) or 2 (cannot open), got $rc"
    [ "$rc" != 3 ] || grep -q "progress could not be saved" "$DIR/none.err" || fail "exit 3 without saying why: $(tail -2 "$DIR/none.err")"
fi

# A store SQLite could only read (its -shm cannot be made) is refused at open, before any play.
D="$DIR/readonly"
"$BIN" prefs --data-dir "$D" set TotalCoin --int 5 >/dev/null || fail "prefs set exit $?"
mkdir "$D/prefs.sqlite-shm"
"$BIN" autoplay --levels 1 --data-dir "$D" >"$DIR/ro.out" 2>"$DIR/ro.err"
rc=$?
[ "$rc" = 2 ] || fail "autoplay on a read-only store exit $rc, want 2"
grep -q "can only be read" "$DIR/ro.err" || fail "no clear message: $(cat "$DIR/ro.err")"
"$BIN" prefs --data-dir "$D" set TotalCoin --int 6 >/dev/null 2>"$DIR/ro2.err"
[ $? = 2 ] || fail "prefs set on a read-only store does not exit 2"

[ "$failures" = 0 ] && echo "full_disk: ok"
exit "$failures"
