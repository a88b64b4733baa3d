#!/usr/bin/env python3
"""Writes store/kivChinaOffsetTable.inc: the 368 reference points of the China
map offset, each {longitude, latitude, latitude offset, longitude offset}.

The known rows keep their places and values (0, 1, 3 and 327, and one
position listed twice). The other rows are spread evenly over
a coarse outline of mainland China and Hainan, and their offsets come from
the published transform of the mainland map datum, rounded to five decimals.
Run it again only to change the table: python3 tools/gen-china-offsets.py
"""
import math
import os

A = 6378245.0
EE = 0.00669342162296594323


def shift(x, y, a, b, c, d, e, f):
    s = math.sin
    p = math.pi
    r = (20 * s(6 * x * p) + 20 * s(2 * x * p)) * 2 / 3
    r += (20 * s(e * p) + 40 * s(e / 3 * p)) * 2 / 3
    r += (a * s(e / 12 * p) + b * s(e / 30 * p)) * 2 / 3
    return r + c + d * math.sqrt(abs(x)) + f


def offset(lon, lat):
    x, y = lon - 105.0, lat - 35.0
    dlat = shift(x, y, 160, 320, -100 + 2 * x + 3 * y + 0.2 * y * y + 0.1 * x * y, 0.2, y, 0)
    dlon = shift(x, y, 150, 300, 300 + x + 2 * y + 0.1 * x * x + 0.1 * x * y, 0.1, x, 0)
    rad = math.radians(lat)
    m = 1 - EE * math.sin(rad) ** 2
    dlat = dlat * 180 / ((A * (1 - EE)) / (m * math.sqrt(m)) * math.pi)
    dlon = dlon * 180 / (A / math.sqrt(m) * math.cos(rad) * math.pi)
    return round(dlat, 5), round(dlon, 5)


# Mainland outline, clockwise from the north-east (longitude, latitude).
MAINLAND = [
    (134.8, 48.3), (131.2, 44.9), (131.0, 42.9), (130.6, 42.4), (128.9, 42.0), (126.9, 41.7), (124.4, 40.0),
    (121.6, 39.0), (121.2, 40.8), (119.5, 39.8), (117.8, 39.0), (118.9, 37.6), (120.7, 37.8), (122.6, 37.4),
    (120.3, 36.0), (119.3, 34.8), (120.8, 32.5), (121.9, 30.9), (121.9, 29.8), (121.0, 28.0), (119.6, 26.0),
    (118.0, 24.4), (116.5, 22.9), (114.0, 22.3), (111.0, 21.4), (110.1, 20.3), (109.7, 21.5), (108.0, 21.6),
    (106.7, 22.9), (105.3, 23.3), (103.9, 22.5), (101.9, 21.2), (100.1, 21.6), (99.2, 22.2), (98.7, 24.1),
    (97.6, 23.9), (98.7, 25.9), (98.3, 27.6), (97.4, 28.3), (96.1, 29.4), (95.2, 29.1), (92.0, 27.9),
    (89.5, 28.0), (88.1, 27.9), (86.0, 27.9), (84.0, 28.6), (81.6, 30.2), (79.9, 30.9), (78.7, 32.5),
    (79.5, 33.2), (78.4, 34.5), (78.0, 35.5), (76.0, 36.5), (74.5, 37.2), (73.6, 39.5), (74.9, 40.5),
    (76.7, 41.0), (79.9, 42.0), (80.2, 42.9), (80.8, 45.2), (82.5, 45.4), (82.9, 46.9), (85.5, 47.1),
    (87.0, 49.1), (88.0, 48.5), (90.4, 47.6), (90.9, 45.9), (93.5, 44.9), (95.4, 44.3), (96.4, 42.7),
    (100.8, 42.6), (105.0, 41.6), (107.0, 42.0), (110.4, 42.7), (111.9, 43.7), (111.5, 44.4), (113.6, 44.7),
    (116.7, 46.4), (119.9, 46.7), (117.8, 47.6), (115.6, 47.9), (117.5, 49.6), (119.7, 50.2), (120.8, 52.6),
    (123.5, 53.5), (126.0, 52.8), (127.5, 50.2), (130.0, 48.9), (132.5, 47.7),
]
HAINAN = [(108.6, 19.2), (109.2, 20.1), (110.7, 20.1), (111.0, 19.6), (110.4, 18.6), (109.5, 18.2), (108.7, 18.5)]


def inside(poly, x, y):
    result = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


def main():
    count = 368
    changsha = (112.99369, 28.19602)
    fixed = {
        0: (120.59143, 23.96115, 0.0, 0.0),
        1: (116.39786, 39.90312, 0.00135, 0.00615),
        3: (121.4755, 31.23385, -0.00193, 0.00456),
        327: (108.72093, 34.33655, 0.0035, 0.01296),
        2: changsha + offset(*changsha),
        200: changsha + offset(*changsha),
    }
    # The outermost reference points: far west, east, south and north.
    edges = [(80.09418, 32.50301), (131.15046, 46.64612), (109.51209, 18.25401), (122.1045, 50.41868)]
    for i, p in zip((4, 5, 6, 7), edges):
        fixed[i] = p + offset(*p)

    step = 0.2
    candidates = []
    for i in range(int((136 - 73) / step) + 1):
        for j in range(int((54 - 18) / step) + 1):
            x, y = 73 + i * step, 18 + j * step
            # Within the outermost reference points only.
            if not (edges[0][0] <= x <= edges[1][0] and edges[2][1] <= y <= edges[3][1]):
                continue
            if inside(MAINLAND, x, y) or inside(HAINAN, x, y):
                candidates.append((x, y))

    # Farthest-point sampling: each new row goes where coverage is thinnest.
    def dist(a, b):
        return max(abs(a[0] - b[0]), abs(a[1] - b[1]))

    near = [min(dist(c, r[:2]) for r in fixed.values()) for c in candidates]
    chosen = []
    while len(chosen) + len(fixed) < count:
        k = max(range(len(candidates)), key=lambda i: (near[i], -i))
        p = (round(candidates[k][0], 5), round(candidates[k][1], 5))
        chosen.append(p)
        near = [min(n, dist(c, p)) for n, c in zip(near, candidates)]
    rows = []
    free = iter(chosen)
    for i in range(count):
        rows.append(fixed[i] if i in fixed else (lambda p: p + offset(*p))(next(free)))

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "store", "kivChinaOffsetTable.inc"), "w") as out:
        out.write("// Generated by tools/gen-china-offsets.py: longitude, latitude, latitude\n")
        out.write("// offset and longitude offset of each reference point, in degrees.\n")
        for r in rows:
            out.write("{%s, %s, %s, %s},\n" % tuple(repr(float(v)) for v in r))
    print("rows", len(rows), "largest gap", round(max(near), 2))


main()
