#!/usr/bin/env bash
# Cold start to a completely drawn window, the program against a plain Wine
# program with one message box, in one run: every start begins with no Wine
# server running, on one copy of the Wine prefix and on the same X display.
# The program starts on an empty workspace (one user, no trip) and on one of
# 10,000 trips (the last months', so that the Report page shows them);
# prints each run ("round KIND: N ms"), the median of the runs of each and
# the ratios, then the times of the start-up steps of one more start of
# each, and the floor of the larger start: what it must do beyond the empty
# one whatever the program (plain SQLite reading its store's rows, its
# trips' trace texts).
#   app/frame/bench/run_startup.sh BUILD_DIR [runs] [trips]
# The clock stops when the window is completely drawn on the X screen, as
# xwait.c decides it: its picture stayed the same for two seconds and is not
# black, timed at the first look at that picture. Works with and without a
# window manager; a start that does not get there within two minutes counts
# as no figure, with a message. Writes under ZV_STARTUP_OUT (default
# BUILD_DIR/app/frame/bench/startup), its Wine prefix there too.
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-5}"
trips="${3:-10000}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../../tools/env.sh"
. "$here/../../../tools/test-slots.sh"
: "${DISPLAY:?no DISPLAY}"
bin="$build/app/frame"
work="${ZV_STARTUP_OUT:-$bin/bench/startup}"
rm -rf "$work"
mkdir -p "$work"
xwait="$work/xwait"
cc -O2 -o "$xwait" "$here/xwait.c" -lX11

# A prefix of our own, so that its server is ours to stop.
trap 'WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work/prefix"' EXIT
zv_slot_copy "$WINEPREFIX" "$work/prefix"
export WINEPREFIX="$work/prefix"
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
stop_server() { "$server" -k 2>/dev/null || true; "$server" -w 2>/dev/null || true; }

empty="Z:$work/empty"
full="Z:$work/full"
"$wine" "$bin/startup_bench.exe" build 0 "$empty"
"$wine" "$bin/startup_bench.exe" build "$trips" "$full"

# Milliseconds to the completely drawn window of one cold start (-1 when it
# did not come); the window is then asked to close as a user closes it.
cold() {
  local title="$1"; shift
  stop_server
  "$xwait" "$title" 2000 120000 "$wine" "$@" || true
}
use() { "$wine" "$bin/startup_bench.exe" use "$1"; }
median() { printf '%s\n' "$@" | awk '$1 >= 0' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] + 0 }'; }

plain=() empty_t=() full_t=()
for ((run = 0; run < runs; ++run)); do
  # Interleaved, so that a change in the machine's load meets every column.
  plain+=("$(cold "Plain message box" "$bin/plain_box.exe")")
  echo "round plain: ${plain[-1]} ms"
  use "$empty"; empty_t+=("$(cold "Morvex - Zentrova" "$bin/Zentrova.exe")")
  echo "round empty: ${empty_t[-1]} ms"
  use "$full"; full_t+=("$(cold "Morvex - Zentrova" "$bin/Zentrova.exe")")
  echo "round full: ${full_t[-1]} ms"
done
# One more start of each with the trace log's texts timed: where the start
# spends its time, step by step (milliseconds since the process was made).
steps() {
  local mark="$work/steps.mark" log
  touch "$mark"
  ZV_TRACE_TIMES=1 cold "Morvex - Zentrova" "$bin/Zentrova.exe" >/dev/null
  log="$(find "$WINEPREFIX/drive_c/users" -path '*Morvex*' -name 'ZV*.log' -newer "$mark" 2>/dev/null | head -n 1)"
  [ -n "$log" ] || { echo "(no trace log)"; return; }
  iconv -f UTF-16 -t UTF-8 "$log" | tr -d '\r' | awk '
    / >>After ProcessRegressCmdArgs$| ###OpenProject$| ###UpdateData$| ###UpdateTrackData$| ###UpdateDateRecordData$| >>DeraradiRod::InitPrjMgr#End$| >>init mainframe$| >>RegisterCmdTable$| >>CMainFrame::ActivateFrame$| >>CheckActiveUser$/ {
      printf "%s%s %s", sep, substr($0, index($0, " ") + 1), $1; sep = ", " }
    END { print "" }'
}
stop_server
p="$(median "${plain[@]}")" e="$(median "${empty_t[@]}")" f="$(median "${full_t[@]}")"
echo "runs (ms): plain ${plain[*]}; empty ${empty_t[*]}; $trips trips ${full_t[*]}"
printf 'cold start to a completely drawn window, empty workspace: %s ms, plain message box %s ms: %.2fx (goal 1.6x)\n' \
  "$e" "$p" "$(python3 -c "print($e / max($p, 1))")"
printf 'cold start, %s trips: %s ms: %.2fx the plain program, %.2fx the empty start (goal 1.25x)\n' \
  "$trips" "$f" "$(python3 -c "print($f / max($p, 1))")" "$(python3 -c "print($f / max($e, 1))")"
floor_full="$("$wine" "$bin/startup_bench.exe" floor "$full" "$trips")"
floor_empty="$("$wine" "$bin/startup_bench.exe" floor "$empty" 0)"
echo "$floor_full"
together() { tr -d '\r' <<<"$1" | sed -n 's/.*together \([0-9]*\) ms$/\1/p'; }
ff="$(together "$floor_full")" fe="$(together "$floor_empty")"
printf 'beyond the empty start, the %s-trip start cannot do with less than %s ms; the goal leaves it %.0f ms (1.25x the empty start), it takes %s ms\n' \
  "$trips" "$((ff - fe))" "$(python3 -c "print(0.25 * $e)")" "$((f - e))"
use "$empty"; echo "steps, empty workspace: $(steps)"
use "$full"; echo "steps, $trips trips: $(steps)"
stop_server
