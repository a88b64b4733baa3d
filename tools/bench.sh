#!/usr/bin/env bash
# Every benchmark in one run. Builds what it needs in the build folder, runs
# each area's benchmark with its anchor in the same run (alternating rounds)
# and prints one table: the program's figure and the anchor's (median, min to
# max), their ratio, the goal and whether the run met it. The benchmarks
# without an anchor run once each and their output is kept.
#   tools/bench.sh [BUILD_DIR [ROUNDS]]      (default: build, 3 rounds)
# ZV_BENCH_ONLY picks parts (decode import report export startup page others);
# ZV_BENCH_NO_BUILD=1 uses what is built.
# Writes only under BUILD_DIR/bench (its Wine prefix, files and logs). Rows
# that show windows run on an Xvfb display of its own (the first free from
# ZV_BENCH_DISPLAY, default 90), stopped at the end. Not part of the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/env.sh"
. "$here/test-slots.sh"
build="$(cd "${1:-${ZV_BUILD:-$ZV_ROOT/build}}" && pwd)"
rounds="${2:-3}"
out="$build/bench"
work="$out/run"
jobs="${ZV_JOBS:-$(nproc)}"
rm -rf "$work"
mkdir -p "$work/logs" "$work/values"

parts="${ZV_BENCH_ONLY:-decode import report export startup page others}"
targets=()
for part in $parts; do
  case "$part" in
  decode) targets+=(device_bench) ;;
  import) targets+=(reports_logger_bench) ;;
  report) targets+=(reports_milreport_bench) ;;
  export) targets+=(export_bench) ;;
  startup) targets+=(startup_bench plain_box Zentrova) ;;
  page) targets+=(pages_infopage_bench) ;;
  esac
done
# Every other benchmark program the build knows (Ninja lists them).
others=()
if [[ " $parts " == *" others "* ]] && [ -f "$build/build.ninja" ]; then
  while read -r t; do
    case " export_bench device_bench reports_logger_bench reports_milreport_bench startup_bench startup_cold_bench pages_infopage_bench " in
    *" $t "*) ;;
    *) others+=("$t") ;;
    esac
  done < <(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_bench\): phony$/\1/p' | sort -u)
fi
if [ -z "${ZV_BENCH_NO_BUILD:-}" ]; then
  echo "building the benchmarks in $build ..."
  cmake --build "$build" -j"$jobs" --target "${targets[@]}" "${others[@]}" >"$work/logs/build.log" 2>&1 || {
    tail -n 30 "$work/logs/build.log" >&2
    exit 1
  }
fi

# A Wine prefix of the run's own, copied from the tests' prepared prefix.
from="${ZV_BENCH_PREFIX_FROM:-$ZV_CACHE/test-wineprefix}"
[ -d "$from" ] || { echo "no prepared Wine prefix at $from: run tools/test.sh first" >&2; exit 1; }
export WINEPREFIX="$out/prefix"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  zv_slot_copy "$from" "$WINEPREFIX"
fi
export TZ=UTC LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
winpath() { echo "Z:$1" | tr / '\\'; }

xpid=""
cleanup() {
  "$server" -k 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
}
trap cleanup EXIT
display() {  # starts the run's own display once
  [ -n "$xpid" ] && return 0
  local n
  n="$(zv_free_display "${ZV_BENCH_DISPLAY:-90}")"
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}
unset DISPLAY

now() { date +%s.%N; }
# add KEY VALUE: one round's figure.
add() { echo "$2" >>"$work/values/$1"; }
# Seconds of the whole command as a process, its output in the log.
whole() {
  local log="$1" t0 t1
  shift
  t0=$(now)
  "$@" >>"$work/logs/$log" 2>&1
  t1=$(now)
  python3 -c "print(round($t1 - $t0, 4))"
}
# The table. row LABEL OURS ANCHOR KIND GOAL UNIT NOTE; KIND "faster"
# (anchor / ours >= goal), "within" (ours / anchor <= goal) or "under"
# (ours <= goal, the anchor shown beside it).
rows="$work/table.tsv"
: >"$rows"
row() { printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$@" >>"$rows"; }

# ---- decode of a logger's flash image ----
bench_decode() {
  local dir="$work/decode" r mib img
  mkdir -p "$dir"
  "$wine" "$build/device/bench/device_bench.exe" images "$(winpath "$dir")" >"$work/logs/decode.log" 2>&1
  for ((r = 0; r < rounds; ++r)); do
    for mib in 8; do
      img="$dir/decode$mib.bin"
      local t0 t1 line
      t0=$(now)
      line="$("$wine" "$build/device/bench/device_bench.exe" decodefile "$(winpath "$img")" | tr -d '\r')"
      t1=$(now)
      echo "$line" >>"$work/logs/decode.log"
      add decode_in "$(awk '{ print $5 }' <<<"$line")"
      add decode_ours_whole "$(python3 -c "print(round($t1 - $t0, 4))")"
      add decode_babel "$(whole decode.log gpsbabel -t -i mtk-bin -f "$img" -x nuketypes,tracks -o gpx -F /dev/null)"
    done
  done
  row "decode of an 8 MiB log (207,000 points): ours in process, GPSBabel as a process" decode_in decode_babel \
    faster 1 s "the in-process figure leaves out starting the process"
  row "decode of an 8 MiB log, both as whole processes" decode_ours_whole decode_babel faster 1 s \
    "ours includes starting a Wine process (its server already running)"
}

# ---- import of a full logger (the wizard's Finish) ----
bench_import() {
  local dir="$work/import" r line
  mkdir -p "$dir"
  for ((r = 0; r < rounds; ++r)); do
    line="$("$wine" "$build/reports/reports_logger_bench.exe" "$(winpath "$dir")" 1 | tr -d '\r')"
    echo "$line" >>"$work/logs/import.log"
    add import_ours "$(sed -n 's/^full logger import: .*: \([0-9.]*\) ms (median.*/\1/p' <<<"$line" |
      python3 -c "import sys; print(float(sys.stdin.read()) / 1000)")"
    add import_babel "$(whole import.log gpsbabel -t -i mtk-bin -f "$dir/logger.bin" -o gpx -F "$dir/babel.gpx")"
  done
  row "import of a full logger (wizard Finish, 207,000 points)" import_ours import_babel within 2 s \
    "GPSBabel -t writing every point to GPX"
}

