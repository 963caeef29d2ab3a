#!/usr/bin/env bash
# Runs a command inside one virtual display with one persistent wine server, so the many wine
# programs it starts share a single wine start-up. Usage: wine-session.sh DEPTH COMMAND...
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
depth=$1
shift
export WINEPREFIX=${WINEPREFIX:-$here/build/windows/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
exec xvfb-run -a -s "-screen 0 1280x1024x$depth" bash -c '
  wineserver -p 60 >/dev/null 2>&1 || true
  wineboot -i >/dev/null 2>&1 || true
  "$@"; status=$?
  wineserver -k >/dev/null 2>&1 || true
  exit $status' session "$@"
