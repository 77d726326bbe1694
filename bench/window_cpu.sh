#!/usr/bin/env bash
# The window's costs, each beside a floor measured in the same run on the same private Xvfb display:
# % of one core taken by `drawfix play --window 540x960` over SECONDS (from the run time the kernel
# counts for each of its threads, the audio mixer's among them; "main" is the game's own thread),
# its resident memory, and its start-up. The floors are bench/window_floor.cpp (the game's window
# code doing one thing) and `drawfix --help` (the libraries loaded, one line printed).
# usage: window_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?usage: window_cpu.sh BUILD_DIR [SECONDS]}
secs=${2:-20}
drawfix=$build/drawfix
floor=$build/window_floor
for tool in Xvfb xdotool bc; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is missing (scripts/setup installs it)"; exit 1; }
done
[[ -x "$drawfix" && -x "$floor" ]] || { echo "window_cpu: build $drawfix and $floor first"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# Run time of every thread of $pid, and of its main thread, in nanoseconds.
runtime_all() { local s=0 a; for t in /proc/"$pid"/task/*/schedstat; do read -r a _ <"$t" || a=0; s=$((s + a)); done; echo "$s"; }
runtime_main() { read -r a _ </proc/"$pid"/schedstat; echo "$a"; }
load() { cut -d' ' -f1 /proc/loadavg; }
percent() { echo "scale=2; 100 * $1 / $2" | bc | sed 's/^\./0./'; }

# measure LABEL: % of a core of $pid over $secs seconds.
measure() {
  local a0 m0 t0 a1 m1 t1
  a0=$(runtime_all); m0=$(runtime_main); t0=$(date +%s%N)
  sleep "$secs"
  a1=$(runtime_all); m1=$(runtime_main); t1=$(date +%s%N)
  printf '%-58s %6s %% (main thread %5s %%), load %s\n' "$1" "$(percent $((a1 - a0)) $((t1 - t0)))" \
    "$(percent $((m1 - m0)) $((t1 - t0)))" "$(load)"
}
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }

# floor LABEL MODE...: the floor program in MODE, measured.
floor() {
  local label=$1; shift
  "$floor" "$@" >"$work/floor.out" 2>&1 &
  pid=$!
  sleep 2
  measure "  floor: $label"
  stop
}

# game LABEL DATA [SETUP]: the game on the data folder, its game scene shown (SETUP, a function, runs
# then), measured.
game() {
  local label=$1 data=$2 setup=${3:-}
  "$drawfix" play --data-dir "$data" --window 540x960 >"$work/play.out" 2>&1 &
  pid=$!
  # The terminal gets warnings only; the whole log is in the data folder.
  for _ in $(seq 400); do grep -qs "shell: first frame presented" "$data/logs/drawfix.log" && break; sleep 0.05; done
  sleep 5  # past the boot scene (about 3.1 s) and the first ad loads
  [[ -z "$setup" ]] || "$setup"
  sleep 1
  measure "$label"
  resident=$(awk '/VmRSS/{print $2}' /proc/"$pid"/status)
  stop
}

window_geometry() {
  wid=$(xdotool search --name '^DrawFix$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
}
open_settings() {  # the settings button, canvas (240, 250) from the lower left
  window_geometry
  xdotool mousemove $((X + 240 * WIDTH / 1080)) $((Y + HEIGHT - 250 * HEIGHT / 1920)) click 1
}
hide_window() {  # what minimising does to an X window; Xvfb has no window manager to ask
  window_geometry
  xdotool windowunmap "$wid"
}

data() {  # data NAME CLEARED [all-skins]
  local dir=$work/$1
  "$drawfix" prefs --data-dir "$dir" set ClearedLevel --int "$2" >/dev/null
  if [[ "${3:-}" == all-skins ]]; then
    # Every pen skin unlocked: the gift bar, whose current segment pulses, is hidden for good.
    "$drawfix" prefs --data-dir "$dir" set SkinUnlockState --string \
      "$("$drawfix" prefs nrbf-encode-dict '{"0":true,"1":true,"2":true,"3":true,"4":true,"5":true,"6":true,"7":true}')" >/dev/null
  fi
  echo "$dir"
}

echo "window: % of one core over $secs s, 540x960 under Xvfb, music playing (SDL's dummy audio driver)"
floor "a 60 Hz loop that presents nothing" loop
floor "a 32x22 rectangle presented alone at 60 Hz" present 32 22
floor "a window waiting for events" wait
floor_resident=$(awk '/resident/{print $2}' "$work/floor.out")
game "level 21: only the gift bar's 32x22 dot moves [<= 2 %]" "$(data l21 20)"
game_resident=$resident
game "level 4: a still stage, the guide arrow moving" "$(data l4 3)"
game "level 1: the swaying balloons" "$(data l1 0)"
game "level 21, every skin unlocked: nothing moves [<= 0.5 %]" "$(data still 20 all-skins)"
game "  the same with the settings panel open (its promotion GIF plays, 12.5 frames a second)" "$(data panel 20 all-skins)" open_settings
game "level 21 with the window hidden (minimised) [<= 0.5 %]" "$(data hidden 20)" hide_window

echo "memory: resident $((game_resident / 1024)) MiB in the window at level 21 [<= 48 MiB]; floor: the floor's window alone $((floor_resident / 1024)) MiB"

# Start-up: ten starts of each, median and range.
stats() { sort -n | awk '{v[NR]=$1} END {printf "median %d ms (%d-%d)", v[int((NR+1)/2)], v[1], v[NR]}'; }
for _ in $(seq 10); do
  rm -rf "$work/start"
  "$drawfix" play --data-dir "$work/start" --window 540x960 >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 400); do grep -qs "shell: first frame presented" "$work/start/logs/drawfix.log" && break; sleep 0.02; done
  stop
  sed -n 's/.*first frame presented after \([0-9]*\) ms.*/\1/p' "$work/start/logs/drawfix.log"
done | stats >"$work/first"
for _ in $(seq 10); do
  rm -rf "$work/start"
  "$drawfix" play --data-dir "$work/start" --headless --frames 1 >/dev/null 2>&1
  sed -n 's/.*headless ready after \([0-9]*\) ms.*/\1/p' "$work/start/logs/drawfix.log"
done | stats >"$work/ready"
for _ in $(seq 10); do
  t0=$(date +%s%N); "$drawfix" --help >/dev/null 2>&1 || true; t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
done | stats >"$work/help"
echo "start-up: first frame in the window $(cat "$work/first") [<= 60 ms]; headless ready $(cat "$work/ready") [<= 30 ms]; floor: drawfix --help from exec to exit $(cat "$work/help"), load $(load)"
