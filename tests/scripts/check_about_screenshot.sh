#!/usr/bin/env bash
# The About box as a user meets it: `brellin-host about` opens it over the host's window, a
# screenshot is kept (BINARY_DIR/artifacts/about.png) and checked for drawn text, then a real
# Esc key press through the X server closes it and the host reports status 0.
# Runs inside scripts/wine-session.sh (it needs that display). Usage: MODULE SYSTEM_NAME BINARY_DIR
set -euo pipefail
[ "$2" = Windows ] || exit 0
bin=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no display: run the tests through scripts/wine-session.sh"
for tool in xdotool import convert; do command -v $tool >/dev/null || fail "$tool is missing: run scripts/setup.sh"; done

caption="About Brellin for acdsee"
artifacts=$bin/artifacts
mkdir -p "$artifacts"
shot=$artifacts/about.png
rm -f "$shot"
work=$(mktemp -d)
host=""
cleanup() {
  [ -n "$host" ] && kill "$host" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wine() { bash "$here/scripts/wine-run.sh" "$@"; }

# No window manager runs on the virtual display: have wine draw the host's captions itself, so the
# screenshot shows the box's title. Only this program's windows are affected.
wine reg add 'HKCU\Software\Wine\AppDefaults\brellin-host.exe\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

wine "$bin/brellin-host.exe" about >"$work/out" 2>&1 &
host=$!
box=""
for _ in $(seq 300); do
  box=$(xdotool search --onlyvisible --pid "$host" --name "^$caption\$" 2>/dev/null | head -1) || true
  [ -n "$box" ] && break
  kill -0 "$host" 2>/dev/null || break
  sleep 0.2
done
[ -n "$box" ] || { cat "$work/out"; fail "the About box did not appear"; }
sleep 1  # let it paint
import -window root "$shot"

# The box's area holds the light face with dark text on it, not one flat colour.
eval "$(xdotool getwindowgeometry --shell "$box")"
area="${WIDTH}x${HEIGHT}+${X}+${Y}"
colours=$(convert "$shot" -crop "$area" +repage -format '%k' info:)
dark=$(convert "$shot" -crop "$area" +repage -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:)
[ "$colours" -ge 3 ] || fail "the box in $shot has $colours colours: nothing drawn"
awk -v d="$dark" 'BEGIN { exit !(d > 0.005 && d < 0.5) }' || fail "the box in $shot is not dark text on a light face (dark share $dark)"

xdotool key Escape
for _ in $(seq 100); do kill -0 "$host" 2>/dev/null || break; sleep 0.1; done
kill -0 "$host" 2>/dev/null && fail "Esc did not close the About box"
status=0
wait "$host" || status=$?
host=""
output=$(tr -d '\r' <"$work/out")
[ "$status" -eq 0 ] || fail "brellin-host about exited with $status: $output"
grep -Eqx 'about box: (ok|.*\(0\))' <<<"$output" || fail "IDP_ShowPlugInDialog did not return 0: $output"
echo "About box shown, screenshot at $shot, closed by Esc, status 0"
