#!/usr/bin/env bash
# Installs, builds and runs every test under Wine; prints CTest's summary.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
. "$here/env.sh"
# The tests' prefixes are copies of one made for them alone, never the one
# tools/run.sh starts the program in.
userprefix="$WINEPREFIX"
export WINEPREFIX="$ZV_CACHE/test-wineprefix"
"$here/wine-prefix.sh"
build="${ZV_BUILD:-$ZV_ROOT/build}"
# Layout of the changed files, then the layers and names (this configures).
"$here/check-format.sh"
"$here/check-layers.sh" "$build"
cmake --build "$build" -j"$(nproc)"
export TZ="${TZ:-UTC}" LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
# The slots the tests name, and displays CTest hands out to tests that need
# one alone (three for every four cores: those tests mostly wait for windows).
. "$here/test-slots.sh"
displays="${ZV_TEST_DISPLAYS:-$(( $(nproc) * 3 / 4 < 2 ? 2 : $(nproc) * 3 / 4 ))}"
slots=(main)
while read -r s; do [ -n "$s" ] && slots+=("$s"); done <"$build/zv-test-slots.txt"
ids=()
for ((i = 0; i < displays; i++)); do slots+=("display$i"); ids+=("{\"id\":\"$i\",\"slots\":1}"); done
zv_slots_start "$build/test-slots" "${slots[@]}"
# Anything a test starts without tools/test-slot.sh runs in the main slot.
. "$ZV_TEST_SLOTS/main.env"
spec="$build/test-slots/resources.json"
printf '{"version":{"major":1,"minor":0},"local":[{"display":[%s]}]}\n' "$(IFS=,; echo "${ids[*]}")" >"$spec"
cd "$build"
stamp="$build/test-slots/user-prefix.stamp"
touch "$stamp"
[ -e "$userprefix" ] && had=1 || had=0
rc=0
ctest --output-on-failure -j"$(nproc)" --resource-spec-file "$spec" "$@" || rc=$?
# A long output is often read by its end alone: the failed checks again, last.
if [ "$rc" != 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
  echo "Failed checks:"
  awk '/: Failure$/ { n = 4 } /^\[  FAILED  \] .*\([0-9]+ ms\)$/ { n = 1 } n > 0 { print; n-- }' \
    Testing/Temporary/LastTest.log | head -n 40 || true
fi
# What tools/run.sh then shows must not depend on the tests having run.
touched=""
if [ "$had" = 1 ]; then
  touched="$(find "$userprefix" -newer "$stamp" -type f -print -quit 2>/dev/null || true)"
elif [ -e "$userprefix" ]; then
  touched="$userprefix"
fi
if [ -n "$touched" ]; then
  echo "The tests changed the prefix tools/run.sh uses: $touched" >&2
  exit 1
fi
exit "$rc"
