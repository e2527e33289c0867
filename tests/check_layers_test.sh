#!/bin/sh
# Cases for tests/check_layers.sh, each on a small src/ tree of its own: what it
# must let pass and what it must refuse, with the line it must print.
# Usage: tests/check_layers_test.sh
set -u
check=$(cd "$(dirname "$0")" && pwd)/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME WANT(pass|fail) EXPECTED-OUTPUT-FRAGMENT FILE:INCLUDE...
case_of() {
  name=$1 want=$2 expected=$3
  shift 3
  tree=$work/$name
  mkdir -p "$tree"
  for spec in "$@"; do
    file=${spec%%:*}
    include=${spec#*:}
    mkdir -p "$tree/$(dirname "$file")"
    printf '#include "%s"\n' "$include" >> "$tree/$file"
  done
  out=$(sh "$check" "$tree" 2>&1)
  rc=$?
  got=pass
  [ $rc -ne 0 ] && got=fail
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: wanted $want, got $got"; echo "$out"
    failures=$((failures + 1))
  elif [ -n "$expected" ] && ! printf '%s\n' "$out" | grep -qF -- "$expected"; then
    echo "FAIL $name: no line with '$expected' in:"; echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_of downward pass '' \
  editor/a.cpp:script/grid.h script/grid.cpp:platform/types.h
case_of upward fail 'src/script/grid.cpp:1: includes editor/a.h, from a higher layer than script/' \
  script/grid.cpp:editor/a.h
case_of one_way_in_a_layer pass '' \
  aids/a.cpp:editor/e.h aids/b.cpp:editor/f.h
case_of both_ways_in_a_layer fail 'aids/ and editor/ include each other:' \
  aids/a.cpp:editor/e.h editor/win32/w.cpp:aids/b.h
case_of both_ways_names_each_include fail 'src/editor/win32/w.cpp:1: includes aids/b.h' \
  aids/a.cpp:editor/e.h editor/win32/w.cpp:aids/b.h
case_of own_folder pass '' \
  editor/a.cpp:editor/b.h editor/win32/c.cpp:editor/a.h
case_of folder_in_no_layer fail 'src/gadgets/ is in no layer' \
  gadgets/a.cpp:platform/types.h
case_of include_of_no_layer fail 'includes gadgets/a.h, which is in no layer' \
  editor/a.cpp:gadgets/a.h

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
