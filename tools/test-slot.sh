#!/bin/sh
# Runs a test's command in its slot: the X display and Wine prefix (with a
# wineserver of its own) that tools/test-slots.sh made for it. The slot is
# the display CTest gave the test (resource "display"), else the one its
# ZV_TEST_SLOT names, else "main". Without slots, as under tools/dev.sh, the
# command runs as it is.
if [ -n "${ZV_TEST_SLOTS:-}" ]; then
  slot="${ZV_TEST_SLOT:-main}"
  if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" ]; then
    id="${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}"
    slot="display${id%%,*}"
  fi
  . "$ZV_TEST_SLOTS/$slot.env" || exit 1
fi
exec "$@"
