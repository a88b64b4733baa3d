#!/usr/bin/env bash
# The structure checks, run by tools/test.sh: no library links one of a
# higher layer (the layer list is ZV_LAYERS in the top CMakeLists), no
# library depends on itself through others, and no two classes share a name.
# Prints the library graph and fails with what it found.
#   tools/check-layers.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/env.sh"
build="${1:-${ZV_BUILD:-$ZV_ROOT/build}}"
mkdir -p "$build"
# The precompiled headers' targets are build helpers every target uses, not
# libraries of a layer.
printf 'set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\nset(GRAPHVIZ_IGNORE_TARGETS "^zv_pch")\n' \
  >"$build/CMakeGraphVizOptions.cmake"
# Ninja schedules a target's compiles before the libraries it links are done;
# a folder configured before keeps its generator.
gen=()
[ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null || gen=(-G Ninja)
if ! cmake -S "$ZV_ROOT" -B "$build" "${gen[@]}" -DCMAKE_TOOLCHAIN_FILE="$ZV_ROOT/cmake/mingw-w64-x86_64.cmake" \
     --graphviz="$build/libraries.dot" >"$build/check-layers.log" 2>&1; then
  cat "$build/check-layers.log" >&2
  exit 1
fi
python3 "$here/check_layers.py" print "$build/zv-layers.txt" "$build/libraries.dot"
status=0
python3 "$here/check_layers.py" graph "$build/zv-layers.txt" "$build/libraries.dot" || status=1
python3 "$here/check_layers.py" names "$ZV_ROOT" || status=1
exit $status
