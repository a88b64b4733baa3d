#!/usr/bin/env python3
"""Reads the files the export tests wrote with the reference tools: the GPX
schema (xmllint), GPSBabel and Node. Usage: check_exports.py DIR SCHEMA"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET
import zipfile
from datetime import datetime, timezone
from html.parser import HTMLParser
from urllib.parse import urldefrag, urljoin

from readback import check, finish, run, same_points

DIR, SCHEMA = sys.argv[1], sys.argv[2]


def babel(fmt, path, flags=("-w", "-t", "-r")):
    r = run(["gpsbabel", *flags, "-i", fmt, "-f", path, "-o", "gpx,gpxver=1.0", "-F", "-"])
    check(r.returncode == 0, f"gpsbabel reads {os.path.basename(path)}: {r.stderr.strip()}")
    ns = {"g": "http://www.topografix.com/GPX/1/0"}
    root = ET.fromstring(r.stdout) if r.returncode == 0 else ET.Element("gpx")

    def pts(parent, tag):
        out = []
        for p in parent.findall(tag, ns):
            t = p.find("g:time", ns)
            e = p.find("g:ele", ns)
            ms = None
            if t is not None:
                text = t.text.replace("Z", "+00:00")
                ms = round(datetime.fromisoformat(text).timestamp() * 1000)
            out.append((float(p.get("lat")), float(p.get("lon")),
                        float(e.text) if e is not None else None, ms))
        return out

    tracks = [sum((pts(s, "g:trkpt") for s in trk.findall("g:trkseg", ns)), [])
              for trk in root.findall("g:trk", ns)]
    routes = [pts(r, "g:rtept") for r in root.findall("g:rte", ns)]
    return tracks, routes, pts(root, "g:wpt")


expected = json.load(open(os.path.join(DIR, "expected.json"), encoding="utf-8"))
want_tracks = [[tuple(p) for p in t["points"]] for t in expected["tracks"]]
all_points = sum(want_tracks, [])

# GPX: schema, then the points back through GPSBabel.
for name in ("check.gpx", "check_route.gpx", "check_desc.gpx", "check_antimeridian.gpx"):
    r = run(["xmllint", "--noout", "--nonet", "--schema", SCHEMA, os.path.join(DIR, name)])
    check(r.returncode == 0, f"{name} validates against GPX 1.1: {r.stderr.strip()}")
# The extension type must stand in a namespace of its own: in the GPX
# namespace the schema refuses it (extensions take only other namespaces).
gpx = open(os.path.join(DIR, "check.gpx"), encoding="utf-8-sig").read()
check("<extType xmlns=" in gpx, "check.gpx carries an extension type")
bare = os.path.join(DIR, "check_bare_ext.gpx")
with open(bare, "w", encoding="utf-8") as f:
    f.write(re.sub(r'<extType xmlns="[^"]*">', "<extType>", gpx))
r = run(["xmllint", "--noout", "--nonet", "--schema", SCHEMA, bare])
check(r.returncode != 0, "an extension type without its namespace is refused by the GPX schema")
tracks, routes, wpts = babel("gpx", os.path.join(DIR, "check.gpx"))
check(len(tracks) == len(want_tracks), f"check.gpx: {len(tracks)} tracks")
for i, (g, w) in enumerate(zip(tracks, want_tracks)):
    same_points(f"check.gpx track {i}", g, w, 1e-9, 0)
check(len(wpts) == expected["waypoints"], f"check.gpx: {len(wpts)} waypoints")
_, routes, _ = babel("gpx", os.path.join(DIR, "check_route.gpx"))
check(len(routes) == len(want_tracks), f"check_route.gpx: {len(routes)} routes")
for i, (g, w) in enumerate(zip(routes, want_tracks)):
    same_points(f"check_route.gpx route {i}", g, w, 1e-9, 0)

# KML: tracks without times; the timed points come back as waypoints.
tracks, _, wpts = babel("kml", os.path.join(DIR, "check.kml"))
check(len(tracks) == len(want_tracks), f"check.kml: {len(tracks)} tracks")
for i, (g, w) in enumerate(zip(tracks, want_tracks)):
    same_points(f"check.kml track {i}", g, w, 1e-6, 0, with_time=False)
tracks, _, wpts = babel("kml", os.path.join(DIR, "check_points.kml"))
# Every style URL reaches a Style of the same document by the rules of URL
# references: a bare "wpIcon" would name a file beside the document.
kml_path = os.path.join(DIR, "check_points.kml")
kml = ET.parse(kml_path).getroot()
kns = {"k": kml.tag[1:].split("}")[0]}
styles = {s.get("id") for s in kml.iter(f"{{{kns['k']}}}Style")}
base = "file:///" + kml_path.replace(os.sep, "/").lstrip("/")
urls = [u.text for u in kml.iter(f"{{{kns['k']}}}styleUrl")]
check("#wpIcon" in urls and "#taIcon" in urls, f"check_points.kml style URLs {sorted(set(urls))}")
for u in set(urls):
    target, fragment = urldefrag(urljoin(base, u))
    check(target == base and fragment in styles, f"style URL {u!r} reaches a Style of check_points.kml")
check(len(tracks) == len(want_tracks), f"check_points.kml: {len(tracks)} tracks")
timed = [p for p in wpts if p[3] is not None]
same_points("check_points.kml timed points", timed, all_points, 1e-6, 999)

# NMEA and CSV carry one run of points; GPSBabel makes one track of it.
# Each fix opens with its GGA: with RMC first, GPSBabel gives every point
# the position and altitude of the fix before it.
tracks, _, _ = babel("nmea", os.path.join(DIR, "check.nmea"), ("-t",))
same_points("check.nmea", sum(tracks, []), all_points, 2e-6, 10)
tracks, _, _ = babel("unicsv", os.path.join(DIR, "check.csv"), ("-t",))
# The time columns hold whole seconds (milliseconds stand in a column of their own).
same_points("check.csv", sum(tracks, []), all_points, 1e-6, 999)

# KMZ: a zip whose track.kml GPSBabel reads.
kmz = os.path.join(DIR, "check.kmz")
if os.path.exists(kmz):
    with zipfile.ZipFile(kmz) as z:
        check(z.testzip() is None, "check.kmz is a valid zip")
        names = z.namelist()
        check(names[:2] == ["track.kml", "photo/"], f"check.kmz entries {names}")
        check(any(n.startswith("icon/") for n in names), "check.kmz has icon entries")
        z.extract("track.kml", os.path.join(DIR, "kmz"))
    tracks, _, wpts = babel("kml", os.path.join(DIR, "kmz", "track.kml"))
    check(len(tracks) == len(want_tracks), f"kmz track.kml: {len(tracks)} tracks")
    for i, (g, w) in enumerate(zip(tracks, want_tracks)):
        same_points(f"kmz track {i}", g, w, 1e-6, 0, with_time=False)
else:
    check(False, "check.kmz was written")

# HTML page: parses as HTML, and its data script yields what was exported.
page = os.path.join(DIR, "check.htm")
r = run(["xmllint", "--html", "--noout", "--nonet", page])
check(r.returncode == 0 and not r.stderr.strip(), f"check.htm parses as HTML: {r.stderr.strip()}")


class Scripts(HTMLParser):
    def __init__(self):
        super().__init__()
        self.inside, self.blocks, self.sources = False, [], []

    def handle_starttag(self, tag, attrs):
        link = dict(attrs).get("src") or (dict(attrs).get("href") if tag == "link" else None)
        if link:
            self.sources.append(link)
        if tag == "script" and not dict(attrs).get("src"):
            self.inside = True
            self.blocks.append("")

    def handle_endtag(self, tag):
        if tag == "script":
            self.inside = False

    def handle_data(self, data):
        if self.inside:
            self.blocks[-1] += data


parser = Scripts()
parser.feed(open(page, encoding="utf-8-sig").read())
check("Tom&amp.files/x.js" in parser.sources, f"check.htm script paths read back {parser.sources}")

# The older page's product folder and script address, read back as HTML.
older = Scripts()
older.feed(open(os.path.join(DIR, "check_older.htm"), encoding="utf-16").read())
check(len(older.sources) == 7 and all(s.startswith("C:\\R&amp.D\\") for s in older.sources if "maps?" not in s),
      f"check_older.htm paths read back {older.sources}")
data = [b for b in parser.blocks if "gvoaMarkers" in b]
check(len(data) == 1, "check.htm has one data script")
js = (data[0] if data else "") + "\nconsole.log(JSON.stringify({m: gvoaMarkers.filter(Boolean), " \
     "l: gvoaLines.filter(Boolean), t: gvoInitOption.title}));"
r = run(["node", "-e", js])
check(r.returncode == 0, f"the data script runs in Node: {r.stderr.strip()[:300]}")
if r.returncode == 0:
    got = json.loads(r.stdout)
    want_m = expected["markers"]
    check([m["name"] for m in got["m"]] == [m["name"] for m in want_m],
          f"markers {[m['name'] for m in got['m']]}")
    check(all(abs(g["lat"] - w["lat"]) < 1e-6 and abs(g["lon"] - w["lon"]) < 1e-6
              for g, w in zip(got["m"], want_m)), "marker positions")
    check([l["name"] for l in got["l"]] == [t["name"] for t in expected["tracks"]],
          f"lines {[l['name'] for l in got['l']]}")
    for l, w in zip(got["l"], want_tracks):
        pts = [(p[0], p[1], None, None) for p in l["pathAry"]]
        same_points(f"line {l['name']} path", pts, w, 1e-6, 0, with_time=False, with_ele=False)
    check(got["t"] == expected["title"], f"page variable {got['t']!r}")

finish()
