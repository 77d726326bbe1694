# Sourced by the window tests: checks the tools they need, makes a scratch folder $work, starts a
# private Xvfb on a display number the server picks itself, and exports DISPLAY and the SDL
# drivers. The caller may set play_pid; both processes and $work go when the script exits.
# usage: source private_display.sh NAME TOOL...
private_display_name=$1
shift
for tool in Xvfb "$@"; do
  command -v "$tool" >/dev/null || { echo "$private_display_name: $tool is missing (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
play_pid=""
# end_play [SIGNAL]: sends the game SIGNAL (TERM unless named; NONE sends nothing, for a game asked
# to quit otherwise) and returns its exit status. A game that has not ended 20 s later is killed
# with anything it started, so that nothing it leaves behind outlives the test, and gives 124.
end_play() {
  [[ -n "$play_pid" ]] || return 0
  [[ "${1:-TERM}" == NONE ]] || kill -"${1:-TERM}" "$play_pid" 2>/dev/null || true
  for _ in $(seq 200); do kill -0 "$play_pid" 2>/dev/null || break; sleep 0.1; done
  local status=0
  if kill -0 "$play_pid" 2>/dev/null; then
    echo "$private_display_name: the game had not ended 20 s after it was asked to; its log ends:"
    tail -n 40 "$work"/*.log 2>/dev/null || true
    pkill -KILL -P "$play_pid" 2>/dev/null || true
    kill -KILL "$play_pid" 2>/dev/null || true
    status=124
  fi
  wait "$play_pid" 2>/dev/null || { local code=$?; (( status == 124 )) || status=$code; }
  play_pid=""
  return "$status"
}
cleanup() {
  end_play || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Servers that start at the same moment (tests run in parallel) can race for a display number; the
# loser dies without naming one, and is started again.
for _ in 1 2 3 4 5; do
  : >"$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -s "$work/display" ]] && kill -0 "$xvfb_pid" 2>/dev/null && break
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
export DISPLAY=":$(head -n1 "$work/display")"
[[ "$DISPLAY" != ":" ]] || { echo "$private_display_name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
