#!/usr/bin/env python3
"""Reads back the files the project command tests exported: the GPX schema
(xmllint) and GPSBabel for GPX, KML, NMEA, CSV and the KMZ's track document.
Usage: check_prj_exports.py DIR SCHEMA"""
import json
import os
import sys
import xml.etree.ElementTree as ET
import zipfile
from datetime import datetime

# The export tests' read-back helpers.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "export", "tests"))
from readback import check, finish, run, same_points  # noqa: E402

DIR, SCHEMA = sys.argv[1], sys.argv[2]


def babel(fmt, path, flags=("-w", "-t", "-r")):
    """Tracks of the file as lists of (lat, lon, ele or None, unix ms or None)."""
    r = run(["gpsbabel", *flags, "-i", fmt, "-f", path, "-o", "gpx,gpxver=1.0", "-F", "-"])
    check(r.returncode == 0, f"gpsbabel reads {os.path.basename(path)}: {r.stderr.strip()}")
    ns = {"g": "http://www.topografix.com/GPX/1/0"}
    root = ET.fromstring(r.stdout) if r.returncode == 0 else ET.Element("gpx")
    tracks = []
    for trk in root.findall("g:trk", ns):
        pts = []
        for p in trk.findall("g:trkseg/g:trkpt", ns):
            t, e = p.find("g:time", ns), p.find("g:ele", ns)
            ms = None
            if t is not None:
                ms = round(datetime.fromisoformat(t.text.replace("Z", "+00:00")).timestamp() * 1000)
            pts.append((float(p.get("lat")), float(p.get("lon")),
                        float(e.text) if e is not None else None, ms))
        tracks.append(pts)
    return tracks


expected = json.load(open(os.path.join(DIR, "expected.json"), encoding="utf-8"))
want = [[tuple(p) for p in t["points"]] for t in expected["tracks"]]
every = sum(want, [])


def per_track(name, tracks, deg, ms_tol, with_time=True):
    check(len(tracks) == len(want), f"{name}: {len(tracks)} tracks, expected {len(want)}")
    for i, (g, w) in enumerate(zip(tracks, want)):
        same_points(f"{name} track {i}", g, w, deg, ms_tol, with_time)


gpx = os.path.join(DIR, "check.gpx")
r = run(["xmllint", "--noout", "--nonet", "--schema", SCHEMA, gpx])
check(r.returncode == 0, f"check.gpx validates against GPX 1.1: {r.stderr.strip()}")
per_track("check.gpx", babel("gpx", gpx), 1e-7, 0)
per_track("check.kml", babel("kml", os.path.join(DIR, "check.kml")), 1e-6, 0, with_time=False)
# NMEA and CSV carry one run of points.
same_points("check.nmea", sum(babel("nmea", os.path.join(DIR, "check.nmea"), ("-t",)), []), every, 2e-6, 10)
same_points("check.csv", sum(babel("unicsv", os.path.join(DIR, "check.csv"), ("-t",)), []), every, 1e-6, 999)

kmz = os.path.join(DIR, "check.kmz")
if os.path.exists(kmz):
    with zipfile.ZipFile(kmz) as z:
        check(z.testzip() is None, "check.kmz is a valid zip")
        check(z.namelist()[:1] == ["track.kml"], f"check.kmz entries {z.namelist()}")
        z.extract("track.kml", os.path.join(DIR, "kmz"))
    per_track("check.kmz", babel("kml", os.path.join(DIR, "kmz", "track.kml")), 1e-6, 0,
              with_time=False)
else:
    check(False, "check.kmz was written")

finish()
