#!/bin/bash
# make bench: whole processes timed side by side, page cache warm: VEXO's
# run and its scan on generated sysop logs against ripgrep
# (rg -c -i 'number: ') and against a plain read of the same file, measured
# in the same run, with the peak memory of each; then the whole run on the
# example board against starting `true`, on the disk and in memory, with
# the stat calls of a run where strace is installed. Medians of RUNS runs
# (default 7; 101 for the short runs); this is a benchmark, not a test.
#   bench/run.sh <build directory>
# The logs (about 4.2 GiB at LOG_MIB=1024) are written under the build
# directory and deleted afterwards; with less free disk the logs are made
# smaller, and the report says so.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
tool="$build/bench/vexo_scan_tool"
vexo="$build/vexo"
data="$build/bench-data"
runs=${RUNS:-7}
short_runs=${SHORT_RUNS:-101}
mib=${LOG_MIB:-1024}

# The benchmark's own tools.
missing=""
command -v rg >/dev/null || missing="$missing ripgrep"
[ -x /usr/bin/time ] || missing="$missing time"
command -v bc >/dev/null || missing="$missing bc"
if [ -n "$missing" ]; then
  echo "bench: the benchmark's own tools are missing; installing them with" \
      "apt-get:$missing"
  apt-get install -y $missing >/dev/null
fi

# Five logs of $mib MiB, one of a tenth of it and two of 1 MiB.
need_kib=$(( (mib * 5 + mib / 10 + 64) * 1024 ))
free_kib=$(df -Pk "$build" | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt "$need_kib" ]; then
  mib=$(( free_kib / 1024 / 6 ))
  echo "bench: only $((free_kib / 1024)) MiB free under $build: logs of $mib MiB instead"
  [ "$mib" -ge 64 ] || { echo "bench: too little disk for the logs" >&2; exit 1; }
fi

