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
cleanup() {
  [[ -n "$play_pid" ]] && kill "$play_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
[[ "$DISPLAY" != ":" ]] || { echo "$private_display_name: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
