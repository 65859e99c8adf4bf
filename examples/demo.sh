#!/bin/sh
# make demo: one caller on each node of a scratch copy of the two-node
# example board, started as its logon batch starts VEXO under dosemu2, then
# what the board would do with each.
#   demo.sh <path of vexo> <scratch directory>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
vexo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$2

rm -rf "$scratch"
mkdir -p "$scratch/board" "$scratch/bin"
cp -RP "$here/board/." "$scratch/board/"
scratch=$(cd "$scratch" && pwd)
board=$scratch/board

# What the sysop's launch script sets up for dosemu2: drive C: is the
# board's directory, and vexo and the wrapper vexo-logon are on the PATH.
ln -s "$vexo" "$scratch/bin/vexo"
cp "$here/../contrib/dosemu2/vexo-logon" "$scratch/bin/vexo-logon"
export VEXO_DRIVE_C="$board"
export PATH="$scratch/bin:$PATH"

if [ -t 1 ]; then
  bold=$(printf '\033[1m') plain=$(printf '\033[0m')
else
  bold='' plain=''
fi
heading() { printf '\n%s== %s%s\n' "$bold" "$1" "$plain"; }

# A display file of the board: code page 437, |NN colour codes, %AO%CL and
# %PA. On a terminal the colour codes become colours, elsewhere they go.
show_display_file() {
  if [ -t 1 ]; then
    colours=''
    for n in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
      case $n in
        0) a=30 ;; 1) a=34 ;; 2) a=32 ;; 3) a=36 ;; 4) a=31 ;; 5) a=35 ;; 6) a=33 ;; 7) a=37 ;;
        8) a=90 ;; 9) a=94 ;; 10) a=92 ;; 11) a=96 ;; 12) a=91 ;; 13) a=95 ;; 14) a=93 ;; 15) a=97 ;;
      esac
      colours="$colours;s/|$(printf '%02d' "$n")/$(printf '\033')[0;${a}m/g"
    done
    end=$(printf '\033[0m')
  else
    colours=';s/|[0-9][0-9]//g'
    end=''
  fi
  iconv -f CP437 -t UTF-8 "$1" | tr -d '\r' |
    sed -e 's/%AO%CL//; s/%PA$//' -e "${colours#;}" -e "s/\$/$end/"
}

# The menu the board runs next: its command records (key, access, command,
# argument) after the 15-line header.
show_menu() {
  if [ -f "$1" ]; then
    tr -d '\r' < "$1" | awk '
      NR <= 15 { next }
      { line[(NR - 16) % 7] = $0 }
      (NR - 15) % 7 == 0 { printf "  command %-2s  access %-10s  %s\n", line[4], line[3], line[5] }'
  else
    echo "  (none written)"
  fi
}

status=0
for node in 1 2; do
  heading "Node $node: vexo /INIT in RG/VEXO/NODE$node, once before the first caller"
  (cd "$board/RG/VEXO/NODE$node" && vexo /INIT >/dev/null)
  echo "RG/VEXO/NODE$node/VEXO.DDF holds $(tr -d '\r\n' < "$board/RG/VEXO/NODE$node/VEXO.DDF")"

  # RG\VEXO\VEXOLOGN.BAT <node>: the node's old menu goes, then the wrapper
  # runs VEXO in dosemu2's current directory, not the configuration's.
  heading "Node $node: the logon batch runs vexo-logon /PATH=C:/RG/VEXO/NODE$node/"
  rm -f "$board/RG/MENUS/TARNWEB$node.MNU"
  run=0
  (cd "$scratch" && vexo-logon "/PATH=C:/RG/VEXO/NODE$node/") || run=$?
  echo "exit status $run"
  [ "$run" -eq 0 ] || status=$run

  heading "Node $node: what the caller is shown next (RG/MISC/TARNWEB$node.ASC)"
  show_display_file "$board/RG/MISC/TARNWEB$node.ASC"

  heading "Node $node: the menu the board runs next (RG/MENUS/TARNWEB$node.MNU)"
  show_menu "$board/RG/MENUS/TARNWEB$node.MNU"
  if grep -q VXPWD.ASC "$board/RG/MENUS/TARNWEB$node.MNU" 2>/dev/null; then
    heading "Node $node: the password file it shows (RG/MISC/VXPWD.ASC)"
    show_display_file "$board/RG/MISC/VXPWD.ASC"
  fi

  heading "Node $node: the activity log (RG/VEXO/NODE$node/VEXO.LOG)"
  tr -d '\r' < "$board/RG/VEXO/NODE$node/VEXO.LOG"
done

heading "Files"
echo "The scratch board is $board"
echo "Run node 1 again with:"
echo "  VEXO_DRIVE_C=$board $vexo /PATH=C:/RG/VEXO/NODE1/"
exit "$status"
