#!/usr/bin/env bash
# The example board's whole run, each node's /INIT and caller run, once by
# the native program and once by vexo.exe under Wine, each on a copy of its
# own: both must leave the same files, byte for byte but for the times of
# day, and print the same lines.
#   same_as_native.sh <native vexo> <vexo.exe> <wine>
set -euo pipefail
native=$1 windows=$2 wine=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A Windows path of Wine's drive Z:, which is the host's root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

for side in native windows; do
  mkdir -p "$work/$side"
  cp -RP "$here/examples/board/." "$work/$side/"
done
for node in 1 2; do
  for side in native windows; do
    board=$work/$side
    if [ "$side" = native ]; then
      run=("$native") drive=$board
    else
      run=("$wine" "$windows") drive=$(windows_path "$board")
    fi
    out=$work/$side.out
    (cd "$board/RG/VEXO/NODE$node" &&
      VEXO_DRIVE_C=$drive VEXO_SYSTEM_LOG= "${run[@]}" /INIT) >>"$out"
    status=0
    (cd "$board/RG" &&
      VEXO_DRIVE_C=$drive VEXO_SYSTEM_LOG= "${run[@]}" "/PATH=C:/RG/VEXO/NODE$node/") \
      >>"$out" || status=$?
    echo "exit status $status" >>"$out"
  done
done

# The times of day as the log, the daily data file and the display file
# write them.
mask() { find "$1" -type f -exec sed -i -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]{2})?/hh:mm:ss/g' {} +; }
mask "$work/native"
mask "$work/windows"
sed -i 's/\r$//' "$work/windows.out"
if ! diff -r "$work/native" "$work/windows" || ! diff "$work/native.out" "$work/windows.out"; then
  echo "vexo.exe under Wine wrote other files than the native build" >&2
  exit 1
fi
files=$(find "$work/windows" -type f | wc -l)
echo "the same $files files and lines from both builds"
