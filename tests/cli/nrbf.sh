#!/usr/bin/env bash
# drawfix prefs nrbf-decode / nrbf-encode-dict as a tester uses them: the runtime's stored texts
# decode to one line of JSON, our texts are the runtime's, bad input exits 2 with the reason.
set -u
drawfix=${1:?usage: nrbf.sh DRAWFIX}
fixtures=${DRAWFIX_FIXTURES_DIR:-$(dirname "$0")/../fixtures}/nrbf/mono-stored.json
err=$(mktemp)
trap 'rm -f "$err"' EXIT
failures=0

# check WANT_CODE WANT_STDOUT WANT_STDERR_PART ARGS...
check() {
  local want_code=$1 want_out=$2 want_err=$3
  shift 3
  local out code
  out=$("$drawfix" prefs "$@" 2>"$err")
  code=$?
  if [[ $code != "$want_code" || "$out" != "$want_out" || "$(cat "$err")" != *"$want_err"* ]]; then
    echo "FAIL: prefs ${*:0:3}"
    echo "  exit $code (want $want_code), stdout: '${out:0:160}' (want '${want_out:0:160}')"
    echo "  stderr: $(cat "$err") (want '$want_err')"
    failures=$((failures + 1))
  fi
}

# The stored text of a fixture, by a unique part of its name.
fixture() { grep -A3 -F "$1" "$fixtures" | sed -n 's/.*"base64": *"\([^"]*\)".*/\1/p' | head -n 1; }

three=$(fixture '{1:true,2:false,3:true} (GetBuffer')
[[ -n "$three" ]] || { echo "FAIL: fixture not found in $fixtures"; exit 1; }
check 0 '{"type":"Dictionary<int,bool>","value":{"1":true,"2":false,"3":true}}' "" nrbf-decode "$three"
check 0 '{"type":"Dictionary<int,bool>","value":{}}' "" nrbf-decode "$(fixture 'empty (ToArray')"
check 0 '{"type":"List<string>","value":["a","b"]}' "" nrbf-decode "$(fixture 'List<string>')"
check 0 '{"type":"Dictionary<string,bool>","value":{"a":true,"b":false}}' "" \
  nrbf-decode "$(fixture 'Dictionary<string,bool>')"

# What SaveDict writes is the runtime's text, zero tail included.
check 0 "$three" "" nrbf-encode-dict '{"1":true,"2":false,"3":true}'
check 0 '{"type":"Dictionary<int,bool>","value":{"-5":false,"2147483647":true}}' "" \
  nrbf-decode "$("$drawfix" prefs nrbf-encode-dict '{"-5":false,"2147483647":true}')"

# Damage and bad input: exit 2, with the reason.
check 2 "" "not valid Base64" nrbf-decode 'AAE*'
check 2 "" "damaged record at byte" nrbf-decode "${three:0:1000}"
check 2 "" "unknown class" nrbf-decode "${three:0:40}X${three:41}"
check 2 "" "needs exactly one argument" nrbf-decode
check 2 "" "not valid JSON" nrbf-encode-dict '{"1":tru'
check 2 "" 'key "one" is not a 32-bit integer' nrbf-encode-dict '{"one":true}'
check 2 "" 'key "4294967296" is not a 32-bit integer' nrbf-encode-dict '{"4294967296":true}'
check 2 "" "not true or false" nrbf-encode-dict '{"1":"yes"}'

[[ $failures == 0 ]] && echo "ok"
exit $((failures > 0))
