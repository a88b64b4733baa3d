#!/usr/bin/env bash
# Installs, builds and runs every test under Wine; prints CTest's summary.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
. "$here/env.sh"
"$here/wine-prefix.sh"
build="${ZV_BUILD:-$ZV_ROOT/build}"
# Layout of the changed files, then the layers and names (this configures).
"$here/check-format.sh"
"$here/check-layers.sh" "$build"
cmake --build "$build" -j"$(nproc)"
export TZ="${TZ:-UTC}" LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
. "$here/wine-session.sh"
zv_session_start
cd "$build"
# A test that fails is run once more: under load Wine now and then fails to
# start a process or make a first window. A test that fails twice fails.
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2 "$@"
