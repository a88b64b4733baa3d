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

# The output goes through a file. Programs the test starts inherit it, and
# CTest waits until every holder of a test's output has closed it: a program
# a test left running held a finished test until its time-out. In a slot a
# test has alone, the holders are waited for ZV_TEST_OUTPUT_WAIT tenths of a
# second at most, then named and left running; the main slot's tests overlap,
# and its holders are not waited for. (Each slot's desktop is started before
# the tests and holds no test's output: tools/test-slots.sh.)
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
# A process can end between its listing and the read of its /proc files: the
# braces put the error output away before the shell opens the file.
proc_text() { { tr '\0' "$2" <"/proc/$1/$3"; } 2>/dev/null; }
# Wine's server keeps a copy while a program holds it, and lets go with it.
holds() { find "$@" -maxdepth 1 -lname "$log" 2>/dev/null | cut -d/ -f3 | sort -u; }
left=""
if [ "$limit" -gt 0 ]; then
  for p in $(holds /proc/[0-9]*/fd); do
    case "$(proc_text "$p" ' ' cmdline)" in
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
    "$(proc_text "$p" ' ' cmdline)" >&2
done
# A program that failed before printing a word says nothing in CTest's log
# but its code: name it, and the room left on the disk its output went to.
if [ "$rc" != 0 ] && [ ! -s "$log" ]; then
  printf "zv: %s exited with code %s and printed nothing; free on its output's disk: %s\n" "$*" "$rc" \
    "$(df -h --output=avail "$ZV_TEST_SLOTS" 2>/dev/null | tail -n 1 | tr -d ' ')" >&2
fi
rm -f "$log"
exit "$rc"
