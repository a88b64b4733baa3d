#!/usr/bin/env python3
"""Reads the photo tags the program wrote with an independent EXIF reader."""
import os
import shutil
import subprocess
import sys
import zipfile

folder = sys.argv[1]
exiv2 = shutil.which("exiv2")
failures = []

photo = os.path.join(folder, "photo_tags.jpg")
if not os.path.exists(photo):
    failures.append("photo_tags.jpg missing")
elif not exiv2:
    print("exiv2 not installed: tag check skipped")
else:
    out = subprocess.run([exiv2, "-Pkv", photo], capture_output=True, text=True).stdout
    tags = dict(line.split(None, 1) for line in out.splitlines() if " " in line)
    want = {
        "Exif.Photo.DateTimeOriginal": "2014:02:03 13:30:00",
        "Exif.GPSInfo.GPSLatitudeRef": "N",
        "Exif.GPSInfo.GPSLatitude": "48/1 51/1 30/1",
        "Exif.GPSInfo.GPSLongitudeRef": "W",
        "Exif.GPSInfo.GPSLongitude": "2/1 17/1 40/1",
        "Exif.GPSInfo.GPSAltitude": "35/1",
        "Exif.GPSInfo.GPSVersionID": "0 0 2 2",
        "Exif.Image.Make": "Maker",
    }
    for key, value in want.items():
        if tags.get(key, "").strip() != value:
            failures.append("%s: %r, expected %r" % (key, tags.get(key), value))

# Below sea level: the reference is EXIF's BYTE, so the altitude reads negative.
below = os.path.join(folder, "photo_below.jpg")
if not os.path.exists(below):
    failures.append("photo_below.jpg missing")
elif exiv2:
    out = subprocess.run([exiv2, "-Pkyvt", below], capture_output=True, text=True).stdout
    tags = {}
    for line in out.splitlines():
        parts = line.split(None, 3)
        if len(parts) == 4:
            tags[parts[0]] = parts[1:]
    ref = tags.get("Exif.GPSInfo.GPSAltitudeRef", [None, None, ""])
    if ref[:2] != ["Byte", "1"] or ref[2] != "Below sea level":
        failures.append("GPSAltitudeRef: %r, expected a Byte 1 (below sea level)" % (ref,))
    num, _, den = tags.get("Exif.GPSInfo.GPSAltitude", ["", "0/1"])[1].partition("/")
    altitude = -float(num) / float(den or 1) if ref[1] == "1" else float(num) / float(den or 1)
    if altitude != -28:
        failures.append("altitude reads %r, expected -28" % altitude)

kmz = os.path.join(folder, "photos.kmz")
if not os.path.exists(kmz):
    failures.append("photos.kmz missing")
else:
    with zipfile.ZipFile(kmz) as z:
        names = z.namelist()
        kml = z.read("track.kml").decode("utf-8")
        photos = [n for n in names if n.startswith("photo/") and n.endswith(".jpg")]
        if len(photos) != 3:
            failures.append("photos in archive: %r" % names)
        for name in photos:
            if name not in kml:
                failures.append("track.kml does not reference " + name)
            if z.read(name)[:2] != b"\xff\xd8":
                failures.append(name + " is not a JPEG")

for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
