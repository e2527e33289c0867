#!/usr/bin/env bash
# Makes the packages for users from the two product builds:
#
#   scripts/package.sh [win32-build] [win64-build] [dist-folder]
#
# (defaults build/win32, build/win64 and dist/ under the repository) writes
# ORVO-<version>-win32.zip and ORVO-<version>-win64.zip, each holding one folder
# ORVO-<version>-<arch>/ with ORVO.exe, OrvoLib.dll, README.txt (from
# packaging/README.txt, CR LF) and the help documents of packaging/help/ with their stylesheet. The version is the top-level CMakeLists.txt's.
# Each build's two files are checked to be the machine its package names, so a
# mixed-up folder cannot ship a 64-bit file in the 32-bit package.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
win32=${1:-$root/build/win32}
win64=${2:-$root/build/win64}
dist=${3:-$root/dist}

die() { echo "package: $*" >&2; exit 1; }

command -v zip >/dev/null || die "zip is not installed (scripts/setup.sh)"
version=$(sed -n 's/^project(ORVO VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || die "no project VERSION in $root/CMakeLists.txt"
readme=$root/packaging/README.txt
[ -f "$readme" ] || die "no $readme"
help_docs=("$root/packaging/help/ORVO-Help.html" "$root/packaging/help/ORVO-Help-VN.html"
           "$root/packaging/help/orvo-help.css")
for doc in "${help_docs[@]}"; do
  [ -f "$doc" ] || die "no $doc"
done

# The machine field of a PE file's header: 014c (i386) or 8664 (x86-64).
pe_machine() {
  local file=$1 at
  [ "$(head -c 2 "$file")" = MZ ] || return 0
  at=$(od -An -tu4 -j 60 -N 4 "$file" | tr -d ' ')
  [ "$(od -An -c -j "$at" -N 2 "$file" | tr -d ' ')" = PE ] || return 0
  od -An -tx2 -j $((at + 4)) -N 2 "$file" | tr -d ' '
}

mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
stage=$(mktemp -d "${TMPDIR:-/tmp}/orvo-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT

package() {
  local arch=$1 build=$2 machine=$3 bits=$4
  local name=ORVO-$version-$arch
  local folder=$stage/$name
  [ -d "$build" ] || die "no build folder $build"
  mkdir -p "$folder"
  local file
  for file in ORVO.exe OrvoLib.dll; do
    [ -f "$build/$file" ] || die "no $build/$file (build that folder first)"
    [ "$(pe_machine "$build/$file")" = "$machine" ] ||
      die "$build/$file is not a $bits file"
    cp "$build/$file" "$folder/"
  done
  # The help items of the menu open these, beside ORVO.exe (the pages link the
  # stylesheet by its bare name).
  cp "${help_docs[@]}" "$folder/"
  # CR LF whatever the checkout made of the template's line ends.
  sed -e "s/@VERSION@/$version/g" -e "s/@BITS@/$bits/g" -e 's/\r$//' -e 's/$/\r/' \
    "$readme" >"$folder/README.txt"
  # zip adds to an archive that exists: build a new one and move it into place.
  rm -f "$stage/$name.zip"
  (cd "$stage" && zip -q -X -r "$name.zip" "$name")
  mv -f "$stage/$name.zip" "$dist/$name.zip"
  echo "package: $dist/$name.zip"
}

package win32 "$win32" 014c "32-bit (x86)"
package win64 "$win64" 8664 "64-bit (x64)"
