#!/usr/bin/env bash
# Runs a command (ctest, a test binary) in BUILD with Wine set up for it: a
# Wine prefix of the build's own, made on first use, and one wineserver
# held for the whole command, so that the many short test processes do not
# each start and stop their own; that server ends with the command.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
wine_dir=${VEXO_WINE_DIR:-/usr/lib/wine}
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko to install, no window asking for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINESERVER="$wine_dir/wineserver"
export DISPLAY=
cd "$build"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine_dir/wine64" wineboot --init >/dev/null 2>&1 || true
  "$WINESERVER" -w
fi
"$WINESERVER" -p
trap '"$WINESERVER" -k || true' EXIT
# The first program of a server starts Wine's own services, which keep the
# standard streams they were given: given none here, they hold no test's
# output pipe open after its test has ended.
"$wine_dir/wine64" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
"$@"
