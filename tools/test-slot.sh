#!/bin/sh
# Runs a test's command in its slot: the X display and Wine prefix (with a
# wineserver of its own) that tools/test-slots.sh made for it. The slot is
# the display CTest gave the test (resource "display"), else the one its
# ZV_TEST_SLOT names, else "main". Without slots, as under tools/dev.sh, the
# command runs as it is.
if [ -z "${ZV_TEST_SLOTS:-}" ]; then
  exec "$@"
fi
slot="${ZV_TEST_SLOT:-main}"
if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" ]; then
  id="${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}"
  slot="display${id%%,*}"
fi
. "$ZV_TEST_SLOTS/$slot.env" || exit 1

# The output goes through a file. Programs the test starts inherit it (the
# slot's desktop, which Wine starts with the first window, among them), and
# CTest waits until every holder of a test's output has closed it. The
# desktop closes a second after the last program of its slot: in the main
# slot, which tests share side by side, that can be long after the test, and
# a desktop kept open by anything else held a finished test until its
# time-out. A slot a test has alone is left as CTest left it, with the
# holders ended; they are waited for ZV_TEST_OUTPUT_WAIT tenths of a second
# at most, then named and left running. The main slot's are not waited for.
log="$(mktemp "$ZV_TEST_SLOTS/output.XXXXXX")" || exit 1
"$@" >"$log" 2>&1 </dev/null &
pid=$!
tail -n +1 -s 0.1 -f --pid="$pid" "$log" &
relay=$!
wait "$pid"
rc=$?
wait "$relay"
limit="${ZV_TEST_OUTPUT_WAIT:-200}"
[ "$slot" = main ] && limit=0
# Wine's server keeps a copy while a program holds it, and lets go with it.
holds() { find "$@" -maxdepth 1 -lname "$log" 2>/dev/null | cut -d/ -f3 | sort -u; }
left=""
if [ "$limit" -gt 0 ]; then
  for p in $(holds /proc/[0-9]*/fd); do
    case "$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)" in
      */wineserver*) ;;
      *) left="$left $p" ;;
    esac
  done
fi
waited=0
while [ -n "$left" ] && [ "$waited" -lt "$limit" ]; do
  sleep 0.1
  waited=$((waited + 1))
  left="$(for p in $left; do holds "/proc/$p/fd"; done)"
done
for p in $left; do
  printf "zv: still holding the test's output after it ended, left running: %s %s\n" "$p" \
    "$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)" >&2
done
rm -f "$log"
exit "$rc"
