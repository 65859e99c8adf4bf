#!/bin/sh
# make bench: the caller-ID scan and whole runs on generated sysop logs of
# 1 MiB and 1 GiB, each as a ratio against the 1 MiB case, with the peak
# memory of each. The logs are written under the build directory and
# deleted afterwards.
#   bench/run.sh <build directory>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
scan="$build/bench/vexo_scan_bench"
whole="$build/bench/vexo_run_bench"
data="$build/bench-data"

# Two 1 GiB logs and their board copies: ask for 3 GiB to be safe.
free_kib=$(df -Pk "$build" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt 3145728 ]; then
  echo "bench: need 3 GiB free under $build, have $((free_kib / 1024)) MiB" >&2
  exit 1
fi

rm -rf "$data"
mkdir -p "$data"
trap 'rm -rf "$data"' EXIT INT TERM
echo "Generating sysop logs in $data ..."
"$scan" generate "$data"

# One benchmark in a process of its own; prints "milliseconds peak_MiB".
measure() {
  binary=$1 filter=$2
  "$binary" --benchmark_filter="^$filter(/|\$)" --benchmark_format=csv \
      2>/dev/null | awk -F, '
    NR > 1 && $1 ~ /"/ {
      if ($9 == "true") { print "error", $10; exit }
      print $3, $NF; exit
    }'
}

report() {
  label=$1 result=$2 base=$3
  set -- $result error
  [ "$1" = error ] && [ -z "${2-}" ] && set -- error "no result"
  if [ "$1" = error ]; then
    printf '  %-34s %s\n' "$label" "$result"
    return
  fi
  awk -v l="$label" -v t="$1" -v m="$2" -v b="$base" 'BEGIN {
    printf "  %-34s %10.3f ms  x%9.2f  peak %6.2f MiB\n", l, t, t / b, m }'
}

echo
echo "Caller-ID scan (ratio against the backward scan of the 1 MiB log):"
export VEXO_BENCH_DATA="$data"
base_result=$(measure "$scan" backward/hit_1MiB)
base=${base_result%% *}
report "backward, 1 MiB, hit near the end" "$base_result" "$base"
report "backward, 1 GiB, hit near the end" "$(measure "$scan" backward/hit_1GiB)" "$base"
report "backward, 1 GiB, no hit" "$(measure "$scan" backward/nohit_1GiB)" "$base"
report "forward, 1 MiB, hit near the end" "$(measure "$scan" forward/hit_1MiB)" "$base"
report "forward, 1 GiB, no hit" "$(measure "$scan" forward/nohit_1GiB)" "$base"
report "plain read, 1 GiB" "$(measure "$scan" plainread/nohit_1GiB)" "$base"

if [ -x "$whole" ]; then
  # A copy of the example board per case; node 1's log, TEMP1/TEMPLOG.1,
  # is the case's log.
  board() {
    dir="$data/board-$1"
    cp -RP "$here/../examples/board" "$dir"
    if [ -n "$2" ]; then
      rm -f "$dir/RG/TEMP1/TEMPLOG.1"
      ln -s "$data/$2" "$dir/RG/TEMP1/TEMPLOG.1"
    fi
    echo "$dir"
  }
  echo
  echo "Whole run (ratio against the run with the 1 MiB log):"
  small=$(VEXO_BENCH_BOARD=$(board small hit_1m.log) measure "$whole" WholeRun)
  base=${small%% *}
  report "example board" \
      "$(VEXO_BENCH_BOARD=$(board example '') measure "$whole" WholeRun)" "$base"
  report "1 MiB log, hit near the end" "$small" "$base"
  report "1 GiB log, hit near the end" \
      "$(VEXO_BENCH_BOARD=$(board hit hit_1g.log) measure "$whole" WholeRun)" "$base"
  report "1 GiB log, no hit" \
      "$(VEXO_BENCH_BOARD=$(board none none_1g.log) measure "$whole" WholeRun)" "$base"
else
  echo
  echo "Whole run: not built (the caller identification run is missing)."
fi
