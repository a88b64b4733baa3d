#!/usr/bin/env bash
# Developer loop: build some targets in a build folder of your own and run the
# matching tests under Wine, leaving the shared Xvfb and wineserver running.
#   tools/dev.sh BUILD_DIR 'ctest-regex' [targets...]
# e.g. tools/dev.sh build-util 'icUtil' icUtil_tests
# ZV_JOBS caps the build's jobs (default: every core); ZV_DEV_DISPLAY picks the
# display; a new build folder compiles through ccache when it is installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/env.sh"
build="$1"; regex="$2"; shift 2
"$here/wine-prefix.sh"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$ZV_ROOT" -B "$build" \
  $(command -v ninja >/dev/null && echo -G Ninja) \
  -DCMAKE_TOOLCHAIN_FILE="$ZV_ROOT/cmake/mingw-w64-x86_64.cmake" \
  $(command -v ccache >/dev/null && [ -z "${ZV_NO_CCACHE:-}" ] && \
  echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache) >/dev/null
if (($#)); then
  args=(); for t in "$@"; do args+=(--target "$t"); done
  cmake --build "$build" -j"${ZV_JOBS:-$(nproc)}" "${args[@]}"
else
  cmake --build "$build" -j"${ZV_JOBS:-$(nproc)}"
fi
export TZ="${TZ:-UTC}" LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
export DISPLAY="${ZV_DEV_DISPLAY:-:99}"
# A display whose server died leaves its socket behind: clear it first.
if [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && ! pgrep -f "Xvfb $DISPLAY( |$)" >/dev/null; then
  rm -f "/tmp/.X11-unix/X${DISPLAY#:}" "/tmp/.X${DISPLAY#:}-lock"
fi
if [ ! -e "/tmp/.X11-unix/X${DISPLAY#:}" ]; then
  (setsid Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi
/usr/lib/wine/wineserver -p 2>/dev/null || true
# Start Wine's own services with no pipes attached, or CTest would wait for
# them to close the test's output.
/usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true
cd "$build" && ctest --output-on-failure -R "$regex"
