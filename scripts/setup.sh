#!/usr/bin/env bash
# Installs what the native build, the mingw product build and the Wine end-to-end tests need
# on Debian 12. Idempotent: does nothing when everything is present.
set -euo pipefail

need_pkgs=(cmake g++ make googletest libgtest-dev clang libclang-rt-14-dev
           g++-mingw-w64-i686 mingw-w64-i686-dev
           xvfb xauth imagemagick x11-apps x11-utils xdotool fonts-dejavu-core)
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
