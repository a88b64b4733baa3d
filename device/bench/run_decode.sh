#!/usr/bin/env bash
# Decodes 8 and 16 MiB flash images with device_bench under Wine and, on the
# same files in the same run, with GPSBabel's decoder of that flash format;
# prints the medians of five runs and the ratios: ours timed in the process
# and as a whole process, GPSBabel as a whole process.
#   device/bench/run_decode.sh BUILD_DIR
# GPSBabel is timed twice: as "-o gpx -F /dev/null" alone, which keeps only
# the waypoints (without -t it drops the track points while reading), and
# with -t keeping every point in memory and dropping them before the output,
# which is the work our decode does (every point kept in the array).
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/env.sh"
out="$build/device/bench/out"; mkdir -p "$out"
ours="$(/usr/lib/wine/wine64 "$build/device/bench/device_bench.exe" decode "Z:$out" | tr -d '\r')"
echo "$ours"
wine=/usr/lib/wine/wine64
median5() {  # seconds of the median of five runs of the command
  local runs=() t0 t1
  for run in 1 2 3 4 5; do
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    runs+=("$(python3 -c "print($t1 - $t0)")")
  done
  printf '%s\n' "${runs[@]}" | sort -g | sed -n 3p
}
for mib in 8 16; do
  img="$out/decode$mib.bin"
  mine="$(echo "$ours" | awk -v m="$mib" '$1=="decode" && $2==m { print $7 }')"
  parse="$(echo "$ours" | awk -v m="$mib" '$1=="parse" && $2==m { print $7 }')"
  plain="$(median5 gpsbabel -i mtk-bin -f "$img" -o gpx -F /dev/null)"
  kept="$(median5 gpsbabel -t -i mtk-bin -f "$img" -x nuketypes,tracks -o gpx -F /dev/null)"
  whole="$(median5 "$wine" "$build/device/bench/device_bench.exe" decodefile "Z:$img")"
  printf 'GPSBabel mtk-bin %s MiB as a process: waypoints only %.3f s, keeping the track %.3f s; ours in process %.3f s: GPSBabel/ours = %.2fx and %.2fx\n' \
    "$mib" "$plain" "$kept" "$mine" "$(python3 -c "print($plain / $mine)")" "$(python3 -c "print($kept / $mine)")"
  printf 'As whole processes: ours (Wine started, its server running) %.3f s, GPSBabel keeping the track %.3f s: %.2fx\n' \
    "$whole" "$kept" "$(python3 -c "print($kept / $whole)")"
  printf 'Like for like: GPSBabel waypoints only %.3f s against our parse keeping none %.3f s = %.2fx; GPSBabel keeping the track %.3f s against our decode %.3f s = %.2fx\n' \
    "$plain" "$parse" "$(python3 -c "print($plain / $parse)")" "$kept" "$mine" "$(python3 -c "print($kept / $mine)")"
done
