#!/usr/bin/env bash
# Installs what the native build, the two mingw product builds (32-bit and x86-64)
# and the Wine end-to-end tests need on Debian 12. Idempotent: does nothing when
# everything is present.
set -euo pipefail

need_pkgs=(cmake g++ make googletest libgtest-dev clang libclang-rt-14-dev ccache
           g++-mingw-w64-i686 mingw-w64-i686-dev g++-mingw-w64-x86-64 mingw-w64-x86-64-dev
           wine64 xvfb xauth imagemagick x11-apps x11-utils xdotool fonts-dejavu-core
           zip unzip xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils)
need_i386=(wine wine32)

missing=()
for p in "${need_pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  missing+=("${need_i386[@]}")
else
  for p in wine wine32:i386; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("${p%%:*}")
  done
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  pkgs=()
  for p in "${missing[@]}"; do
    case "$p" in wine32) pkgs+=("wine32:i386");; *) pkgs+=("$p");; esac
  done
  $SUDO apt-get install -y -qq --no-install-recommends "${pkgs[@]}" >/dev/null
fi

# Some virtual machines' kernels cannot run 32-bit x86 programs at all ("Exec format
# error" from Wine's 32-bit loader). There Wine's 32-bit side runs through qemu-user,
# registered with binfmt_misc for i386 ELF files, with the native 64-bit wineserver.
# Slow (everything 32-bit is emulated), but the same programs and tests run.
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  emu=()
  for p in qemu-user; do dpkg -s "$p" >/dev/null 2>&1 || emu+=("$p"); done
  if [ ${#emu[@]} -gt 0 ]; then
    echo "setup: this kernel runs no 32-bit code; installing ${emu[*]} to emulate it"
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${emu[@]}" >/dev/null
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  [ -e $binfmt/register ] || mount -t binfmt_misc binfmt_misc $binfmt
  if [ ! -e $binfmt/orvo-i386 ]; then
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    echo ":orvo-i386:M::$magic:$mask:/usr/bin/qemu-i386:P" >$binfmt/register
  fi
  /usr/lib/wine/wine --version >/dev/null 2>&1 || echo "setup: warning: 32-bit Wine does not run here" >&2
fi
