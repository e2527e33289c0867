#!/bin/sh
# The folders of src/ stand in layers and every #include "folder/..." points to the
# same layer or a lower one. Prints each include that points up, with its file and
# line, and fails. Two folders of one layer may include each other one way only:
# when both do, one include of each way is printed and the check fails (the pair
# has a hidden layer between them). A win32/ subfolder is in its folder's layer;
# platform/ is the lowest, so any view may include platform/win32/.
# Usage: tests/check_layers.sh [src folder]
set -eu
src=${1:-$(dirname "$0")/../src}
cd "$src"

# Lowest first; the folders of one line share a layer.
layers='
platform
trace
script
keyboard storage orvolib
targeting options
actions
player
editor aids
app
'

status=0
for dir in */; do
  dir=${dir%/}
  if ! printf '%s\n' "$layers" | grep -qw -- "$dir"; then
    echo "src/$dir/ is in no layer: add it to $0" >&2
    status=1
  fi
done

grep -rnE --include='*.h' --include='*.cpp' --include='*.rc' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' . |
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        level++
        m = split(lines[i], names, " ")
        for (j = 1; j <= m; j++) layer[names[j]] = level
      }
    }
    {
      # ./folder/file.cpp:12:#include "other/header.h"
      split($0, parts, ":")
      file = substr(parts[1], 3)
      split(file, path, "/")
      if (!(path[1] in layer)) next  # its folder is reported above
      split($0, quoted, "\"")
      target = quoted[2]
      split(target, tpath, "/")
      if (!(tpath[1] in layer)) {
        printf "src/%s:%s: includes %s, which is in no layer\n", file, parts[2], target
        bad = 1
      } else if (layer[tpath[1]] > layer[path[1]]) {
        printf "src/%s:%s: includes %s, from a higher layer than %s/\n", file, parts[2], target, path[1]
        bad = 1
      } else if (tpath[1] != path[1] && !((path[1], tpath[1]) in sideways)) {
        sideways[path[1], tpath[1]] = sprintf("src/%s:%s: includes %s", file, parts[2], target)
      }
    }
    END {
      for (pair in sideways) {
        split(pair, ends, SUBSEP)
        if (ends[1] < ends[2] && ((ends[2], ends[1]) in sideways)) {
          printf "%s/ and %s/ include each other:\n  %s\n  %s\n", ends[1], ends[2], sideways[pair],
                 sideways[ends[2], ends[1]]
          bad = 1
        }
      }
      exit bad
    }' >&2 || status=1

exit $status