# ---- the mileage report: SetFilter and place names ----
bench_report() {
  display
  local log="$work/logs/report.log"
  "$wine" "$build/reports/reports_milreport_bench.exe" 2>&1 | tr -d '\r' >"$log"
  sed -n 's/^round setfilter 10000 trips: ours \([0-9.]*\) ms, anchor \([0-9.]*\) ms$/\1 \2/p' "$log" |
    while read -r a b; do
      add setfilter_ours "$(python3 -c "print($a / 1000)")"
      add setfilter_plain "$(python3 -c "print($b / 1000)")"
    done
  sed -n 's/^round placenames: ours \([0-9.]*\) ms$/\1/p' "$log" | while read -r a; do
    add places_ours "$(python3 -c "print($a / 1000)")"
  done
  sed -n 's/^round placewalk: anchor \([0-9.]*\) ms$/\1/p' "$log" | while read -r a; do
    add places_walk "$(python3 -c "print($a / 1000)")"
  done
  row "Report SetFilter, 10,000 trips of 180 points (fresh report, median of 5)" setfilter_ours setfilter_plain \
    within 3 s "plain SQLite reading the report's fields, alternating with it"
  row "place names, 10,000 trips, 1,000 places (median of 5)" places_ours places_walk under 0.5 s \
    "anchor: a walk over every place"
}

# ---- export: GPX and KML of 1,000,000 points ----
bench_export() {
  local dir="$work/export" r line f
  mkdir -p "$dir"
  for ((r = 0; r < rounds; ++r)); do
    line="$("$wine" "$build/export/export_bench.exe" "$(winpath "$dir")" 1000000 | tr -d '\r')"
    echo "$line" >>"$work/logs/export.log"
    for f in GPX KML KMLPOINTS; do
      add "export_$f" "$(awk -v f="$f" '$1 == f { for (i = 2; i <= NF; i++) if ($i ~ /^seconds=/) print substr($i, 9) }' \
        <<<"$line")"
    done
    # GPSBabel's writing alone: converting the same points less reading them.
    local read gpx kml line_kml
    read="$(whole export.log gpsbabel -t -i gpx -f "$dir/bench.gpx")"
    gpx="$(whole export.log gpsbabel -t -i gpx -f "$dir/bench.gpx" -o gpx -F "$dir/babel.gpx")"
    line_kml="$(whole export.log gpsbabel -t -i gpx -f "$dir/bench.gpx" -o kml,points=0 -F "$dir/babel_line.kml")"
    kml="$(whole export.log gpsbabel -t -i gpx -f "$dir/bench.gpx" -o kml -F "$dir/babel_points.kml")"
    add babel_read "$read"
    add babel_gpx "$(python3 -c "print(round($gpx - $read, 4))")"
    add babel_kml_line "$(python3 -c "print(round($line_kml - $read, 4))")"
    add babel_kml_points "$(python3 -c "print(round($kml - $read, 4))")"
    rm -f "$dir"/babel*
  done
  row "GPX, 1,000,000 points" export_GPX babel_gpx faster 1 s \
    "GPSBabel's writing alone: GPX to GPX less reading the GPX, same run"
  row "KML, the line only, 1,000,000 points" export_KML babel_kml_line faster 3 s \
    "GPSBabel's writing alone: GPX to KML with points=0 (a line) less reading"
  row "KML, a placemark per point, 1,000,000 points" export_KMLPOINTS babel_kml_points faster 1 s \
    "GPSBabel's writing alone: GPX to KML (a placemark per point) less reading"
}