rm -rf "$data"
mkdir -p "$data"
trap 'rm -rf "$data"' EXIT INT TERM
echo "Generating sysop logs of $mib MiB in $data ..."
"$tool" generate "$data" "$mib"
for f in "$data"/*.log; do cat "$f" >/dev/null; done
# The logs on the disk before anything is timed: a run puts the files it
# replaces on the disk, and that would otherwise wait for the logs too.
sync

# A copy of the example board whose node 1 log (TEMP1\TEMPLOG.1, which a
# later run of the day reads) is the log of the case.
board="$data/board"
cp -R "$here/../examples/board" "$board"
export VEXO_DRIVE_C="$board"
(cd "$board/RG/VEXO/NODE1" && "$vexo" /INIT >/dev/null)
use_log() {
  rm -f "$board/RG/TEMP1/TEMPLOG.1"
  ln -s "$1" "$board/RG/TEMP1/TEMPLOG.1"
}
# Every run from the board's directory, as its logon event starts it.
cd "$board/RG"
run=("$vexo" /PATH=C:/RG/VEXO/NODE1/)
threads=$(nproc)
[ "$threads" -le 8 ] || threads=8

# Median wall seconds of a command over $2 runs, after one warm-up.
median() {
  local n=$1
  shift
  "$@" >/dev/null 2>&1 || true
  for _ in $(seq "$n"); do
    local s=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    local e=$EPOCHREALTIME
    echo "$e - $s" | bc
  done | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
# Peak resident memory of one run, in MiB.
peak() {
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 |
      awk '{ printf "%.1f", $1 / 1024 }'
}
# label, then the command: prints a row with the time, the ratios to the
# case's rg ($rg) and plain read ($rd), and the peak memory.
row() {
  local label=$1
  shift
  local t m
  t=$(median "$runs" "$@")
  m=$(peak "$@")
  awk -v l="$label" -v t="$t" -v r="$rg" -v d="$rd" -v m="$m" 'BEGIN {
    printf "  %-38s %8.4f s  %6.2fx rg  %6.2fx read  peak %6s MiB\n",
        l, t, t / r, t / d, m }'
  last=$t
  times["$log/$label"]=$t
}
base_row() {  # the baselines of a case
  local label=$1
  shift
  local t m
  t=$(median "$runs" "$@")
  m=$(peak "$@")
  printf '  %-38s %8.4f s                              peak %6s MiB\n' \
      "$label" "$t" "$m"
  last=$t
}

# Each case's times by log and row, and its rg time by log, for the
# summary after the cases.
declare -A times rgs
echo
echo "Sysop logs without a usable hit, whole processes (ratios to rg and to a"
echo "plain read of the same file on one thread, both measured just before):"
for log in none umber col66 line; do
  f="$data/$log.log"
  case $log in
    none) what="realistic lines, no hit" ;;
    umber) what="'umber: ' in the window on every line, never after an N" ;;
    col66) what="'Number: ' at column 66 on every line, another node's logon" ;;
    line) what="one line of 'Number: ' repeated" ;;
  esac
  echo
  echo "== $what ($(($(stat -c %s "$f") / 1048576)) MiB): $("$tool" scan "$f" 1)"
  use_log "$f"
  rg=1 rd=1
  base_row "rg -c -i 'number: '" rg -c -i 'number: ' "$f"
  rg=$last
  rgs[$log]=$rg
  base_row "plain read, 1 thread" "$tool" read "$f" 1
  rd=$last
  base_row "plain read, $threads threads" "$tool" read "$f" "$threads"
  row "vexo run, all threads" "${run[@]}"
  row "vexo run, one core (taskset -c 0)" taskset -c 0 "${run[@]}"
  row "scan alone, 1 thread, AVX2" "$tool" scan "$f" 1
  row "scan alone, 1 thread, SSE2" "$tool" scan "$f" 1 sse2
  row "scan alone, $threads threads" "$tool" scan "$f" "$threads"
done

# The adversarial log, every line of which holds "umber: " in the window
# and so gets past any filter that looks at the colon and the letter
# before it, against the realistic log of the same size; and the realistic
# log against rg on the same file.
echo
echo "== The adversarial log ('umber: ') against the realistic one, and the"
echo "   realistic one against rg -c:"
for label in "vexo run, all threads" "vexo run, one core (taskset -c 0)" \
    "scan alone, 1 thread, AVX2" "scan alone, 1 thread, SSE2" \
    "scan alone, $threads threads"; do
  awk -v l="$label" -v u="${times[umber/$label]}" -v n="${times[none/$label]}" \
      -v r="${rgs[none]}" 'BEGIN {
    printf "  %-38s adversarial %5.2fx no-hit   no-hit %5.2fx rg\n",
        l, u / n, n / r }'
done

# label, the 1 MiB log, the big log: the runs' times side by side.
near_end() {
  local small big m
  use_log "$2"
  small=$(median "$short_runs" "${run[@]}")
  use_log "$3"
  big=$(median "$short_runs" "${run[@]}")
  m=$(peak "${run[@]}")
  awk -v l="$1" -v s="$small" -v b="$big" -v mib="$mib" -v m="$m" 'BEGIN {
    printf "  %-30s 1 MiB log %.2f ms, %d MiB log %.2f ms: %.2fx  peak %s MiB\n",
        l, s * 1000, mib, b * 1000, b / s, m }'
}
echo
echo "== A hit near the end (vexo runs, $short_runs runs each):"
near_end "node 1's logon line:" "$data/hit_1m.log" "$data/hit_big.log"
near_end "no logon line (read whole):" "$data/hand_1m.log" "$data/hand_big.log"

echo
echo "== The whole run on the example board against starting true ($short_runs runs each):"
rm -f "$board/RG/TEMP1/TEMPLOG.1"
cp "$here/../examples/board/RG/TEMP1/TEMPLOG.1" "$board/RG/TEMP1/TEMPLOG.1"
# label, board: the run's time against true's, and its peak memory. A run
# replaces three files and puts each on the disk (fsync): on a disk that
# is slow to flush that wait is most of the run, so the run is also timed
# on a board in memory (tmpfs), where only the program's own work counts.
board_row() {
  local t_true t_run m
  export VEXO_DRIVE_C="$2"
  cd "$2/RG"
  t_true=$(median "$short_runs" /bin/true)
  t_run=$(median "$short_runs" "${run[@]}")
  m=$(peak "${run[@]}")
  awk -v l="$1" -v t="$t_true" -v r="$t_run" -v m="$m" 'BEGIN {
    printf "  %-24s true %.2f ms, vexo run %.2f ms: %.2fx true  peak %s MiB\n",
        l, t * 1000, r * 1000, r / t, m }'
}
board_row "board on disk:" "$board"
memory=""
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
  memory=$(mktemp -d /dev/shm/vexo-bench.XXXXXX)
  trap 'rm -rf "$data" "$memory"' EXIT INT TERM
  cp -R "$board" "$memory/board"
  board_row "board in memory (tmpfs):" "$memory/board"
  export VEXO_DRIVE_C="$board"
  cd "$board/RG"
fi
echo "  (each time includes the shell's fork and exec of the command)"
if command -v strace >/dev/null; then
  strace -f -o "$data/strace.out" "${run[@]}" >/dev/null 2>&1 || true
  stats='^[0-9]+ +(newfstatat|fstatat64|statx|stat|lstat|fstat)\('
  by_path='^[0-9]+ +((newfstatat|fstatat64|statx)\(AT_FDCWD|stat\(|lstat\()'
  echo "  stat calls a run (strace): $(grep -cE "$stats" "$data/strace.out")," \
      "$(grep -cE "$by_path" "$data/strace.out") of them by path"
fi
[ -z "$memory" ] || rm -rf "$memory"

echo
echo "== The screens: bytes sent to the terminal for one keystroke (ANSI console)"
"$build/bench/vexo_keystroke_bytes"
"$here/wine_scan.sh" "$build" "$data/none.log"
