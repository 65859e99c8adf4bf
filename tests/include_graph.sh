#!/usr/bin/env bash
# Holds src/ to the include rules of doc/design.md, reading each file as
# text (no compiler, a second at most):
# - a file of a layer includes "x/..." only for x its own layer or a layer
#   that its layer's library links, directly or through another, as the
#   vexo_layer(... DEPS ...) lines of CMakeLists.txt say; a test beside it
#   also the tests' own folders (doubles, support) and GoogleTest;
# - in every file, the tests' too, a host's headers (POSIX's, Windows')
#   only in files named by that host's suffix (*_posix.*, *_win32.*), and
#   a header so named only in files of the same suffix;
# - of the program's files, only platform/'s are named by a host's suffix
#   (a test of any layer may be: it is built on its host only).
# Each break is printed as file:line and what is wrong; the status is 1 if
# there is any. The tests run it (IncludeGraph.RunsOneWay).
# Usage: include_graph.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers and the ones each links, from CMakeLists.txt: "name dep dep".
layers=$(awk '
  /^vexo_layer\(/ { on = 1; text = "" }
  on { text = text " " $0 }
  on && /\)/ {
    on = 0
    gsub(/[()]/, " ", text)
    n = split(text, word, /[ \t]+/)
    line = ""; deps = 0
    for (i = 1; i <= n; i++) {
      if (word[i] == "" || word[i] == "vexo_layer") continue
      if (word[i] == "DEPS") { deps = 1; continue }
      if (word[i] ~ /^[A-Z_]+$/) { deps = 0; continue }
      if (line == "") { line = word[i]; continue }
      if (deps) { sub(/^vexo_/, "", word[i]); line = line " " word[i] }
    }
    print line
  }' CMakeLists.txt)
if [ -z "$layers" ]; then
  echo "CMakeLists.txt: no vexo_layer(...) lines to read the layers from" >&2
  exit 1
fi

mapfile -t files < <(find src -name '*.cc' -o -name '*.h' | LC_ALL=C sort)
status=0
for f in "${files[@]}"; do
  case $f in
    src/platform/* | *_test.cc | *_test.h) ;;
    *_posix.* | *_win32.*)
      echo "$f: named for a host outside platform/, the one layer that knows the host"
      status=1 ;;
  esac
done

awk -v layers="$layers" '
  BEGIN {
    n = split(layers, line, "\n")
    for (i = 1; i <= n; i++) {
      m = split(line[i], word, " ")
      layer[word[1]] = 1
      for (j = 2; j <= m; j++) direct[word[1], word[j]] = 1
    }
    # What a layer may include: itself and what it links, through any
    # number of layers.
    for (a in layer) may[a, a] = 1
    for (k in direct) may[k] = 1
    do {
      grew = 0
      for (a in layer) for (b in layer) for (c in layer)
        if ((a, b) in may && (b, c) in may && !((a, c) in may)) {
          may[a, c] = 1; grew = 1
        }
    } while (grew)
    for (a in layer) {
      list[a] = ""
      for (i = 1; i <= n; i++) {
        split(line[i], word, " ")
        if ((a, word[1]) in may) list[a] = list[a] " " word[1] "/"
      }
    }
    split("doubles support gtest gmock", t, " ")
    for (i in t) for_tests[t[i]] = 1

    # A host header is one of these, by name; <fcntl.h> is also the
    # Windows C runtime'"'"'s own (_O_BINARY).
    posix = "^(sys|arpa|netinet|net)/|^(unistd|fcntl|dirent|poll|termios|syslog|sched|pthread|iconv|dlfcn|pwd|grp|spawn|semaphore|wordexp|glob|fnmatch|libgen|langinfo|strings)\\.h$"
    win32 = "^(windows|winsock2|ws2tcpip|sddl|aclapi|accctrl|io|conio|direct|shlwapi|shellapi|shlobj|psapi|dbghelp|tlhelp32|userenv|winternl|ntstatus|winioctl|fcntl)\\.h$|^win[a-z0-9]*\\.h$|^[a-z0-9]+api[a-z0-9]*\\.h$"
    bad = 0
  }
  FNR == 1 {
    path = FILENAME
    split(path, part, "/")
    here = part[2]
    test = path ~ /_test\.(cc|h)$/
    host = ""
    if (path ~ /_posix(_test)?\.(cc|h)$/) host = "posix"
    if (path ~ /_win32(_test)?\.(cc|h)$/) host = "win32"
    if (!(here in layer)) {
      printf "%s: in no layer of CMakeLists.txt (vexo_layer)\n", path
      bad = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    name = $0
    sub(/^[^"]*"/, "", name); sub(/".*/, "", name)
    to = name
    if (!sub(/\/.*/, "", to)) {
      printf "%s:%d: #include \"%s\" names no layer folder (write \"layer/%s\")\n", path, FNR, name, name
      bad = 1
    } else if (!((here, to) in may) && !(test && to in for_tests)) {
      printf "%s:%d: #include \"%s\": %s/ may include only%s%s\n", path, FNR, name, here, list[here], test ? " and, in a test, doubles/ support/ gtest/ gmock/" : ""
      bad = 1
    }
    if ((name ~ /_posix\.h$/ && host != "posix" || name ~ /_win32\.h$/ && host != "win32")) {
      printf "%s:%d: #include \"%s\": a host'"'"'s header, included only by files named by the same suffix\n", path, FNR, name
      bad = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*</ {
    name = $0
    sub(/^[^<]*</, "", name); sub(/>.*/, "", name)
    is_posix = name ~ posix
    is_win32 = name ~ win32
    if ((is_posix || is_win32) && !(is_posix && host == "posix") && !(is_win32 && host == "win32")) {
      printf "%s:%d: #include <%s>: %s header, included only in files named %s\n", path, FNR, name, is_posix ? "a POSIX" : "a Windows", is_posix && is_win32 ? "*_posix.* or *_win32.*" : is_posix ? "*_posix.*" : "*_win32.*"
      bad = 1
    }
  }
  END { exit bad }
' "${files[@]}" || status=1
if [ "$status" -ne 0 ]; then
  echo "The include rules are in doc/design.md (The layers); the layers a layer links, in CMakeLists.txt (vexo_layer)."
  exit 1
fi
