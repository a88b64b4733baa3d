#!/usr/bin/env bash
# Installs, builds and starts Zentrova under Wine (on Xvfb when there is no display).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
. "$here/env.sh"
"$here/wine-prefix.sh"
build="${ZV_BUILD:-$ZV_ROOT/build}"
cmake -S "$ZV_ROOT" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$ZV_ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)" --target Zentrova
. "$here/wine-session.sh"
zv_session_start
/usr/lib/wine/wine64 "$build/app/frame/Zentrova.exe" "$@"