# ---- start-up to a completely drawn window ----
bench_startup() {
  display
  local log="$work/logs/startup.log"
  if ZV_STARTUP_OUT="$work/startup" "$ZV_ROOT/app/frame/bench/run_startup.sh" "$build" "$rounds" 10000 \
    >"$log" 2>&1; then
    local kind
    for kind in plain empty full; do
      sed -n "s/^round $kind: \([0-9]*\) ms$/\1/p" "$log" | while read -r a; do
        add "startup_$kind" "$(python3 -c "print($a / 1000)")"
      done
    done
  fi
  row "start to a completely drawn window, empty workspace" startup_empty startup_plain within 1.6 s \
    "a plain Wine program with one message box; cold starts, alternating"
  # Every trip is read at start, so the larger start is held to the empty one.
  row "start with 10,000 trips against the empty start" startup_full startup_empty within 1.25 s "the empty start"
}

# ---- the Trip Information page drawn by the HTML engine ----
bench_page() {
  display
  local log="$work/logs/page.log" r kind
  for ((r = 0; r < rounds; ++r)); do
    for kind in html text; do
      ZV_WEB_BACKEND=$kind "$wine" "$build/pages/tests/pages_infopage_bench.exe" 5 2>&1 | tr -d '\r' >>"$log"
    done
  done
  for kind in html text; do
    sed -n "s/^round $kind: \([0-9.]*\) ms$/\1/p" "$log" | while read -r a; do
      add "page_$kind" "$(python3 -c "print($a / 1000)")"
    done
  done
  row "Trip Information page of a 180-point trip, Navigate to painted, HTML engine" page_html page_text \
    within 3 s "the plain-text view, alternating processes; 5 loads each after a warm-up"
}

# ---- every other benchmark: run once, output kept ----
bench_others() {
  display
  local exe name status t0 t1
  while read -r exe; do
    name="$(basename "$exe" .exe)"
    case "$name" in
    WebAPI_bench | HtmlEdit_map_bench)
      # They upload to the local stand-in web service, which the tests start.
      printf '%s\t%s\t%s\n' "$name" "not run: needs the local stand-in web service" "-" >>"$work/others.tsv"
      continue
      ;;
    esac
    t0=$(now)
    status=0
    (cd "$work" && timeout "${ZV_BENCH_TIMEOUT:-900}" "$wine" "$exe" </dev/null >"$work/logs/$name.log" 2>&1) ||
      status=$?
    t1=$(now)
    printf '%s\t%s\t%s\n' "$name" "$status" "$(python3 -c "print(round($t1 - $t0, 1))")" >>"$work/others.tsv"
  done < <(for t in "${others[@]}"; do
    find "$build" -path "$out" -prune -o -path '*/prefix' -prune -o -name "$t.exe" -print | head -n 1
  done)
}

: >"$work/others.tsv"
for part in $parts; do
  echo "running: $part ..."
  "bench_$part"
done
"$server" -k 2>/dev/null || true

python3 - "$rows" "$work/values" "$work/others.tsv" "$rounds" <<'EOF'
import os, statistics, sys
rows, values, others, rounds = sys.argv[1:5]
def figures(key):
    path = os.path.join(values, key)
    if not os.path.exists(path):
        return []
    return [float(v) for v in open(path).read().split() if v]
def show(v, unit):
    if not v:
        return "no figure"
    m = statistics.median(v)
    return f"{m:.3f} {unit} ({min(v):.3f}-{max(v):.3f}, n={len(v)})"
lines = [("row", "program", "anchor", "ratio", "goal", "met")]
for line in open(rows):
    label, ours, anchor, kind, goal, unit, note = line.rstrip("\n").split("\t")
    o, a, g = figures(ours), figures(anchor), float(goal)
    ratio, met = "-", "no figure"
    if o and a:
        mo, ma = statistics.median(o), statistics.median(a)
        if kind == "faster":
            ratio = f"{ma / mo:.2f}x faster"
            met = "met" if ma / mo >= g else "NOT met"
            goal_text = "faster" if g == 1 else f"at least {goal}x faster"
        elif kind == "within":
            ratio = f"{mo / ma:.2f}x the anchor"
            met = "met" if mo / ma <= g else "NOT met"
            goal_text = f"within {goal}x"
        else:
            ratio = f"the anchor takes {ma / mo:.1f}x as long"
            met = "met" if mo <= g else "NOT met"
            goal_text = f"under {goal} {unit}"
    else:
        goal_text = {"faster": f"at least {goal}x faster", "within": f"within {goal}x"}.get(kind, f"under {goal} {unit}")
    lines.append((label, show(o, unit), show(a, unit) + "; " + note, ratio, goal_text, met))
for line in open(others):
    name, status, seconds = line.rstrip("\n").split("\t")
    if status == "0":
        lines.append((name + " (its own figures: bench/run/logs/" + name + ".log)", seconds + " s, run once", "-", "-",
                      "no goal", "ran"))
    elif status.isdigit():
        lines.append((name, seconds + " s, run once", "-", "-", "no goal", "FAILED (exit " + status + ")"))
    else:
        lines.append((name, status, "-", "-", "no goal", "-"))
print()
print(f"medians of {rounds} alternating rounds unless a row says otherwise (min-max, n rounds)")
print("| " + " | ".join(lines[0]) + " |")
print("|---|---|---|---|---|---|")
for l in lines[1:]:
    print("| " + " | ".join(l) + " |")
EOF
