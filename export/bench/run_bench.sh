#!/usr/bin/env bash
# Runs the export benchmark under Wine and, on the same points, GPSBabel
# converting GPX to GPX, to a KML line (points=0) and to KML with a placemark
# per track point beside the line (the form of the trip export's KML), less
# its reading of the GPX, so that both sides do the writing alone; RUNS
# times, alternating, and prints the medians and the ratios.
#   export/bench/run_bench.sh BUILD_DIR [POINTS [RUNS]]
set -euo pipefail
build="$1"; n="${2:-1000000}"; runs="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/env.sh"
out="$build/export/bench/out"; mkdir -p "$out"
babel() {  # seconds of gpsbabel reading bench.gpx and writing it as $1 (nothing: reading alone)
  local t0 t1
  t0=$(date +%s.%N)
  if [ -n "$1" ]; then
    gpsbabel -t -i gpx -f "$out/bench.gpx" -o "$1" -F "$out/babel.out"
  else
    gpsbabel -t -i gpx -f "$out/bench.gpx"
  fi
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
  read_only="$(babel "")"
  # GPSBabel's writing alone: the conversion less reading the same file.
  for fmt in gpx kml,points=0 kml; do
    secs[babel_$fmt]+="$(python3 -c "print($(babel "$fmt") - $read_only)") "
  done
  rm -f "$out/babel.out"
done
median() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() {  # label, our format, GPSBabel's format
  local mine theirs
  mine="$(median "${secs[$2]}")"; theirs="$(median "${secs[babel_$3]}")"
  printf '%-34s ours %7.3f s, GPSBabel writing %-12s %7.3f s: ours %.1fx faster\n' \
    "$1" "$mine" "$3" "$theirs" "$(python3 -c "print($theirs / $mine)")"
}
echo "medians of $runs runs, $n points; GPSBabel's writing alone (converting the GPX less reading it):"
row "GPX" GPX gpx
row "KML, line only" KML kml,points=0
row "KML, a placemark per point" KMLPOINTS kml
