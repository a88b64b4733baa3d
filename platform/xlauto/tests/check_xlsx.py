#!/usr/bin/python3
"""Reads the workbooks that the Wine-side tests wrote through the test
spreadsheet server with an independent reader (openpyxl) and compares every
cell with what the tests sent.

    check_xlsx.py --wine WINE --dir DIR [--dll DLL] --run EXE FILTER [--run EXE FILTER ...]

Each EXE is run under WINE with --gtest_filter=FILTER and ZV_XLSX_CHECK_DIR
pointing at DIR; every test there leaves NAME.xlsx and NAME.expect.json.
"""
import argparse
import glob
import json
import math
import os
import re
import shutil
import subprocess
import sys

try:
    import openpyxl
    from openpyxl.utils import get_column_letter
except ImportError:
    print("check_xlsx: python3-openpyxl is missing (tools/setup.sh installs it)")
    sys.exit(1)

NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def typed(text):
    """What a spreadsheet makes of a typed-in text: (kind, value)."""
    if len(text) > 1 and text.startswith("="):
        return "formula", text
    stripped = text.strip(" ")
    if NUMBER.match(stripped):
        return "number", float(stripped)
    if stripped.upper() in ("TRUE", "FALSE"):
        return "bool", stripped.upper() == "TRUE"
    return "text", text


def check_workbook(xlsx, expect):
    problems = []
    wb = openpyxl.load_workbook(xlsx)
    names = [s["name"] for s in expect["sheets"]]
    if wb.sheetnames != names:
        problems.append("sheets %r, expected %r" % (wb.sheetnames, names))
        return problems
    for sheet in expect["sheets"]:
        ws = wb[sheet["name"]]
        wanted = {}
        for row, column, text in sheet["cells"]:
            if text == "":
                wanted.pop((row, column), None)
            else:
                wanted[(row, column)] = typed(text)
        # Only the cells the file holds (the sheet may reach XFD1048576).
        present = {k: c.value for k, c in ws._cells.items() if c.value is not None}
        for key, (kind, value) in wanted.items():
            where = "%s!%s%d" % (sheet["name"], get_column_letter(key[1]), key[0])
            got = present.get(key)
            if kind == "number":
                ok = isinstance(got, (int, float)) and not isinstance(got, bool) and \
                    math.isclose(got, value, rel_tol=1e-15, abs_tol=0)
            elif kind == "bool":
                ok = got is value
            else:
                ok = got == value and isinstance(got, str)
            if not ok:
                problems.append("%s holds %r, expected %s %r" % (where, got, kind, value))
        for key in present:
            if key not in wanted:
                problems.append("%s!%s%d holds unexpected %r" % (
                    sheet["name"], get_column_letter(key[1]), key[0], present[key]))
        if sheet.get("fitted"):
            for column in sorted({k[1] for k in wanted}):
                letter = get_column_letter(column)
                dim = ws.column_dimensions.get(letter)
                if dim is None or not dim.width or dim.width <= 0:
                    problems.append("%s column %s was not fitted" % (sheet["name"], letter))
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wine", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--dll")
    ap.add_argument("--run", nargs=2, action="append", metavar=("EXE", "FILTER"), default=[])
    args = ap.parse_args()

    shutil.rmtree(args.dir, ignore_errors=True)
    os.makedirs(args.dir)
    env = dict(os.environ)
    env["ZV_XLSX_CHECK_DIR"] = windows_path(args.dir)
    if args.dll:
        env["ZV_XLAUTO_DLL"] = windows_path(args.dll)
    for exe, flt in args.run:
        print("running %s --gtest_filter=%s" % (os.path.basename(exe), flt), flush=True)
        r = subprocess.run([args.wine, exe, "--gtest_filter=" + flt], env=env,
                           stdin=subprocess.DEVNULL, timeout=600)
        if r.returncode != 0:
            print("check_xlsx: %s failed (exit %d)" % (exe, r.returncode))
            return 1

    passed = failed = 0
    for expect_path in sorted(glob.glob(os.path.join(args.dir, "*.expect.json"))):
        name = os.path.basename(expect_path)[: -len(".expect.json")]
        with open(expect_path, encoding="utf-8") as f:
            expect = json.load(f)
        try:
            problems = check_workbook(os.path.join(args.dir, name + ".xlsx"), expect)
        except Exception as e:  # an unreadable workbook is a failure, not a crash
            problems = ["cannot be read: %s" % e]
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for p in problems:
                print("    " + p)
        else:
            passed += 1
            print("ok   %s" % name)
    if passed + failed == 0:
        print("check_xlsx: no workbook was written")
        failed = 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
