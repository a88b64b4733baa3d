#!/usr/bin/python3
"""Reads the report CSV that the Wine-side test wrote with Python's csv
module and compares every field with the values the test expects.

    check_report_csv.py --wine WINE --dir DIR --run EXE FILTER
"""
import argparse
import csv
import json
import os
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--run", nargs=2, required=True, metavar=("EXE", "FILTER"))
    args = ap.parse_args()
    shutil.rmtree(args.dir, ignore_errors=True)
    os.makedirs(args.dir)
    env = dict(os.environ)
    env["ZV_REPORT_CSV_DIR"] = "Z:" + os.path.abspath(args.dir).replace("/", "\\")
    exe, flt = args.run
    r = subprocess.run([args.wine, exe, "--gtest_filter=" + flt], env=env, stdin=subprocess.DEVNULL, timeout=600)
    if r.returncode != 0:
        print("check_report_csv: %s failed (exit %d)" % (exe, r.returncode))
        return 1
    with open(os.path.join(args.dir, "report.expect.json"), encoding="utf-8") as f:
        expect = json.load(f)
    # The file is in the ANSI code page with CR LF line ends.
    with open(os.path.join(args.dir, "report.csv"), encoding="cp1252", newline="") as f:
        rows = list(csv.reader(f, strict=True))
    want = expect["rows"] + [[], [expect["total"]]]
    if rows != want:
        print("check_report_csv: read %r\n  expected %r" % (rows, want))
        return 1
    print("ok   %d lines, %d fields each" % (len(rows), len(want[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
