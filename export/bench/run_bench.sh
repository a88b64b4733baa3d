#!/usr/bin/env bash
# Runs the export benchmark under Wine and, on the same points, GPSBabel
# converting GPX to GPX and GPX to KML (its KML carries a placemark per track
# point beside the line, the form of the trip export's KML); RUNS times,
# alternating, and prints the medians and the ratios.
#   export/bench/run_bench.sh BUILD_DIR [POINTS [RUNS]]
set -euo pipefail
build="$1"; n="${2:-1000000}"; runs="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/env.sh"
out="$build/export/bench/out"; mkdir -p "$out"
babel() {  # format: seconds of gpsbabel reading bench.gpx and writing it
  local t0 t1
  t0=$(date +%s.%N)
  gpsbabel -t -i gpx -f "$out/bench.gpx" -o "$1" -F "$out/babel.$1"
  t1=$(date +%s.%N)
  python3 -c "print($t1 - $t0)"
}
declare -A secs
for ((r = 1; r <= runs; r++)); do
  ours="$(/usr/lib/wine/wine64 "$build/export/export_bench.exe" "Z:$out" "$n" | tr -d '\r')"
  echo "$ours"
  for f in GPX KML KMLPOINTS; do
    secs[$f]+="$(echo "$ours" | awk -v f="$f" '$1==f { for (i=2;i<=NF;i++) if ($i ~ /^seconds=/) { sub("seconds=","",$i); print $i } }') "
  done
  for fmt in gpx kml; do secs[babel_$fmt]+="$(babel "$fmt") "; done
done
median() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() {  # label, our format, GPSBabel's format
  local mine theirs
  mine="$(median "${secs[$2]}")"; theirs="$(median "${secs[babel_$3]}")"
  printf '%-34s ours %7.3f s, GPSBabel gpx->%s %7.3f s: ours %.1fx faster\n' \
    "$1" "$mine" "$3" "$theirs" "$(python3 -c "print($theirs / $mine)")"
}
echo "medians of $runs runs, $n points:"
row "GPX" GPX gpx
row "KML, line only" KML kml
row "KML, a placemark per point" KMLPOINTS kml
