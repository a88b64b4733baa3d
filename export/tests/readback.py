"""What the scripts that read exported files back with the reference tools
share: the tally of checks, running a tool, and comparing points (lat, lon,
elevation or None, unix ms or None) within tolerances."""
import subprocess
import sys

failures = []
_tally = {"checks": 0}


def check(cond, what):
    _tally["checks"] += 1
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def same_points(name, got, want, deg, ms_tol, with_time=True, with_ele=True):
    check(len(got) == len(want), f"{name}: {len(got)} points, expected {len(want)}")
    for i, (g, w) in enumerate(zip(got, want)):
        ok = abs(g[0] - w[0]) <= deg and abs(g[1] - w[1]) <= deg
        if with_ele and g[2] is not None:
            ok = ok and abs(g[2] - w[2]) <= 0.01
        if with_time:
            ok = ok and g[3] is not None and abs(g[3] - w[3]) <= ms_tol
        if not ok:
            check(False, f"{name}: point {i} is {g}, expected {w}")
            return
    check(True, name)


def finish():
    print(f"{_tally['checks'] - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)
