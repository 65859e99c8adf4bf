#!/bin/sh
# make demo: one caller identification run on a scratch copy of the example
# board, then what the board would do with it.
#   demo.sh <path of vexo> <scratch directory>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
vexo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$2

rm -rf "$scratch"
mkdir -p "$scratch"
cp -R "$here/board/." "$scratch/"
scratch=$(cd "$scratch" && pwd)

# The board's drive C: is the scratch copy, as a DOS emulator would map it.
export VEXO_DRIVE_C="$scratch"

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

heading "The sysop's daily data file: vexo /INIT in the board's VEXO directory"
(cd "$scratch/RG/VEXO" && "$vexo" /INIT >/dev/null)
echo "RG/VEXO/VEXO.DDF holds $(tr -d '\r\n' < "$scratch/RG/VEXO/VEXO.DDF")"

heading "The board's logon event runs: vexo /PATH=C:/RG/VEXO/"
status=0
(cd "$scratch/RG" && "$vexo" /PATH=C:/RG/VEXO/) || status=$?
echo "exit status $status"

heading "What the caller is shown next (RG/MISC/TARNWEB.ASC)"
show_display_file "$scratch/RG/MISC/TARNWEB.ASC"

heading "The menu the board runs next (RG/MENUS/TARNWEB.MNU)"
if [ -f "$scratch/RG/MENUS/TARNWEB.MNU" ]; then
  tr -d '\r' < "$scratch/RG/MENUS/TARNWEB.MNU" | awk '
    NR <= 15 { next }
    { line[(NR - 16) % 7] = $0 }
    (NR - 15) % 7 == 0 { printf "  command %-2s  access %-10s  %s\n", line[4], line[3], line[5] }'
else
  echo "  (none written)"
fi
if [ -f "$scratch/RG/MISC/VXPWD.ASC" ]; then
  heading "The password file it shows (RG/MISC/VXPWD.ASC)"
  show_display_file "$scratch/RG/MISC/VXPWD.ASC"
fi

heading "The activity log (RG/VEXO/VEXO.LOG)"
tr -d '\r' < "$scratch/RG/VEXO/VEXO.LOG"

heading "Files"
echo "The scratch board is $scratch"
echo "Run it again with: VEXO_DRIVE_C=$scratch $vexo /PATH=C:/RG/VEXO/"
exit "$status"
