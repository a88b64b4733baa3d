#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine needs to build and run Zentrova,
# then builds the cross-compiled dependencies (cached outside the work tree).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
      mingw-w64-tools wine wine64 xvfb xauth fonts-wine nasm dpkg-dev cmake make ninja-build
      tcl locales tzdata python3 ca-certificates openssl libxml2-utils gpsbabel nodejs python3-openpyxl exiv2
      clang-format fonts-liberation tango-icon-theme librsvg2-bin x11-apps openbox libx11-6
      bison flex gperf xxd)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! locale -a 2>/dev/null | grep -qi '^en_US.utf8$'; then
  sed -i 's/^# *en_US.UTF-8/en_US.UTF-8/' /etc/locale.gen
  locale-gen >/dev/null
fi

"$here/build-deps.sh"
