#!/bin/bash
# drawfix prefs as a player or tester uses it: values persist across processes, texts round-trip,
# bad input and absent keys get their exit codes, a store held by a running drawfix is refused.
set -u
BIN="$1"
DIR="$(mktemp -d)"
HOLDER=""
trap '[ -n "$HOLDER" ] && kill "$HOLDER" 2>/dev/null; rm -rf "$DIR" "$DIR.err" "$DIR.acks"' EXIT
failures=0

# check WANT_CODE WANT_STDOUT ARGS...: runs drawfix prefs ARGS in the test's data folder.
check() {
    local want_code="$1" want_out="$2"
    shift 2
    local out code
    out="$("$BIN" prefs --data-dir "$DIR" "$@" 2>"$DIR.err")"
    code=$?
    if [ "$code" != "$want_code" ] || [ "$out" != "$want_out" ]; then
        echo "FAIL: prefs $*"
        echo "  exit $code (want $want_code), stdout: '$out' (want '$want_out')"
        echo "  stderr: $(cat "$DIR.err")"
        failures=$((failures + 1))
    fi
}

# Writes in one process, reads in later ones.
check 0 "" set ClearedLevel --int 12
check 0 "" set Counter --int -2147483648
check 0 "" set Volume --float 0.75
check 0 "" set Name --string "关卡完成 🎨👍🏽"
check 0 "" set Empty --string ""
check 0 "" set Dash --string "--int"
check 0 "12" get ClearedLevel
check 0 "-2147483648" get Counter
check 0 "0.75" get Volume
check 0 "关卡完成 🎨👍🏽" get Name
check 0 "" get Empty
check 0 "--int" get Dash
check 0 "$(printf 'ClearedLevel\tint\t12\nCounter\tint\t-2147483648\nDash\tstring\t--int\nEmpty\tstring\t\nName\tstring\t关卡完成 🎨👍🏽\nVolume\tfloat\t0.75')" list

# A write replaces the type; delete removes; absent keys give 1.
check 0 "" set Volume --string loud
check 0 "loud" get Volume
check 0 "" delete Volume
check 1 "" get Volume
check 1 "" delete Volume

# Bad input gives 2 and changes nothing.
check 2 "" set ClearedLevel --int abc
check 2 "" set ClearedLevel --int 99999999999
check 2 "" set ClearedLevel --int 12x
check 2 "" set ClearedLevel --int ""
check 2 "" set ClearedLevel --float nan
check 2 "" set ClearedLevel --float 1e99
check 2 "" set Volume --float inf
check 2 "" set Volume --float -inf
check 2 "" set "" --int 1
check 2 "" set ClearedLevel --int -1
check 2 "" set TotalCoin --int 2147483647
check 2 "" set ClearedLevel --string "$(printf '\xff')"
check 2 "" set ClearedLevel --bool 1
check 2 "" set ClearedLevel --int
check 2 "" get
check 2 "" frobnicate
check 0 "12" get ClearedLevel

# A tab or newline in a text keeps list at one line per key; get gives the text as it is.
check 0 "" set Multi --string "$(printf 'a\tb\nc')"
check 0 "$(printf 'a\tb\nc')" get Multi
line="$("$BIN" prefs --data-dir "$DIR" list | grep '^Multi')"
if [ "$line" != "$(printf 'Multi\tstring\t')"'a\tb\nc' ]; then
    echo "FAIL: list of a text with a tab and a newline: '$line'"
    failures=$((failures + 1))
fi
check 0 "" delete Multi

# A store held by a running drawfix gives a clear message and exit 2, not a wait.
"$BIN" prefs --data-dir "$DIR" stress-writes 100000000 >"$DIR.acks" &
HOLDER=$!
# Its first acknowledged write shows that it holds the store.
for _ in $(seq 200); do [ -s "$DIR.acks" ] && break; sleep 0.05; done
out="$(timeout 10 "$BIN" prefs --data-dir "$DIR" get ClearedLevel 2>&1)"
code=$?
if [ "$code" != 2 ] || [[ "$out" != *"in use by another running instance of drawfix (pid $HOLDER)"* ]]; then
    echo "FAIL: a held store: exit $code, output '$out'"
    failures=$((failures + 1))
fi
kill -9 "$HOLDER"
wait "$HOLDER" 2>/dev/null
HOLDER=""
check 0 "12" get ClearedLevel

# A store that is no database is kept aside, the error says so, and a fresh store takes over.
BROKEN="$(mktemp -d)"
printf 'not a database' >"$BROKEN/prefs.sqlite"
err="$("$BIN" prefs --data-dir "$BROKEN" set TotalCoin --int 3 2>&1 >/dev/null)"
code=$?
kept=("$BROKEN"/prefs.sqlite.broken-*)
if [ "$code" != 0 ] || [[ "$err" != *"is damaged"* ]] || [ ! -f "${kept[0]}" ] ||
    [ "$(cat "${kept[0]}")" != "not a database" ] ||
    [ "$("$BIN" prefs --data-dir "$BROKEN" get TotalCoin 2>/dev/null)" != 3 ]; then
    echo "FAIL: a damaged store: exit $code, stderr '$err', kept '${kept[*]}'"
    failures=$((failures + 1))
fi
rm -rf "$BROKEN"

[ "$failures" = 0 ] && echo "prefs CLI: all passed"
exit "$failures"
