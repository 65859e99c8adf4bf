#!/bin/bash
# The whole run on a sysop log of realistic lines without a usable hit
# (bench/run.sh's first case, the log read whole from its end) by vexo.exe
# under Wine beside the Linux build's vexo, on the same file from the same
# copy of the example board, page cache warm: a figure, not a gate. Both
# take the AVX2 filter where the processor has it. Medians of RUNS runs
# (default 7), taken in turns, with the start of each program alone (its
# usage screen) beside it.
#   bench/wine_scan.sh <bench build directory> [log]
# Without a log, the benchmark's logs are generated (LOG_MIB, default
# 1024) under the build directory and deleted afterwards. Skipped, with a
# message, where there is no Windows build (make windows) or no Wine.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
log=${2:-}
windows_build=${WINDOWS_BUILD:-$here/../build-windows}
[ ! -d "$windows_build" ] || windows_build=$(cd "$windows_build" && pwd)
wine=${VEXO_WINE_DIR:-/usr/lib/wine}/wine64
runs=${RUNS:-7}

if [ -z "${VEXO_WINE_SCAN_INSIDE:-}" ]; then
  echo
  echo "== vexo.exe under Wine beside the Linux build: realistic lines, no hit"
  if [ ! -f "$windows_build/vexo.exe" ]; then
    echo "  skipped: no Windows build ($windows_build/vexo.exe; make windows)"
    exit 0
  fi
  if [ ! -x "$wine" ]; then
    echo "  skipped: no Wine ($wine; apt-get install wine64)"
    exit 0
  fi
  # One wineserver for every run, in the Windows build's own prefix, as
  # its tests have it.
  VEXO_WINE_SCAN_INSIDE=1 exec "$here/../tests/windows/under_wine.sh" \
      "$windows_build" "$here/$(basename "$0")" "$build" "$log"
fi

scratch=$(mktemp -d "$build/wine-scan.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
if [ -z "$log" ]; then
  echo "  generating the benchmark's logs of ${LOG_MIB:-1024} MiB ..."
  "$build/bench/vexo_scan_tool" generate "$scratch" "${LOG_MIB:-1024}"
  log="$scratch/none.log"
fi
cat "$log" >/dev/null

# Node 1's log of the example board is the case's log.
board="$scratch/board"
cp -R "$here/../examples/board" "$board"
rm -f "$board/RG/TEMP1/TEMPLOG.1"
ln -s "$log" "$board/RG/TEMP1/TEMPLOG.1"
export VEXO_SYSTEM_LOG=
(cd "$board/RG/VEXO/NODE1" && VEXO_DRIVE_C="$board" "$build/vexo" /INIT >/dev/null)
cd "$board/RG"

linux_run() { VEXO_DRIVE_C="$board" "$build/vexo" "$@"; }
# Wine's drive Z: is the host's root.
wine_run() { VEXO_DRIVE_C="Z:${board//\//\\}" "$wine" "$windows_build/vexo.exe" "$@"; }

said=$(wine_run /PATH=C:/RG/VEXO/NODE1/ 2>&1 | tr -d '\r' |
    grep -m1 'Caller was identified' || true)
echo "  $(($(stat -L -c %s "$log") / 1048576)) MiB, vexo.exe says: ${said:-nothing}"
avx2=no
grep -qw avx2 /proc/cpuinfo && avx2=yes
echo "  AVX2 on this processor: $avx2; processors: $(nproc), the scan takes 8 at most"
# The four commands take turns, round after round, so that a machine
# that grows busier weighs on each alike; one round first, untimed.
commands=("linux_run /PATH=C:/RG/VEXO/NODE1/" "linux_run"
          "wine_run /PATH=C:/RG/VEXO/NODE1/" "wine_run")
times="$scratch/times"
for round in $(seq 0 "$runs"); do
  for i in "${!commands[@]}"; do
    s=$EPOCHREALTIME
    ${commands[$i]} >/dev/null 2>&1 || true
    e=$EPOCHREALTIME
    [ "$round" -eq 0 ] || echo "$i $(echo "$e - $s" | bc)" >> "$times"
  done
done
# The median of command $1's times.
median_of() {
  awk -v i="$1" '$1 == i { print $2 }' "$times" | sort -n |
      awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
linux=$(median_of 0)
linux_start=$(median_of 1)
wine_scan=$(median_of 2)
wine_start=$(median_of 3)
awk -v l="$linux" -v ls="$linux_start" -v w="$wine_scan" -v ws="$wine_start" 'BEGIN {
  printf "  %-34s %8.4f s  (start alone %.4f s)\n", "vexo, Linux build", l, ls
  printf "  %-34s %8.4f s  (start alone %.4f s)\n", "vexo.exe under Wine", w, ws
  printf "  %-34s %8.2fx, %.2fx without the starts\n", "Wine against Linux", w / l,
      (w - ws) / (l - ls) }'
