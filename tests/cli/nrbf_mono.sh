#!/usr/bin/env bash
# The runtime's own BinaryFormatter (Mono) against our stored texts, both ways: every text that
# `drawfix prefs nrbf-encode-dict` writes loads there as the same Dictionary<int,bool>, and every
# text it writes (dictionaries, lists, after removals and clears) decodes here to the same value;
# a dictionary built by adding only must come out byte for byte the same from both writers.
set -euo pipefail
drawfix=${1:?usage: nrbf_mono.sh DRAWFIX}
if ! command -v mcs >/dev/null 2>&1 || ! command -v mono >/dev/null 2>&1; then
  echo "skipped: mcs not found"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/check.cs" <<'CS'
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class Check {
    static string Str(string s) {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"' || c == '\\') b.Append('\\').Append(c);
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }
    static string B(bool v) { return v ? "true" : "false"; }
    static string Json(Dictionary<int, bool> d) {
        var parts = new List<string>();
        foreach (var kv in d) parts.Add("\"" + kv.Key + "\":" + B(kv.Value));
        return "{" + string.Join(",", parts) + "}";
    }
    static string Text(object o) {
        var ms = new MemoryStream();
        new BinaryFormatter().Serialize(ms, o);
        return Convert.ToBase64String(ms.GetBuffer());
    }
    static void Emit(string type, string value, object o) {
        Console.WriteLine("{\"type\":\"" + type + "\",\"value\":" + value + "}\t" + Text(o));
    }
    static void Main(string[] args) {
        Console.OutputEncoding = new UTF8Encoding(false);
        if (args[0] == "load") {
            // one stored text a line -> the dictionary it holds, as JSON in enumeration order
            string line;
            while ((line = Console.ReadLine()) != null) {
                var o = new BinaryFormatter().Deserialize(new MemoryStream(Convert.FromBase64String(line)));
                Console.WriteLine(Json((Dictionary<int, bool>)o));
            }
            return;
        }
        var d1 = new Dictionary<int, bool>();
        for (int i = 0; i < 200; i++) d1[i * 7 - 300] = i % 3 == 0;
        Emit("Dictionary<int,bool>", Json(d1), d1);
        var d2 = new Dictionary<int, bool> { { int.MaxValue, true }, { int.MinValue, false }, { -1, true } };
        Emit("Dictionary<int,bool>", Json(d2), d2);
        var d3 = new Dictionary<int, bool> { { 1, true }, { 2, false }, { 3, true }, { 4, true } };
        d3.Remove(2); d3.Remove(4); d3[9] = false; d3[1] = false;
        Emit("Dictionary<int,bool>", Json(d3), d3);
        var d4 = new Dictionary<int, bool> { { 1, true } };
        d4.Clear();
        Emit("Dictionary<int,bool>", "{}", d4);
        var s = new Dictionary<string, bool> { { "中文", true }, { "😀", false }, { "q\"b", true } };
        Emit("Dictionary<string,bool>", "{" + Str("中文") + ":true," + Str("😀") + ":false," + Str("q\"b") + ":true}", s);
        var ii = new Dictionary<int, int> { { 5, -5 }, { 6, 600000 } };
        Emit("Dictionary<int,int>", "{\"5\":-5,\"6\":600000}", ii);
        var li = new List<int>();
        for (int i = 0; i < 2000; i++) li.Add(i);
        Emit("List<int>", "[" + string.Join(",", li) + "]", li);
        string shared = "x";
        var ls = new List<string> { shared, null, shared, "", "长" };
        for (int i = 0; i < 300; i++) ls.Add(null);
        var nulls = new List<string>();
        for (int i = 0; i < 300; i++) nulls.Add("null");
        Emit("List<string>", "[\"x\",null,\"x\",\"\",\"长\"," + string.Join(",", nulls) + "]", ls);
    }
}
CS
mcs -nologo -out:"$work/check.exe" "$work/check.cs"

fail=0
# ours -> the runtime
cases=('{}' '{"1":true}' '{"1":true,"2":false,"3":true}' \
       '{"8":true,"7":false,"6":true,"5":false,"4":true,"3":false,"2":true,"1":false}' \
       '{"-1":true,"-2147483648":false,"2147483647":true,"1000000":false}')
big='{'
for i in $(seq 0 199); do big+="\"$((i * 13 - 1000))\":$([[ $((i % 2)) == 0 ]] && echo true || echo false),"; done
cases+=("${big%,}}")
: >"$work/texts"
for c in "${cases[@]}"; do "$drawfix" prefs nrbf-encode-dict "$c" >>"$work/texts"; done
mono "$work/check.exe" load <"$work/texts" >"$work/loaded"
i=0
while IFS= read -r got; do
  if [[ "$got" != "${cases[$i]}" ]]; then
    echo "FAIL: the runtime loaded ${cases[$i]:0:80} as ${got:0:80}" >&2
    fail=1
  fi
  i=$((i + 1))
done <"$work/loaded"
if [[ $i != "${#cases[@]}" ]]; then echo "FAIL: the runtime loaded $i of ${#cases[@]} texts" >&2; fail=1; fi

# the runtime -> ours
mono "$work/check.exe" write >"$work/written"
n=0
while IFS=$'\t' read -r expect text; do
  n=$((n + 1))
  got=$("$drawfix" prefs nrbf-decode "$text") || { echo "FAIL: text $n refused" >&2; fail=1; continue; }
  if [[ "$got" != "$expect" ]]; then
    echo "FAIL: text $n decoded as ${got:0:120}, expected ${expect:0:120}" >&2
    fail=1
  fi
done <"$work/written"
[[ $n == 8 ]] || { echo "FAIL: the runtime wrote $n texts, expected 8" >&2; fail=1; }

# dictionaries built by adding only (the first two): both writers give the very same text
for line in 1 2; do
  IFS=$'\t' read -r expect theirs < <(sed -n "${line}p" "$work/written")
  value=${expect#*\"value\":}
  ours=$("$drawfix" prefs nrbf-encode-dict "${value%\}}")
  if [[ "$ours" != "$theirs" ]]; then echo "FAIL: our text of runtime text $line differs from the runtime's" >&2; fail=1; fi
done

[[ $fail == 0 ]] && echo "ok: ${#cases[@]} texts loaded by the runtime, $n runtime texts decoded"
exit $fail
