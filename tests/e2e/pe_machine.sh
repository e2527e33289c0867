#!/usr/bin/env bash
# What a Windows program is built for, and how this machine runs it:
#
#   pe_machine.sh machine <file.exe|dll>   prints i386, x86-64 or unknown
#   pe_machine.sh native                   prints the product build that runs natively
#                                          here: win32 where the kernel runs 32-bit
#                                          code, win64 where it does not
#   pe_machine.sh emulated <file>          exit 0 when the file's code runs emulated here
set -euo pipefail

machine() {
  local file=$1 lfanew code
  [ -f "$file" ] || { echo unknown; return; }
  lfanew=$(od -An -tu4 -j60 -N4 "$file" 2>/dev/null | tr -d ' ')
  [ -n "$lfanew" ] || { echo unknown; return; }
  code=$(od -An -tx2 -j$((lfanew + 4)) -N2 "$file" 2>/dev/null | tr -d ' ')
  case "$code" in
    014c) echo i386;;
    8664) echo x86-64;;
    *) echo unknown;;
  esac
}

# setup.sh registers qemu-user for 32-bit ELF programs where the kernel refuses them;
# Debian's qemu-user-binfmt registers qemu-i386.
i386_emulated() {
  local entry
  for entry in orvo-i386 qemu-i386; do
    grep -q '^enabled' "/proc/sys/fs/binfmt_misc/$entry" 2>/dev/null && return 0
  done
  return 1
}

case "${1:-}" in
  machine) machine "$2";;
  native)
    if [ -n "${ORVO_E2E_ARCH:-}" ]; then echo "$ORVO_E2E_ARCH"
    elif i386_emulated; then echo win64
    else echo win32
    fi;;
  emulated) [ "$(machine "$2")" = i386 ] && i386_emulated;;
  *) echo "usage: $0 machine <file> | native | emulated <file>" >&2; exit 2;;
esac
