#!/bin/bash
# Gift offers, pen skins and the room as a player meets them: autoplay accepts each offer by its
# video (or refuses it with --decline-offers) and the stored unlock text decodes to what the run
# did; a replayed session opens the collection, unlocks a skin there, opens the room from level
# 31 and buys the first item, with shots of both screens.
source "$(dirname "$0")/lib/checks.sh" "$1"
unlocks() { "$BIN" prefs nrbf-decode "$(prefs "$1" SkinUnlockState)"; }

A="$DIR/accept"
"$BIN" autoplay --levels 14 --data-dir "$A" >"$DIR/accept.out" 2>"$DIR/accept.err" || fail "autoplay exit $? ($(cat "$DIR/accept.err"))"
grep -q "^level 3: pen skin 1 offered, unlocked by its video" "$DIR/accept.out" || fail "no offer at level 3: $(cat "$DIR/accept.out")"
grep -q "^level 13: pen skin 2 offered, unlocked by its video" "$DIR/accept.out" || fail "no offer at level 13"
[ "$(grep -c "offered" "$DIR/accept.out")" = 2 ] || fail "want two offers in 14 levels"
want='{"type":"Dictionary<int,bool>","value":{"0":true,"1":true,"2":true,"3":false,"4":false,"5":false,"6":false,"7":false}}'
[ "$(unlocks "$A")" = "$want" ] || fail "stored unlocks after accepting: $(unlocks "$A")"
[ "$(prefs "$A" SkinSelectedId)" = 2 ] || fail "the last skin got is not worn: $(prefs "$A" SkinSelectedId)"

D="$DIR/decline"
"$BIN" autoplay --levels 14 --decline-offers --data-dir "$D" >"$DIR/decline.out" 2>&1 || fail "autoplay --decline-offers exit $?"
grep -q "^level 3: pen skin 1 offered, declined" "$DIR/decline.out" || fail "no declined offer at level 3"
grep -q "^level 13: pen skin 2 offered, declined" "$DIR/decline.out" || fail "a declined skin came back before the others had their turn"
want='{"type":"Dictionary<int,bool>","value":{"0":true,"1":false,"2":false,"3":false,"4":false,"5":false,"6":false,"7":false}}'
[ "$(unlocks "$D")" = "$want" ] || fail "stored unlocks after declining: $(unlocks "$D")"
[ "$(prefs "$D" SkinSelectedId)" = 0 ] || fail "declining changed the worn skin"

# Collection button (980,250), cherry's video button, close; room button (838,250), buy.
R="$DIR/replay"
mkdir -p "$R"
"$BIN" prefs --data-dir "$R" set ClearedLevel --int 30 >/dev/null
"$BIN" prefs --data-dir "$R" set TotalCoin --int 500 >/dev/null
cat >"$R/session.json" <<'JSON'
{"screen":[1080,1920],"events":[
 {"frame":60,"type":"down","x":980,"y":1670},{"frame":62,"type":"up","x":980,"y":1670},
 {"frame":150,"type":"down","x":540,"y":595},{"frame":152,"type":"up","x":540,"y":595},
 {"frame":900,"type":"down","x":970,"y":270},{"frame":902,"type":"up","x":970,"y":270},
 {"frame":960,"type":"down","x":838,"y":1670},{"frame":962,"type":"up","x":838,"y":1670},
 {"frame":1020,"type":"down","x":540,"y":1750},{"frame":1022,"type":"up","x":540,"y":1750}
]}
JSON
"$BIN" replay "$R/session.json" --data-dir "$R" --shot 880:"$R/collection.png" --shot 1140:"$R/room.png" >"$DIR/replay.out" 2>&1 ||
    fail "replay exit $? ($(tail -3 "$DIR/replay.out"))"
[ "$(prefs "$R" SkinSelectedId)" = 1 ] || fail "the collection's video did not wear skin 1: $(prefs "$R" SkinSelectedId)"
[ "$(prefs "$R" RoomLevel)" = 1 ] || fail "RoomLevel is $(prefs "$R" RoomLevel), want 1"
[ "$(prefs "$R" TotalCoin)" = 400 ] || fail "TotalCoin is $(prefs "$R" TotalCoin), want 400 after a 100-coin item"
for shot in collection room; do
    [ -s "$R/$shot.png" ] || fail "no $shot shot"
done

[ "$failures" = 0 ] && echo "rewards: all passed"
exit "$failures"
