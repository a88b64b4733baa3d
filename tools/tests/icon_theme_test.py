#!/usr/bin/env python3
"""The PNG reader of tools/icon_theme.py on small images made here: every row
filter and every colour type the icon set uses read back pixel for pixel,
and what it cannot read is refused."""
import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import icon_theme  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def paeth(a, b, c):
    # As the PNG standard writes it; ties go to a, then b.
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def predict(kind, left, up, corner):
    # A kind past 4 is stored unfiltered: the reader must refuse it.
    return [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind] if kind < 5 else 0


def png(w, h, ctype, depth, rows, filters, extra=b"", interlace=0):
    """rows: bytes per row as stored before filtering; filters: the filter of each row."""
    bpp = max(1, {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype] * depth // 8)
    data, prev = bytearray(), bytes(len(rows[0]))
    for row, kind in zip(rows, filters):
        out = bytearray([kind])
        for i, v in enumerate(row):
            left = row[i - bpp] if i >= bpp else 0
            corner = prev[i - bpp] if i >= bpp else 0
            out.append((v - predict(kind, left, prev[i], corner)) & 255)
        data += out
        prev = row
    head = struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace)
    return (icon_theme.PNG_SIGNATURE + chunk(b"IHDR", head) + extra + chunk(b"IDAT", zlib.compress(bytes(data)))
            + chunk(b"IEND", b""))


class ReadPng(unittest.TestCase):
    def test_every_row_filter_gives_back_the_pixels(self):
        pixels = [[(10 * x + y, 200 - 7 * x * y % 256, (x * 37 + y * 11) % 256, (x * 60 + y) % 256)
                   for x in range(4)] for y in range(5)]
        rows = [bytes(v for p in r for v in p) for r in pixels]
        _, _, got = icon_theme.read_png(png(4, 5, 6, 8, rows, [0, 1, 2, 3, 4]))
        self.assertEqual(pixels, got)
        # Left 10, up 40, corner 20: Paeth's tie between up and corner goes to up.
        _, _, got = icon_theme.read_png(png(2, 2, 0, 8, [bytes([20, 40]), bytes([10, 77])], [0, 4]))
        self.assertEqual([[(v, v, v, 255) for v in r] for r in ([20, 40], [10, 77])], got)

    def test_palette_rgb_and_grey_images_read_as_rgba(self):
        cases = [
            # colour type, depth, stored rows, extra chunks, expected pixels
            (3, 8, [bytes([0, 1, 2])],
             chunk(b"PLTE", bytes([1, 2, 3, 4, 5, 6, 7, 8, 9])) + chunk(b"tRNS", bytes([0, 128])),
             [[(1, 2, 3, 0), (4, 5, 6, 128), (7, 8, 9, 255)]]),
            (3, 2, [bytes([0b00011011])], chunk(b"PLTE", bytes(range(12))),
             [[(0, 1, 2, 255), (3, 4, 5, 255), (6, 7, 8, 255), (9, 10, 11, 255)]]),
            (2, 8, [bytes([1, 2, 3, 4, 5, 6])], b"", [[(1, 2, 3, 255), (4, 5, 6, 255)]]),
            (4, 8, [bytes([9, 99, 8, 88])], b"", [[(9, 9, 9, 99), (8, 8, 8, 88)]]),
            (0, 1, [bytes([0b10000000])], b"", [[(255, 255, 255, 255)] + [(0, 0, 0, 255)] * 2]),
        ]
        for ctype, depth, rows, extra, want in cases:
            w = len(want[0])
            _, _, got = icon_theme.read_png(png(w, 1, ctype, depth, rows, [1], extra))
            self.assertEqual(want, got, (ctype, depth))

    def test_what_it_cannot_read_is_refused(self):
        rows = [bytes(8)]
        for data in (b"GIF89a" + bytes(40), png(2, 1, 6, 8, rows, [0], interlace=1),
                     png(1, 1, 6, 16, rows, [0]), png(2, 1, 6, 8, rows, [5])):
            with self.assertRaises(icon_theme.IconError):
                icon_theme.read_png(data)


if __name__ == "__main__":
    unittest.main()
