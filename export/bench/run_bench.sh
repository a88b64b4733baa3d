#!/usr/bin/env bash
# Runs the export benchmark under Wine and, on the same points, GPSBabel
# converting GPX to GPX and GPX to KML; prints both figures and the ratio.
#   export/bench/run_bench.sh BUILD_DIR [POINTS]
set -euo pipefail
build="$1"; n="${2:-1000000}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/env.sh"
out="$build/export/bench/out"; mkdir -p "$out"
ours="$(/usr/lib/wine/wine64 "$build/export/export_bench.exe" "Z:$out" "$n" | tr -d '\r')"
echo "$ours"
ours_pps() { echo "$ours" | awk -v f="$1" '$1==f { for (i=2;i<=NF;i++) if ($i ~ /^points\/s=/) { sub("points/s=","",$i); print $i } }'; }
babel() {  # format: seconds of gpsbabel reading bench.gpx and writing it
  local t0 t1
  t0=$(date +%s.%N)
  gpsbabel -t -i gpx -f "$out/bench.gpx" -o "$1" -F "$out/babel.$1"
  t1=$(date +%s.%N)
  python3 -c "print($t1 - $t0)"
}
for fmt in gpx kml; do
  s="$(babel "$fmt")"
  pps="$(python3 -c "print($n / $s)")"
  mine="$(ours_pps "${fmt^^}")"
  printf 'GPSBabel gpx->%s points=%d seconds=%.3f points/s=%.0f; ours/GPSBabel=%.1fx\n' \
    "$fmt" "$n" "$s" "$pps" "$(python3 -c "print($mine / $pps)")"
done
