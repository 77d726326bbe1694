#!/usr/bin/env bash
# A player who plays a level and leaves at 23:30 on the 10th: seven reminders are pending, the
# first at 22:00 the next day, then 19:10 on days 2, 4, 6 and 20:05 on days 3, 5, 7, each with a
# text of its set; clearing empties the list.
set -euo pipefail
drawfix="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

"$drawfix" autoplay --data-dir "$data" --now 2027-12-26T23:30:00 --levels 1 >/dev/null 2>&1
listing="$("$drawfix" notifications --data-dir "$data")"
echo "$listing"

[ "$(printf '%s\n' "$listing" | wc -l)" -eq 7 ] || { echo "expected seven reminders"; exit 1; }
expected_times="2027-12-27 22:00:00
2027-12-28 19:10:00
2027-12-30 19:10:00
2028-01-01 19:10:00
2027-12-29 20:05:00
2027-12-31 20:05:00
2028-01-02 20:05:00"
[ "$(printf '%s\n' "$listing" | cut -f1)" = "$expected_times" ] || { echo "fire times differ"; exit 1; }

set0='快来！给你一只马良神笔 | 来，想要什么，画就对了！| 太神奇了，画一画就可以解决校园生活的烦恼！'
set1='呜呜呜跟男朋友吵架了，快来帮我和好！ | 糟糕，我没有口罩！帮帮我 | 在外面玩到手机没电？我也是！快来帮我画一条充电线'
set2='画一画，解锁新的马良神笔！| 天哪，竟然被老师叫到黑板解题··· | 再不来，你的马良神笔都生锈啦'
in_set() {  # body, the set text with "|" for each "|||"
    local body="$1" set="$2" piece
    IFS='|' read -ra pieces <<<"$set"
    for piece in "${pieces[@]}"; do
        [ "$piece" = "$body" ] && return 0
    done
    return 1
}
n=0
while IFS=$'\t' read -r when title body; do
    n=$((n + 1))
    [ -n "$title" ] || { echo "reminder $n has no title"; exit 1; }
    case $n in 1) set="$set0" ;; 2|3|4) set="$set1" ;; *) set="$set2" ;; esac
    in_set "$body" "$set" || { echo "reminder $n ('$body') is not from its set"; exit 1; }
done <<<"$listing"

"$drawfix" notifications --data-dir "$data" clear
[ -z "$("$drawfix" notifications --data-dir "$data")" ] || { echo "clear left reminders"; exit 1; }
"$drawfix" notifications --data-dir "$data" bogus 2>/dev/null && { echo "a bad verb was accepted"; exit 1; }
echo "ok"
