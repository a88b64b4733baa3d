"""Pictograms read from an installed freedesktop icon theme (Tango by default).

The program's tool-bar buttons, page icons and its own icon are named in
app/res/icons.tbl; tools/gen-resources.py --app-out turns them into the
bitmap and icon resources. Nothing of the theme is kept in the repository:
each build reads the installed package. A size the theme ships as PNG is
read as it is (its small sizes are drawn by hand, pixel by pixel); other
sizes are rendered from the theme's SVG by rsvg-convert (librsvg2-bin).
Python 3 standard library only.
"""
import glob
import os
import struct
import subprocess
import zlib

THEME = '/usr/share/icons/Tango'
PNG_SIGNATURE = b'\x89PNG\r\n\x1a\n'


class IconError(Exception):
    pass


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, h, stride, bpp):
    rows, prev = [], bytearray(stride)
    for y in range(h):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up, corner = prev[i], (prev[i - bpp] if i >= bpp else 0)
            add = {0: 0, 1: left, 2: up, 3: (left + up) // 2, 4: _paeth(left, up, corner)}.get(kind)
            if add is None:
                raise IconError('PNG row filter %d is unknown' % kind)
            line[i] = (line[i] + add) & 255
        rows.append(line)
        prev = line
    return rows


def _samples(line, w, channels, depth):
    if depth == 8:
        return list(line[:w * channels])
    per_byte = 8 // depth
    mask = (1 << depth) - 1
    return [(line[i // per_byte] >> (8 - depth * (i % per_byte + 1))) & mask for i in range(w)]


def read_png(data):
    """(width, height, rows of (r, g, b, a)) of a non-interlaced PNG of depth 8 (or a palette / grey of 1-8)."""
    if data[:8] != PNG_SIGNATURE:
        raise IconError('not a PNG file')
    pos, idat, palette, trns, head = 8, bytearray(), None, b'', None
    while pos + 8 <= len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            head = struct.unpack('>IIBBBBB', body)
        elif kind == b'PLTE':
            palette = [tuple(body[i:i + 3]) for i in range(0, n, 3)]
        elif kind == b'tRNS':
            trns = body
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    if head is None:
        raise IconError('PNG without a header')
    w, h, depth, ctype, _, _, interlace = head
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(ctype)
    if channels is None or interlace or (depth != 8 and ctype not in (0, 3)) or (ctype == 3 and not palette):
        raise IconError('PNG colour type %d, depth %d, interlace %d is not read' % (ctype, depth, interlace))
    stride = (w * channels * depth + 7) // 8
    rows = _unfilter(zlib.decompress(bytes(idat)), h, stride, max(1, channels * depth // 8))
    out = []
    for line in rows:
        s = _samples(line, w, channels, depth)
        if ctype == 6:
            out.append([tuple(s[i:i + 4]) for i in range(0, 4 * w, 4)])
        elif ctype == 2:
            out.append([tuple(s[i:i + 3]) + (255,) for i in range(0, 3 * w, 3)])
        elif ctype == 4:
            out.append([(s[i], s[i], s[i], s[i + 1]) for i in range(0, 2 * w, 2)])
        elif ctype == 3:
            out.append([palette[v] + (trns[v] if v < len(trns) else 255,) for v in s])
        else:
            scale = 255 // ((1 << depth) - 1)
            out.append([(v * scale,) * 3 + (255,) for v in s])
    return w, h, out


def _find(pattern):
    found = sorted(glob.glob(os.path.join(THEME, pattern)))
    return found[0] if found else None


def image(name, size):
    """size x size rows of (r, g, b, a), alpha not premultiplied, of the theme's icon `name`."""
    png = _find('%dx%d/*/%s.png' % (size, size, name))
    if png is not None:
        data = open(png, 'rb').read()
    else:
        svg = _find('scalable/*/%s.svg' % name)
        if svg is None:
            raise IconError('icon "%s" is not in %s: install tango-icon-theme (tools/setup.sh)' % (name, THEME))
        try:
            data = subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), svg],
                                  check=True, capture_output=True).stdout
        except (OSError, subprocess.CalledProcessError) as e:
            raise IconError('rsvg-convert (librsvg2-bin, tools/setup.sh) could not render %s: %s' % (svg, e))
    w, h, rows = read_png(data)
    if (w, h) != (size, size):
        raise IconError('icon "%s" is %d x %d, not %d x %d' % (name, w, h, size, size))
    return rows
