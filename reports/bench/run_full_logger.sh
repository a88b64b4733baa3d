#!/usr/bin/env bash
# The wizard's Finish on a full logger (one log of 207,000 points) under Wine
# against GPSBabel writing the same flash image as GPX, in one run; prints
# the medians and the ratio.
#   reports/bench/run_full_logger.sh BUILD_DIR [RUNS]
# GPSBabel is timed twice: as asked ("-o gpx -F out.gpx"), which for this
# format keeps only the button-pushed waypoints and drops the track while
# reading, and with -t, which writes every point of the track: the work
# that matches ours (every point kept).
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/env.sh"
work="$(mktemp -d /tmp/zvlogger.XXXXXX)"
trap 'rm -rf "$work"' EXIT
ours="$(/usr/lib/wine/wine64 "$build/reports/reports_logger_bench.exe" "Z:$work" "$runs" | tr -d '\r')"
echo "$ours"
mine="$(echo "$ours" | sed -n 's/^full logger import: .*: \([0-9]*\) ms (median.*/\1/p')"
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Milliseconds of the median of the runs of the command.
timed() {
  local t=() t0 t1
  for ((run = 0; run < runs; ++run)); do
    t0=$(date +%s.%N)
    "$@"
    t1=$(date +%s.%N)
    t+=("$(python3 -c "print(round(($t1 - $t0) * 1000))")")
  done
  median "${t[@]}"
}
plain="$(timed gpsbabel -i mtk-bin -f "$work/logger.bin" -o gpx -F "$work/plain.gpx")"
track="$(timed gpsbabel -t -i mtk-bin -f "$work/logger.bin" -o gpx -F "$work/track.gpx")"
echo "GPSBabel: as asked $plain ms ($(grep -c '<trkpt' "$work/plain.gpx" || true) track points written)," \
  "with -t $track ms ($(grep -c '<trkpt' "$work/track.gpx" || true) track points written)"
printf 'full logger import: ours %s ms, GPSBabel writing the track %s ms: %.2fx (goal 2x); against the command as asked %s ms: %.2fx\n' \
  "$mine" "$track" "$(python3 -c "print($mine / $track)")" "$plain" "$(python3 -c "print($mine / $plain)")"
