# The frame of a command-line test: BIN is the drawfix under test, DIR a scratch folder removed at
# exit, fail() counts a failed check with its reason, prefs() reads a key of a data folder.
#   source "$(dirname "$0")/lib/checks.sh" "$1"
set -u
BIN="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
prefs() { "$BIN" prefs --data-dir "$1" get "$2"; }
