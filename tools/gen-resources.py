#!/usr/bin/env python3
"""The project's resource generator: bitmaps and the toolkit's string table.

Tables (rows of columns separated by "|", "#" starts a comment line):

  toolkit/res/bitmaps.tbl
    id | width | height | bpp | frames | direction | margins | preparation | colours
      bpp          8, 24 or 32
      frames       number of state frames (1 = a single image)
      direction    v (frames stacked, frame height = height / frames) or h (side by side)
      margins      l,t,r,b nine-part margins of every frame, or -
      preparation  - or words joined by +: magenta (the corners are RGB(255,0,255),
                   made transparent at load), green (the corners are the key
                   colour RGB(0,255,0) of the docking markers), premultiplied (32 bits: colours are
                   stored multiplied by their alpha)
      colours      RRGGBB,RRGGBB for the production gradient (top, bottom), then
                   optionally a symbol drawn on every frame: close, maximize,
                   restore, minimize, check, radio, arrow-right, arrow-down, arrow-up

  toolkit/res/strings.tbl
    id | English | German | French | Spanish | Italian
      Every id needs all five texts, none empty; \n is a line break and
      \| a '|' inside a text.

  app/res/strings.tbl
    id | English | Chinese (Traditional) | Chinese (Simplified) | German | French
       | Italian | Japanese | Dutch | Swedish | Spanish | Korean
      The program's own table: every id needs all eleven texts, none empty.
      "\n" is a line feed; a text in double quotes keeps its outer spaces.

  app/res/menus.tbl
    menu | depth | command id, popup or sep | the eleven texts as above
      One MENU per language; a separator's texts are "-".

  toolkit/res/arrays.tbl
    kind | index | values
      shadow  index 1..6 | peak alpha,fall-off width: a 32 x 32 premultiplied
              black shadow template whose alpha falls from the peak to 0 over
              the fall-off width at every edge (rounded corners)
      icon    info | size: the tip's information icon, 32 bits
      icon    more | size, fewer | size: the navigation pane's menu icons,
              24 bits on magenta (an up and a down chevron)
      edge    left, top, right or bottom | 16: the grid's rectangle-edge icons,
              24 bits on magenta (a dotted square, that edge solid, an arrow)
      header  report | width,height,RRGGBB,RRGGBB: the report grid's header
              background, 24 bits, a vertical gradient from the first colour
              (top) to the second; exactly the file's bytes, no trailing byte

Outputs (--out DIR --art production|probe), in the build only:
  DIR/<id>.bmp  24- or 32-bit BMP files with a 40-byte BITMAPINFOHEADER
  DIR/help.cur  the class library's context-help cursor (32 x 32, monochrome,
                an arrow with a question mark, hot spot at the arrow's tip)
  DIR/<id>.cur  the grid's resize, header-select and drag-remove cursors, and
                the copy, move and no-drop cursors of a command drag
  DIR/toolkit_resources.rc  BITMAP lines, the CURSOR line, one STRINGTABLE per
                            language, and an include of the hand-written toolkit/res/dialogs.rc
  (--arrays FILE) a C++ header of byte arrays: each shadow template and icon a
  complete bitmap-file image (file header, 40-byte header, pixels, one
  trailing zero byte), loaded from memory

Production art: each frame a vertical gradient in its colours inside a rounded
one-pixel frame (32-bit corners transparent), darker per state, with its
symbol if any (the symbol images are transparent around the symbol). Probe
art: every frame and, with margins, every one of its nine parts a distinct
solid colour (alpha 255), so which frame and which part was drawn is a
one-pixel check; the probe colour of frame f (up to 12), part p (0..8, row by
row) is RGB(16 + 20 * f, 16 + 24 * p, 200). 8-bit images carry the colours
they use as their palette (the 7 x 6 x 6 cube when there are more than 256).

Pixel art (--pixel-art TABLE --out DIR): a text table of images drawn with
one character per pixel (its format is described at the top of the table,
e.g. app/res/art.txt) gives 24-bit strip bitmaps (DIR/<id>.bmp), 32-bit icons
(DIR/<id>.ico), monochrome cursors (DIR/<id>.cur), generated 32-bit skins
(DIR/<id>.bmp) and DIR/<table name>.rc with their BITMAP, ICON and CURSOR
lines.
(--app-out DIR) DIR/app_resources.rc: the program's STRINGTABLE and MENU
  blocks per language, its tool bar strip and icons (the pictograms named in
  app/res/icons.tbl, read from the installed icon theme by tools/icon_theme.py),
  and an include of the hand-written app/res/app.rc

--check only validates the tables. Python 3 standard library only (and
rsvg-convert for icon sizes the theme ships only as SVG).
"""
import argparse
import os
import struct
import sys

import icon_theme

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
BITMAPS = os.path.join(ROOT, 'toolkit', 'res', 'bitmaps.tbl')
STRINGS = os.path.join(ROOT, 'toolkit', 'res', 'strings.tbl')
ARRAYS = os.path.join(ROOT, 'toolkit', 'res', 'arrays.tbl')
DIALOGS = os.path.join(ROOT, 'toolkit', 'res', 'dialogs.rc')
TOOLKIT_ART = os.path.join(ROOT, 'toolkit', 'res', 'art.txt')
LANGUAGES = [('LANG_ENGLISH', 'SUBLANG_ENGLISH_US'), ('LANG_GERMAN', 'SUBLANG_GERMAN'),
             ('LANG_FRENCH', 'SUBLANG_FRENCH'), ('LANG_SPANISH', 'SUBLANG_SPANISH_MODERN'),
             ('LANG_ITALIAN', 'SUBLANG_ITALIAN')]


def fail(msg):
    sys.stderr.write('gen-resources: %s\n' % msg)
    sys.exit(1)


def rows(path, columns):
    out = []
    for n, line in enumerate(open(path, encoding='utf-8'), 1):
        line = line.rstrip('\n')
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        # "\|" is a '|' inside a text (file-dialog filters).
        cols = [c.strip().replace('\x00', '|') for c in line.replace('\\|', '\x00').split('|')]
        if len(cols) != columns:
            fail('%s:%d: %d columns expected, %d found' % (os.path.basename(path), n, columns, len(cols)))
        out.append((n, cols))
    return out


def read_bitmaps():
    result, seen = [], set()
    for n, c in rows(BITMAPS, 9):
        try:
            rid, w, h, bpp, frames = int(c[0]), int(c[1]), int(c[2]), int(c[3]), int(c[4])
        except ValueError:
            fail('bitmaps.tbl:%d: numbers expected' % n)
        if rid in seen:
            fail('bitmaps.tbl:%d: id %d twice' % (n, rid))
        seen.add(rid)
        if bpp not in (8, 24, 32) or w < 1 or h < 1 or frames < 1 or frames > 12:
            fail('bitmaps.tbl:%d: bad size, depth or frame count' % n)
        direction = c[5]
        if direction not in ('v', 'h'):
            fail('bitmaps.tbl:%d: direction is v or h' % n)
        along = h if direction == 'v' else w
        if along % frames:
            fail('bitmaps.tbl:%d: %d frames do not divide %d pixels' % (n, frames, along))
        margins = None
        if c[6] != '-':
            margins = [int(v) for v in c[6].split(',')]
            fw, fh = (w, h // frames) if direction == 'v' else (w // frames, h)
            if len(margins) != 4 or margins[0] + margins[2] > fw or margins[1] + margins[3] > fh:
                fail('bitmaps.tbl:%d: margins do not fit a %d x %d frame' % (n, fw, fh))
        prep = set() if c[7] == '-' else set(c[7].split('+'))
        if prep - {'magenta', 'green', 'premultiplied'}:
            fail('bitmaps.tbl:%d: unknown preparation %s' % (n, c[7]))
        if 'premultiplied' in prep and bpp != 32:
            fail('bitmaps.tbl:%d: only 32-bit images are premultiplied' % n)
        colours = c[8].split(',')
        symbol = colours.pop() if len(colours) == 3 else None
        if len(colours) != 2 or any(len(x) != 6 for x in colours):
            fail('bitmaps.tbl:%d: two RRGGBB colours expected' % n)
        if symbol is not None and symbol not in SYMBOLS:
            fail('bitmaps.tbl:%d: unknown symbol %s' % (n, symbol))
        result.append(dict(id=rid, w=w, h=h, bpp=bpp, frames=frames, dir=direction, margins=margins,
                           prep=prep, symbol=symbol,
                           colours=[tuple(int(x[i:i + 2], 16) for i in (0, 2, 4)) for x in colours]))
    return result


def unquote(text):
    # A text in double quotes keeps its leading and trailing blanks.
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return text[1:-1]
    return text


def read_string_table(path, columns, label, keep):
    # Rows of an id and a text per language; keep(text) is what is kept of a
    # text, which must not be empty inside its quotes.
    result, seen = [], set()
    for n, c in rows(path, columns):
        try:
            sid = int(c[0])
        except ValueError:
            fail('%s:%d: id expected' % (label, n))
        if sid in seen:
            fail('%s:%d: id %d twice' % (label, n, sid))
        seen.add(sid)
        for i, text in enumerate(c[1:]):
            if not unquote(text):
                fail('%s:%d: id %d has no text in language %d' % (label, n, sid, i + 1))
        result.append((sid, [keep(t) for t in c[1:]]))
    return result


def read_strings():
    return read_string_table(STRINGS, 6, 'strings.tbl', unquote)


def frame_rect(b, f):
    if b['dir'] == 'v':
        fh = b['h'] // b['frames']
        return 0, f * fh, b['w'], fh
    fw = b['w'] // b['frames']
    return f * fw, 0, fw, b['h']


def part_of(b, x, y, fw, fh):
    m = b['margins']
    if not m:
        return 4
    col = 0 if x < m[0] else (2 if x >= fw - m[2] else 1)
    row = 0 if y < m[1] else (2 if y >= fh - m[3] else 1)
    return row * 3 + col


def symbol_cell(name, x, y, w, h, frame):
    """True where the symbol covers cell x, y of a w x h frame."""
    cx, cy = w // 2, h // 2
    r = max(2, min(w, h) // 2 - 3)   # half the symbol's extent
    inside = abs(x - cx) <= r and abs(y - cy) <= r
    if name == 'close':
        return inside and (x - cx in (y - cy, cy - y) or x - cx - 1 in (y - cy, cy - y))
    if name == 'maximize':
        return inside and (abs(x - cx) == r or abs(y - cy) == r or y - cy == 1 - r)
    if name == 'restore':
        back = cx - r + 2 <= x <= cx + r and cy - r <= y <= cy + r - 2 and (
            x in (cx - r + 2, cx + r) or y in (cy - r, cy - r + 1, cy + r - 2))
        front = cx - r <= x <= cx + r - 2 and cy - r + 2 <= y <= cy + r and (
            x in (cx - r, cx + r - 2) or y in (cy - r + 2, cy - r + 3, cy + r))
        return back or front
    if name == 'minimize':
        return abs(x - cx) <= r and y in (cy + r - 1, cy + r)
    if name == 'check':   # column 1 (frames 4-7) checked, column 2 (8-11) indeterminate
        if frame // 4 == 1:
            return (2 <= x <= 5 and y == x + 3) or (5 <= x <= 10 and y == 13 - x) or (
                2 <= x <= 5 and y == x + 4) or (5 <= x <= 10 and y == 14 - x)
        return frame // 4 == 2 and 3 <= x <= w - 4 and 3 <= y <= h - 4
    if name == 'radio':   # column 1 (frames 4-7) selected
        return frame // 4 == 1 and (x - cx) ** 2 + (y - cy) ** 2 <= 5
    if name == 'arrow-right':
        return abs(y - cy) <= w - 1 - x
    if name == 'arrow-down':
        return abs(x - cx) <= (h - 1 - y)
    if name == 'arrow-up':
        return abs(x - cx) <= y
    return False


SYMBOLS = ('close', 'maximize', 'restore', 'minimize', 'check', 'radio', 'arrow-right', 'arrow-down', 'arrow-up')


def probe_colour(frame, part):
    return 16 + 20 * frame, 16 + 24 * part, 200


def ring_colour(frame):
    return 16 + 20 * frame, 232, 72


def key_of(b):
    """The key colour of a row's corners, or None."""
    if 'magenta' in b['prep']:
        return 255, 0, 255
    return (0, 255, 0) if 'green' in b['prep'] else None


def pixel(b, x, y, art):
    """(r, g, b, a) of pixel x, y (from the top), colours not premultiplied."""
    if art != 'production':
        # Test art keeps every transparent and key pixel of the production art,
        # so what a skin cuts away is cut away in the tests too.
        prod = production_pixel(b, x, y)
        if prod[3] == 0 or (key_of(b) is not None and prod[:3] == key_of(b)):
            return prod
    return production_pixel(b, x, y) if art == 'production' else test_pixel(b, x, y, art)


def frame_local(b, x, y):
    for f in range(b['frames']):
        fx, fy, fw, fh = frame_rect(b, f)
        if fx <= x < fx + fw and fy <= y < fy + fh:
            return f, x - fx, y - fy, fw, fh


def test_pixel(b, x, y, art):
    f, lx, ly, fw, fh = frame_local(b, x, y)
    part = part_of(b, lx, ly, fw, fh)
    if art == 'ring' and part != 4:
        return ring_colour(f) + (255,)
    return probe_colour(f, part) + (255,)


def stretched_across(b, fw):
    """A skin without left and right margins is stretched across its whole
    width (a status bar pane): a frame line at its sides would become a band."""
    m = b['margins']
    return bool(m) and m[0] == 0 and m[2] == 0 and fw > 4


def production_pixel(b, x, y):
    art = 'production'
    for f in range(b['frames']):
        fx, fy, fw, fh = frame_rect(b, f)
        if fx <= x < fx + fw and fy <= y < fy + fh:
            lx, ly = x - fx, y - fy
            break
    corner = (lx in (0, fw - 1)) and (ly in (0, fh - 1))
    if key_of(b) is not None and corner:
        return key_of(b) + (255,)
    (r0, g0, b0), (r1, g1, b1) = b['colours']
    t = ly / max(1, fh - 1)
    shade = 1.0 - 0.045 * f
    mix = lambda a, c, k: max(0, min(255, int((a + (c - a) * t) * k)))
    if b['symbol'] in ('close', 'maximize', 'restore', 'minimize', 'arrow-right', 'arrow-down', 'arrow-up'):
        # A symbol on a clear ground: the frame's state shows in the symbol's shade.
        if symbol_cell(b['symbol'], lx, ly, fw, fh, f):
            return mix(r1, r1, shade * 0.5), mix(g1, g1, shade * 0.5), mix(b1, b1, shade * 0.5), 255
        return (0, 0, 0, 0) if b['bpp'] == 32 else (r0, g0, b0, 255)
    if b['symbol'] == 'radio' and b['bpp'] == 32:
        # A round box: transparent outside the circle, its rim the frame line.
        d2 = (2 * lx + 1 - fw) ** 2 + (2 * ly + 1 - fh) ** 2
        if d2 > fw * fw:
            return 0, 0, 0, 0
        if d2 > (fw - 2) ** 2:
            shade *= 0.6
    elif corner and b['bpp'] == 32:
        return 0, 0, 0, 0   # rounded: the corners stay transparent
    elif ly in (0, fh - 1) or (lx in (0, fw - 1) and not stretched_across(b, fw)):
        shade *= 0.6   # the frame line
    if b['symbol'] and symbol_cell(b['symbol'], lx, ly, fw, fh, f):
        return 21, 66, 139, 255
    return mix(r0, r1, shade), mix(g0, g1, shade), mix(b0, b1, shade), 255


def palette_of(pixels):
    """The colour table of an 8-bit image and the index of every pixel."""
    colours = sorted(set(p[:3] for p in pixels))
    if len(colours) > 256:
        level = lambda v, n: round(v * (n - 1) / 255)
        colours = [(r * 255 // 6, g * 51, bl * 51) for r in range(7) for g in range(6) for bl in range(6)]
        index = {}
        for p in set(x[:3] for x in pixels):
            index[p] = level(p[0], 7) * 36 + level(p[1], 6) * 6 + level(p[2], 6)
    else:
        index = {c: i for i, c in enumerate(colours)}
    return colours, [index[p[:3]] for p in pixels]


def bmp_bytes(b, art):
    w, h, bpp = b['w'], b['h'], b['bpp']
    pitch = (w * bpp // 8 + 3) & ~3
    pixels = [pixel(b, x, y, art) for y in range(h - 1, -1, -1) for x in range(w)]   # bottom-up rows
    table = b''
    if bpp == 8:
        colours, indices = palette_of(pixels)
        table = b''.join(bytes((bl, g, r, 0)) for r, g, bl in colours)
    data = bytearray()
    for row in range(h):
        line = bytearray()
        for x in range(w):
            if bpp == 8:
                line.append(indices[row * w + x])
                continue
            r, g, bl, a = pixels[row * w + x]
            if 'premultiplied' in b['prep']:
                r, g, bl = r * a // 255, g * a // 255, bl * a // 255
            line += bytes((bl, g, r)) + (bytes((a,)) if bpp == 32 else b'')
        line += b'\0' * (pitch - len(line))
        data += line
    offset = 14 + 40 + len(table)
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bpp, 0, 0, 0, 0, len(table) // 4, 0)
    file_header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    return file_header + header + table + bytes(data)


# The tip of the arrow the help and drag cursors start with.
_ARROW_TIP = [
    'X',
    'XX',
    'XoX',
    'XooX',
    'XoooX',
    'XooooX',
    'XoooooX',
]

# The context-help cursor: X black, o white, anything else transparent.
HELP_CURSOR_ID = 30977
HELP_CURSOR = _ARROW_TIP + [
    'XooooooX           XXXXX',
    'XoooooooX         XXoooXX',
    'XooooooooX       XXoXXXoXX',
    'XoooooXXXXX      XoXX XXoX',
    'XooXooX          XXXX XXoX',
    'XoX XooX             XXoXX',
    'XX  XooX            XXoXX',
    'X    XooX           XoXX',
    '     XooX           XoX',
    '      XX            XXX',
    '                    XoX',
    '                    XXX',
]


# The grid's cursors: id -> (hot spot x, y, art), drawn as the help cursor.
GRID_CURSORS = {
    # column resize: a double bar with arrows left and right
    30262: (8, 7, [
        '      XXXXX',
        '      XoXoX',
        '      XoXoX',
        '   X  XoXoX  X',
        '  XX  XoXoX  XX',
        ' XoXXXXoXoXXXXoX',
        'XoooooooXoooooooX',
        ' XoXXXXoXoXXXXoX',
        '  XX  XoXoX  XX',
        '   X  XoXoX  X',
        '      XoXoX',
        '      XoXoX',
        '      XXXXX',
    ]),
    # row resize: the same turned upright
    30260: (7, 8, [
        '       X',
        '      XoX',
        '     XoooX',
        '    XXXoXXX',
        '      XoX',
        'XXXXXXXoXXXXXXX',
        'XooooooooooooooX',
        'XXXXXXXXXXXXXXXX',
        'XooooooooooooooX',
        'XXXXXXXoXXXXXXX',
        '      XoX',
        '    XXXoXXX',
        '     XoooX',
        '      XoX',
        '       X',
    ]),
    # column select over the top band: a thick arrow pointing down
    30275: (4, 8, [
        '  XXXXX',
        '  XoooX',
        '  XoooX',
        '  XoooX',
        'XXXoooXXX',
        ' XoooooX',
        '  XoooX',
        '   XoX',
        '    X',
    ]),
    # column select over the bottom band: pointing up
    30276: (4, 0, [
        '    X',
        '   XoX',
        '  XoooX',
        ' XoooooX',
        'XXXoooXXX',
        '  XoooX',
        '  XoooX',
        '  XoooX',
        '  XXXXX',
    ]),
    # row select over the right band: pointing left
    30277: (0, 4, [
        '    X',
        '   XX',
        '  XoXXXXX',
        ' XoooooooX',
        'XoooooooooX',
        ' XoooooooX',
        '  XoXXXXX',
        '   XX',
        '    X',
    ]),
    # row select over the left band: pointing right
    30278: (10, 4, [
        '      X',
        '      XX',
        ' XXXXXXoX',
        'XoooooooooX',
        'XooooooooooX',
        'XoooooooooX',
        ' XXXXXXoX',
        '      XX',
        '      X',
    ]),
    # drag remove: the arrow with a cross beside it
    30290: (0, 0, _ARROW_TIP + [
        'XooooooX',
        'XoooooooX',
        'XooooXXXXX',
        'XoXooX',
        'XX XooX   XX   XX',
        'X  XooX   XoX XoX',
        '    XooX   XoXoX',
        '    XooX    XoX',
        '     XX    XoXoX',
        '          XoX XoX',
        '          XX   XX',
    ]),
}


# The hand over links (grid link cells, link buttons, the navigation pane's
# items): a pointing finger, hot spot at its tip.
LINK_CURSORS = {
    30264: (5, 0, [
        '     XX',
        '    XooX',
        '    XooX',
        '    XooX',
        '    XooX',
        '    XooXXX',
        '    XooXooXXX',
        '    XooXooXooXX',
        ' XX XooXooXooXoX',
        'XooXXooooooooXooX',
        'XoooXoooooooooooX',
        ' XooXoooooooooooX',
        '  XoXoooooooooooX',
        '  XooooooooooooX',
        '   XoooooooooooX',
        '   XooooooooooX',
        '    XoooooooooX',
        '    XoooooooooX',
        '     XooooooooX',
        '     XXXXXXXXXX',
    ]),
}


# The print preview's magnifier: zoom in (a plus in the lens) and, at the
# last zoom step, wrap back to the first (a minus). Hot spot at the lens centre.
def _magnifier(sign):
    lens = [
        '   XXXXX',
        '  XoooooX',
        ' XoooooooX',
        'XoooooooooX',
        'XoooooooooX',
        'XoooooooooX',
        'XoooooooooX',
        'XoooooooooX',
        ' XoooooooX',
        '  XoooooXXX',
        '   XXXXXXooX',
        '          XooX',
        '           XooX',
        '            XooX',
        '             XX',
    ]
    rows = [list(r) for r in lens]
    for x in range(3, 8):
        rows[5][x] = 'X'
    if sign == '+':
        for y in range(3, 8):
            rows[y][5] = 'X'
    return [''.join(r) for r in rows]


PREVIEW_CURSORS = {
    30283: (5, 5, _magnifier('+')),
    30284: (5, 5, _magnifier('-')),
}


# The arrow both drag cursors share, above their box.
_DRAG_ARROW = _ARROW_TIP + [
    'XooooooX',
    'XoooooooX',
    'XooooooooX',
    'XoooooXXXXX',
    'XooXooX',
    'XoX XooX',
    'XX  XooX',
    'X    XooX',
    '     XooX',
    '      XX',
]

# Cursors of a command drag while customizing: id -> (hot spot x, y, art).
DRAG_CURSORS = {
    # copy: the arrow over a box with a plus
    30209: (0, 0, _DRAG_ARROW + [
        '         XXXXXXXXXX',
        '         XooooXoooX',
        '         XooooXoooX',
        '         XoXXXXXXoX',
        '         XooooXoooX',
        '         XXXXXXXXXX',
    ]),
    # move: the arrow over an empty box
    30211: (0, 0, _DRAG_ARROW + [
        '         XXXXXXXXXX',
        '         XooooooooX',
        '         XooooooooX',
        '         XooooooooX',
        '         XooooooooX',
        '         XXXXXXXXXX',
    ]),
    # no drop: a circle with a bar through it
    30212: (7, 7, [
        '     XXXXXX',
        '   XXooooooXX',
        '  XooXXXXXXooX',
        ' XoXX      XoX',
        ' XoXoX      XoX',
        'XoX XoX     XoX',
        'XoX  XoX    XoX',
        'XoX   XoX   XoX',
        'XoX    XoX  XoX',
        'XoX     XoX XoX',
        ' XoX     XoXoX',
        ' XoX      XXoX',
        '  XooXXXXXXooX',
        '   XXooooooXX',
        '     XXXXXX',
    ]),
}


# The header filter menu's item pictures, 16 x 16 on magenta: id -> art, one
# character per pixel ('.' magenta, b blue, k dark, r red, g grey).
ART_COLOURS = {'.': (255, 0, 255), 'b': (30, 90, 190), 'k': (40, 40, 40), 'r': (200, 40, 40), 'g': (150, 150, 150)}
FILTER_BITMAPS = {
    # sort ascending: A over Z beside a down arrow
    30600: [
        '................',
        '..kk........b...',
        '.k..k.......b...',
        '.kkkk.......b...',
        '.k..k.......b...',
        '.k..k.......b...',
        '............b...',
        '............b...',
        '.kkkk.......b...',
        '....k.......b...',
        '...k........b...',
        '..k.......bbbbb.',
        '.k.........bbb..',
        '.kkkk.......b...',
        '................',
        '................',
    ],
    # sort descending: Z over A beside a down arrow
    30601: [
        '................',
        '.kkkk.......b...',
        '....k.......b...',
        '...k........b...',
        '..k.........b...',
        '.kkkk.......b...',
        '............b...',
        '............b...',
        '..kk........b...',
        '.k..k.......b...',
        '.kkkk.......b...',
        '.k..k.....bbbbb.',
        '.k..k......bbb..',
        '............b...',
        '................',
        '................',
    ],
    # clear filter: a funnel with a red cross
    30602: [
        '................',
        'gggggggggg......',
        '.gkkkkkkg.......',
        '..gkkkkg........',
        '...gkkg.........',
        '....gg..........',
        '....gg..........',
        '....gg..r...r...',
        '....gg...r.r....',
        '....gg....r.....',
        '....gg...r.r....',
        '.....g..r...r...',
        '................',
        '................',
        '................',
        '................',
    ],
}


# The report grid's context-menu icons (bitmap 30450, 80 x 16): sort ascending,
# sort descending, group by, group-by box and field chooser, side by side.
REPORT_MENU_ICONS_ID = 30450
REPORT_MENU_ICONS = [
    FILTER_BITMAPS[30600],
    FILTER_BITMAPS[30601],
    # group by: a header cell over two indented rows
    [
        '................',
        '.kkkkkkkkk......',
        '.kbbbbbbbk......',
        '.kkkkkkkkk......',
        '...k............',
        '...k............',
        '...kkkkkkkkkk...',
        '...k.kgggggggk..',
        '...k.kkkkkkkkk..',
        '...k............',
        '...kkkkkkkkkk...',
        '.....kgggggggk..',
        '.....kkkkkkkkk..',
        '................',
        '................',
        '................',
    ],
    # group-by box: two chips in a staircase inside a box
    [
        '................',
        'gggggggggggggggg',
        'g..............g',
        'g.kkkkkk.......g',
        'g.kbbbbk.......g',
        'g.kkkkkk.......g',
        'g....k.........g',
        'g....kkkkkkkk..g',
        'g......kbbbbk..g',
        'g......kkkkkk..g',
        'g..............g',
        'gggggggggggggggg',
        '................',
        '................',
        '................',
        '................',
    ],
    # field chooser: a list of fields with one picked out
    [
        '................',
        '.kkkkkkkkkkkkk..',
        '.k...........k..',
        '.k.ggggggggg.k..',
        '.k...........k..',
        '.k.bbbbbbbbb.k..',
        '.k...........k..',
        '.k.ggggggggg.k..',
        '.k...........k..',
        '.k.ggggggggg.k..',
        '.k...........k..',
        '.kkkkkkkkkkkkk..',
        '................',
        '................',
        '................',
        '................',
    ],
]


# The print preview's tool bar 30548: 16 x 16 images drawn from shapes on
# light grey, the bar's transparent colour. Order = the bar's buttons.
PREVIEW_TOOLBAR_ID = 30548
PREVIEW_TOOLBAR_IDS = [30549, 30551, 30553, 30554, 30555, 30556, 30557, 30558, 30559, 30561, 30562, 30563,
                       30564, 30566, 30567, 30568, 30569, 30570, 30571, 30576, 30577]
PREVIEW_COLOURS = {'.': (192, 192, 192), 'k': (40, 40, 40), 'w': (255, 255, 255), 'b': (30, 90, 190),
                   'r': (200, 40, 40), 'g': (128, 128, 128)}


def _preview_icon(kind):
    g = [['.'] * 16 for _ in range(16)]

    def rect(x0, y0, x1, y1, edge='k', fill='w'):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                g[y][x] = edge if x in (x0, x1) or y in (y0, y1) else (fill or g[y][x])

    def line(points, c):
        for x, y in points:
            g[y][x] = c

    def pages(cols, rows):
        w, h = (15 // cols), (14 // rows)
        for r in range(rows):
            for c in range(cols):
                rect(c * w + 1, r * h + 1, c * w + w - 1, r * h + h - 1)

    def lens(sign):
        rect(1, 1, 9, 9, 'k', 'w')
        line([(9 + i, 9 + i) for i in range(6)] + [(10 + i, 9 + i) for i in range(5)], 'k')
        if sign:
            line([(x, 5) for x in range(3, 8)], 'b')
        if sign == '+':
            line([(5, y) for y in range(3, 8)], 'b')

    def printer():
        rect(4, 1, 11, 6)
        rect(1, 6, 14, 11, 'k', 'g')
        rect(4, 10, 11, 14)

    if kind == 'prev':
        for i in range(6):
            line([(4 + i, 8 - i + k) for k in range(2 * i + 1)], 'b')
    elif kind == 'next':
        for i in range(6):
            line([(11 - i, 8 - i + k) for k in range(2 * i + 1)], 'b')
    elif kind.startswith('pages'):
        pages(int(kind[5]), int(kind[6]))
    elif kind in ('width', 'height', 'size'):
        rect(3, 1, 12, 14)
        if kind in ('width', 'size'):
            line([(x, 7) for x in range(4, 12)] + [(5, 6), (5, 8), (10, 6), (10, 8)], 'b')
        if kind in ('height', 'size'):
            line([(7, y) for y in range(2, 14)] + [(6, 3), (8, 3), (6, 12), (8, 12)], 'b')
    elif kind == 'magnify':
        lens(None)
    elif kind in ('+', '-'):
        lens(kind)
    elif kind == 'margins':
        rect(2, 1, 13, 14)
        line([(4, y) for y in range(2, 14, 2)] + [(11, y) for y in range(2, 14, 2)], 'b')
        line([(x, 3) for x in range(3, 13, 2)] + [(x, 12) for x in range(3, 13, 2)], 'b')
    elif kind == 'options':
        rect(2, 1, 13, 14)
        for y in (4, 7, 10):
            line([(x, y) for x in range(4, 12)], 'k')
    elif kind == 'print':
        printer()
    elif kind == 'close':
        line([(3 + i, 3 + i) for i in range(10)] + [(12 - i, 3 + i) for i in range(10)], 'r')
        line([(4 + i, 3 + i) for i in range(9)] + [(11 - i, 3 + i) for i in range(9)], 'r')
    elif kind == 'quick':
        printer()
        line([(13, 1), (12, 2), (11, 3), (13, 3), (12, 4)], 'r')
    elif kind == 'preview':
        rect(1, 1, 10, 14)
        rect(7, 7, 12, 12, 'k', 'w')
        line([(12, 12), (13, 13), (14, 14)], 'k')
    return [''.join(r) for r in g]


PREVIEW_TOOLBAR_ART = ['prev', 'next', 'pages11', 'pages21', 'pages31', 'pages41', 'pages22', 'pages32', 'pages42',
                       'width', 'height', 'size', 'magnify', '+', '-', 'margins', 'options', 'print', 'close',
                       'quick', 'preview']


def preview_toolbar_rc(out):
    """The RT_TOOLBAR rows (16-bit words) and the image strip of tool bar 30548."""
    icons = [_preview_icon(k) for k in PREVIEW_TOOLBAR_ART]
    name = os.path.abspath(os.path.join(out, '%d.bmp' % PREVIEW_TOOLBAR_ID)).replace('\\', '/')
    write(name, bmp24_file(16 * len(icons), 16, lambda x, y: PREVIEW_COLOURS[icons[x // 16][y][x % 16]]),
          binary=True)
    ids = ', '.join(str(i) for i in PREVIEW_TOOLBAR_IDS)
    return ['%d 241' % PREVIEW_TOOLBAR_ID, 'BEGIN', '    1, 16, 16, %d, %s' % (len(PREVIEW_TOOLBAR_IDS), ids), 'END',
            '%d BITMAP "%s"' % (PREVIEW_TOOLBAR_ID, name)]


def art_pixel(art):
    return lambda x, y: ART_COLOURS[art[y][x]]

def cursor_bytes(art, hot=(0, 0)):
    """A .cur file of one 32 x 32 monochrome image with its hot spot."""
    size = 32
    cell = lambda x, y: art[y][x] if y < len(art) and x < len(art[y]) else ' '
    xor, mask = bytearray(), bytearray()
    for y in range(size - 1, -1, -1):   # bottom-up rows, 4 bytes each
        xrow, mrow = 0, 0
        for x in range(size):
            c = cell(x, y)
            bit = 1 << (31 - x)
            if c == 'o':
                xrow |= bit
            elif c != 'X':
                mrow |= bit
        xor += struct.pack('>I', xrow)
        mask += struct.pack('>I', mrow)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = header + bytes((0, 0, 0, 0, 255, 255, 255, 0)) + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    return directory + image


def rc_text(text):
    # "\n" in a table text is the line break of a command string (status text, tooltip).
    return text.replace('\\', '\\\\').replace('\\\\n', '\\n').replace('"', '""')


def write(path, data, binary=False):
    tmp = path + '.tmp'
    with open(tmp, 'wb' if binary else 'w', **({} if binary else {'encoding': 'utf-8', 'newline': '\n'})) as f:
        f.write(data)
    os.replace(tmp, path)


def read_arrays():
    shadows, icons = {}, {}
    for n, (kind, index, values) in rows(ARRAYS, 3):
        vals = values.split(',')
        if kind == 'shadow':
            if not index.isdigit() or not 1 <= int(index) <= 6 or len(vals) != 2 or not all(v.isdigit() for v in vals):
                fail('arrays.tbl:%d: shadow 1..6 | peak,fall-off expected' % n)
            peak, fall = int(vals[0]), int(vals[1])
            if not 0 < peak <= 255 or not 0 < fall <= 16:
                fail('arrays.tbl:%d: peak 1..255 and fall-off 1..16 expected' % n)
            shadows[int(index)] = (peak, fall)
        elif kind == 'header':
            if index != 'report' or len(vals) != 4 or not all(v.isdigit() for v in vals[:2]) or \
                    not all(len(v) == 6 for v in vals[2:]):
                fail('arrays.tbl:%d: header report | width,height,RRGGBB,RRGGBB expected' % n)
            icons['header'] = (int(vals[0]), int(vals[1]), hex_colour(vals[2]), hex_colour(vals[3]))
        elif kind == 'edge':
            if index not in EDGES or len(vals) != 1 or vals[0] != '16':
                fail('arrays.tbl:%d: edge left, top, right or bottom | 16 expected' % n)
            icons['edge-' + index] = 16
        elif kind == 'icon':
            if index not in ('info', 'more', 'fewer') or len(vals) != 1 or not vals[0].isdigit():
                fail('arrays.tbl:%d: icon info, more or fewer | size expected' % n)
            icons[index] = int(vals[0])
        else:
            fail('arrays.tbl:%d: unknown kind %s' % (n, kind))
    if sorted(shadows) != list(range(1, 7)):
        fail('arrays.tbl: shadow templates 1..6 expected')
    return shadows, icons


EDGES = ('left', 'top', 'right', 'bottom')


def edge_pixel(size, edge):
    """A dotted square with one edge solid and an arrow pointing at it, on magenta."""
    lo, hi, c = 2, size - 3, (size - 1) // 2
    solid = {'left': lambda x, y: x == lo, 'top': lambda x, y: y == lo,
             'right': lambda x, y: x == hi, 'bottom': lambda x, y: y == hi}[edge]
    # The arrow from the centre towards the edge: a shaft and a two-pixel head.
    dx, dy = {'left': (-1, 0), 'top': (0, -1), 'right': (1, 0), 'bottom': (0, 1)}[edge]

    def on_arrow(x, y):
        for t in range(0, 4):
            if (x, y) == (c + dx * t, c + dy * t):
                return True
        tip = (c + dx * 3, c + dy * 3)
        for k in (1, 2):
            back = (tip[0] - dx * k, tip[1] - dy * k)
            if (x, y) in ((back[0] + dy * k, back[1] + dx * k), (back[0] - dy * k, back[1] - dx * k)):
                return True
        return False

    def pixel(x, y):
        inside_box = lo <= x <= hi and lo <= y <= hi
        on_border = inside_box and (x in (lo, hi) or y in (lo, hi))
        if on_border and solid(x, y):
            return (0, 0, 0)
        if on_arrow(x, y):
            return (0x1E, 0x3C, 0x78)
        if on_border and (x + y) % 2 == 0:
            return (0x80, 0x80, 0x80)
        return (255, 0, 255)
    return pixel


def hex_colour(text):
    try:
        v = int(text, 16)
    except ValueError:
        fail('arrays.tbl: colour %s is not RRGGBB' % text)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)


def gradient_pixel(h, top, bottom):
    def pixel(x, y):
        t = y / float(max(1, h - 1))
        return tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom))
    return pixel


def bmp_file(w, h, pixel):
    """A 32-bit bottom-up bitmap-file image of pixel(x, y) -> (r, g, b, a), plus one trailing byte."""
    data = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, bl, a = pixel(x, y)
            data += bytes((bl, g, r, a))
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 32, 0, len(data), 0, 0, 0, 0)
    size = 14 + 40 + len(data) + 1
    return struct.pack('<2sIHHI', b'BM', size, 0, 0, 54) + header + bytes(data) + b'\0'


def bmp24_file(w, h, pixel):
    """A 24-bit bottom-up bitmap-file image of pixel(x, y) -> (r, g, b), plus one trailing byte."""
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, bl = pixel(x, y)
            row += bytes((bl, g, r))
        row += b'\0' * ((4 - len(row) % 4) % 4)
        data += row
    header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 0, 0, 0, 0)
    size = 14 + 40 + len(data) + 1
    return struct.pack('<2sIHHI', b'BM', size, 0, 0, 54) + header + bytes(data) + b'\0'


def chevron_pixel(size, up):
    """Two stacked chevrons, pointing up or down, on magenta."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        yy = y if up else size - 1 - y
        for top in (size * 0.2, size * 0.5):
            d = yy - top - abs(x - c) * 0.75
            if 0 <= d < 2.2 and abs(x - c) <= size * 0.4:
                return (0x1E, 0x3C, 0x78)
        return (255, 0, 255)
    return pixel


def shadow_pixel(peak, fall):
    def ramp(v):
        edge = min(v, 31 - v) + 1   # 1 at the outermost pixel
        return min(1.0, edge / float(fall + 1))

    def pixel(x, y):
        return (0, 0, 0, int(round(peak * ramp(x) * ramp(y))))
    return pixel


def info_icon_pixel(size):
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        if d > size / 2.0:
            return (0, 0, 0, 0)
        dot = abs(x - c) <= 1 and size * 0.2 <= y <= size * 0.3
        stem = abs(x - c) <= 1 and size * 0.4 <= y <= size * 0.8
        return (255, 255, 255, 255) if dot or stem else (0x1E, 0x5A, 0xC8, 255)
    return pixel


def group_button_pixel(special):
    """The built-in 19 x 19 button of a group caption: a light round face with
    a darker rim on green (the transparent key)."""
    c = 9.0
    rim = (0x5A, 0x7D, 0xC0) if special else (0x9A, 0xA8, 0xC4)
    face = (0xF4, 0xF7, 0xFF) if special else (0xFF, 0xFF, 0xFF)

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        if d > 8.6:
            return (0, 255, 0)
        return rim if d > 7.4 else face
    return pixel


def write_group_buttons(path):
    """The two built-in group-caption buttons (normal, special) as complete
    24-bit bitmap-file images, exactly the file's bytes."""
    lines = ['// Generated by tools/gen-resources.py: do not edit.', '#pragma once', '']
    lines += c_array('g_arrGroupCaptionButtons', [bmp24_file(19, 19, group_button_pixel(s))[:-1] for s in (False, True)])
    d = os.path.dirname(path)
    if d:
        os.makedirs(d, exist_ok=True)
    write(path, '\n'.join(lines) + '\n')


def c_array(name, images):
    out = ['static const unsigned char %s[%d][%d] = {' % (name, len(images), len(images[0]))]
    for img in images:
        out.append('    {')
        for i in range(0, len(img), 24):
            out.append('        ' + ', '.join('0x%02X' % b for b in img[i:i + 24]) + ',')
        out.append('    },')
    out.append('};')
    return out


def write_arrays(path):
    shadows, icons = read_arrays()
    lines = ['// Generated by tools/gen-resources.py from toolkit/res/arrays.tbl: do not edit.', '#pragma once', '']
    lines += c_array('g_arrShadowTemplates', [bmp_file(32, 32, shadow_pixel(*shadows[i])) for i in range(1, 7)])
    if 'info' in icons:
        n = icons['info']
        lines += [''] + c_array('g_arrTipInfoIcon', [bmp_file(n, n, info_icon_pixel(n))])
    for name, up in (('more', True), ('fewer', False)):
        if name in icons:
            n = icons[name]
            array = 'g_arrNavigatorMoreIcon' if up else 'g_arrNavigatorFewerIcon'
            lines += [''] + c_array(array, [bmp24_file(n, n, chevron_pixel(n, up))])
    if all('edge-' + e in icons for e in EDGES):
        # Exactly the file's 822 bytes: no trailing byte.
        lines += [''] + c_array('g_arrGridRectPartEdgeIcons', [bmp24_file(16, 16, edge_pixel(16, e))[:-1]
                                                                for e in EDGES])
    if 'header' in icons:
        w, h, top, bottom = icons['header']
        img = bmp24_file(w, h, gradient_pixel(h, top, bottom))[:-1]
        img = img[:2] + struct.pack('<I', len(img)) + img[6:]
        lines += [''] + c_array('g_arrReportGridHeaderBitmap', [img])
    d = os.path.dirname(path)
    if d:
        os.makedirs(d, exist_ok=True)
    write(path, '\n'.join(lines) + '\n')


def read_pixel_art(path):
    """Colours, images and the bitmap and icon rows of a pixel-art table."""
    colours, images, outputs = {}, {}, []
    name = os.path.basename(path)
    lines = open(path, encoding='utf-8').read().split('\n')
    i = 0
    while i < len(lines):
        n, words = i + 1, lines[i].split('#')[0].split()
        i += 1
        if not words:
            continue
        if words[0] == 'colour' and len(words) == 3 and len(words[1]) == 1 and len(words[2]) == 6:
            colours[words[1]] = tuple(int(words[2][k:k + 2], 16) for k in (0, 2, 4))
        elif words[0] == 'image' and len(words) == 4:
            w, h = int(words[2]), int(words[3])
            rows = lines[i:i + h]
            if len(rows) != h or any(len(r) != w for r in rows) or lines[i + h].strip() != 'end':
                fail('%s:%d: image %s needs %d rows of %d characters and "end"' % (name, n, words[1], h, w))
            unknown = set(''.join(rows)) - set(colours)
            if unknown:
                fail('%s:%d: image %s uses unknown colours %s' % (name, n, words[1], ''.join(sorted(unknown))))
            images[words[1]] = rows
            i += h + 1
        elif words[0] in ('bitmap', 'icon', 'cursor') and ':' in words:
            outputs.append((n, words))
        elif words[0] == 'skin' and len(words) == 7:
            outputs.append((n, words))
        else:
            fail('%s:%d: colour, image, bitmap or icon expected' % (name, n))
    return colours, images, outputs


def art_bitmap(words, colours, images, name, n):
    rid, w, h, bg = int(words[1]), int(words[2]), int(words[3]), words[4]
    parts = words[words.index(':') + 1:]
    pad = 0
    if len(parts) >= 2 and parts[-2] == 'pad':
        pad, parts = int(parts[-1]), parts[:-2]
    if any(p not in images or len(images[p]) != h or len(images[p][0]) != w for p in parts):
        fail('%s:%d: bitmap %d names an unknown image or one of another size' % (name, n, rid))
    back = tuple(int(bg[k:k + 2], 16) for k in (0, 2, 4))

    def pixel(x, y):
        if x >= w * len(parts):
            return back
        c = images[parts[x // w]][y][x % w]
        return back if c == '-' else colours[c]
    return rid, bmp24_file(w * len(parts) + pad, h, pixel)


def art_icon(words, colours, images, name, n):
    rid, parts = int(words[1]), words[words.index(':') + 1:]
    if len(parts) != 1 or parts[0] not in images:
        fail('%s:%d: icon %d names no image' % (name, n, rid))
    rows = images[parts[0]]
    w, h = len(rows[0]), len(rows)
    xor, mask = bytearray(), bytearray()
    for y in range(h - 1, -1, -1):
        bits = 0
        for x in range(w):
            c = rows[y][x]
            r, g, b = colours[c]
            xor += bytes((b, g, r, 0 if c == '-' else 255))
            if c == '-':
                bits |= 1 << (31 - x)
        mask += struct.pack('>I', bits)
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w, h, 0, 0, 1, 32, len(image), 6 + 16)
    return rid, directory + image


def art_cursor(words, colours, images, name, n):
    rid, hx, hy, parts = int(words[1]), int(words[2]), int(words[3]), words[words.index(':') + 1:]
    if len(parts) != 1 or parts[0] not in images:
        fail('%s:%d: cursor %d names no image' % (name, n, rid))
    # White pixels stay white, "-" is transparent, every other colour black.
    art = [''.join('-' if c == '-' else 'o' if colours[c] == (255, 255, 255) else 'X' for c in row)
           for row in images[parts[0]]]
    return rid, cursor_bytes(art, (hx, hy))


def art_skin(words, colours, images, name, n):
    """A square premultiplied 32-bit skin: transparent borders but for a
    one-pixel line at their inner edge, and a faint centre."""
    rid, size, border = int(words[1]), int(words[2]), int(words[3])
    colour = tuple(int(words[4][k:k + 2], 16) for k in (0, 2, 4))
    line, fill = int(words[5]), int(words[6])

    def pixel(x, y):
        inner = border - 1 <= x <= size - border and border - 1 <= y <= size - border
        edge = inner and (x in (border - 1, size - border) or y in (border - 1, size - border))
        a = line if edge else fill if inner else 0
        return tuple(c * a // 255 for c in colour) + (a,)
    return rid, bmp_file(size, size, pixel)


def write_pixel_art(table, out):
    name = os.path.basename(table)
    os.makedirs(out, exist_ok=True)
    rc = ['// Generated by tools/gen-resources.py from %s: do not edit.' % name] + pixel_art_lines(table, out)
    write(os.path.join(out, os.path.splitext(name)[0] + '.rc'), '\n'.join(rc) + '\n')


def pixel_art_lines(table, out):
    """Draws the table's pictures into out and returns their resource lines."""
    colours, images, outputs = read_pixel_art(table)
    name = os.path.basename(table)
    rc = []
    for n, words in outputs:
        make, kind, ext = {'bitmap': (art_bitmap, 'BITMAP', 'bmp'), 'icon': (art_icon, 'ICON', 'ico'),
                           'cursor': (art_cursor, 'CURSOR', 'cur'), 'skin': (art_skin, 'BITMAP', 'bmp')}[words[0]]
        rid, data = make(words, colours, images, name, n)
        path = os.path.abspath(os.path.join(out, '%d.%s' % (rid, ext)))
        write(path, data, binary=True)
        rc.append('%d %s "%s"' % (rid, kind, path.replace('\\', '/')))
    return rc


def header_text(bitmaps):
    """The test art's colours and the table's rows, for C++ tests."""
    lines = ['// Generated by tools/gen-resources.py: do not edit.',
             '// Colours of the probe and ring art, and every row of toolkit/res/bitmaps.tbl.',
             '#pragma once', '#include <windows.h>', '',
             '// Probe art: frame f, nine-part piece p (row by row; 4 the centre, and',
             '// the whole frame of a row without margins).',
             'inline COLORREF ZvProbeColor(int frame, int part = 4)',
             '{', '    return RGB(16 + 20 * frame, 16 + 24 * part, 200);', '}',
             '// Ring art: the margin band of frame f; its centre keeps the probe colour.',
             'inline COLORREF ZvRingColor(int frame)', '{', '    return RGB(16 + 20 * frame, 232, 72);', '}', '',
             'struct ZvArtRow', '{', '    UINT id;', '    int width, height, bpp, frames;', '    bool vertical;',
             '    bool hasMargins;', '    RECT margins;', '    bool magenta, premultiplied;', '};', '',
             'static const ZvArtRow kZvArtRows[] = {']
    for b in bitmaps:
        m = b['margins'] or [0, 0, 0, 0]
        lines.append('    {%d, %d, %d, %d, %d, %s, %s, {%d, %d, %d, %d}, %s, %s},' % (
            b['id'], b['w'], b['h'], b['bpp'], b['frames'], 'true' if b['dir'] == 'v' else 'false',
            'true' if b['margins'] else 'false', m[0], m[1], m[2], m[3],
            'true' if 'magenta' in b['prep'] else 'false', 'true' if 'premultiplied' in b['prep'] else 'false'))
    lines += ['};', '',
              '// The probe colour of a row\'s frame and piece; -1 for an unknown id or frame.',
              'inline COLORREF ZvProbeColorOf(UINT id, int frame, int part = 4)', '{',
              '    for (const ZvArtRow& row : kZvArtRows)',
              '        if (row.id == id)',
              '            return frame >= 0 && frame < row.frames ? ZvProbeColor(frame, row.hasMargins ? part : 4)'
              ' : COLORREF(-1);',
              '    return COLORREF(-1);', '}']
    return '\n'.join(lines) + '\n'


def check_stable(bitmaps):
    """Two runs give the same bytes."""
    for art in ('production', 'probe', 'ring'):
        for b in bitmaps:
            if bmp_bytes(b, art) != bmp_bytes(b, art):
                fail('bitmap %d (%s art) differs between two runs' % (b['id'], art))


# ---- the program's own resources ---------------------------------------------
APP_STRINGS = os.path.join(ROOT, 'app', 'res', 'strings.tbl')
APP_MENUS = os.path.join(ROOT, 'app', 'res', 'menus.tbl')
APP_RC = os.path.join(ROOT, 'app', 'res', 'app.rc')
APP_ICON_TABLE = os.path.join(ROOT, 'app', 'res', 'icons.tbl')
APP_LANGUAGES = [('LANG_ENGLISH', 'SUBLANG_ENGLISH_US'), ('LANG_CHINESE', 'SUBLANG_CHINESE_TRADITIONAL'),
                 ('LANG_CHINESE', 'SUBLANG_CHINESE_SIMPLIFIED'), ('LANG_GERMAN', 'SUBLANG_GERMAN'),
                 ('LANG_FRENCH', 'SUBLANG_FRENCH'), ('LANG_ITALIAN', 'SUBLANG_ITALIAN'),
                 ('LANG_JAPANESE', 'SUBLANG_DEFAULT'), ('LANG_DUTCH', 'SUBLANG_DUTCH'),
                 ('LANG_SWEDISH', 'SUBLANG_SWEDISH'), ('LANG_SPANISH', 'SUBLANG_SPANISH_MODERN'),
                 ('LANG_KOREAN', 'SUBLANG_KOREAN')]


def app_text(text):
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        text = text[1:-1]
    return rc_text(text).replace('\\\\n', '\\n')


def read_app_strings():
    return read_string_table(APP_STRINGS, 12, 'app strings.tbl', lambda text: text)


def read_app_menus():
    menus = {}
    for n, c in rows(APP_MENUS, 14):
        try:
            mid, depth = int(c[0]), int(c[1])
        except ValueError:
            fail('menus.tbl:%d: menu id and depth expected' % n)
        if c[2] not in ('popup', 'sep') and not c[2].isdigit():
            fail('menus.tbl:%d: command id, popup or sep expected' % n)
        for i, text in enumerate(c[3:]):
            if not text:
                fail('menus.tbl:%d: no text in language %d' % (n, i + 1))
        items = menus.setdefault(mid, [])
        if depth < 0 or depth > (items[-1][0] + 1 if items and items[-1][1] == 'popup' else
                                 (items[-1][0] if items else 0)):
            fail('menus.tbl:%d: depth %d does not follow the item above' % (n, depth))
        items.append((depth, c[2], c[3:]))
    return menus


def menu_rc(mid, items, lang):
    out, depth = ['%d MENU' % mid, 'BEGIN'], 0
    for d, kind, texts in items:
        while depth > d:
            depth -= 1
            out.append('    ' * (depth + 1) + 'END')
        pad = '    ' * (d + 1)
        if kind == 'popup':
            out += [pad + 'POPUP "%s"' % app_text(texts[lang]), pad + 'BEGIN']
            depth = d + 1
        elif kind == 'sep':
            out.append(pad + 'MENUITEM SEPARATOR')
        else:
            out.append(pad + 'MENUITEM "%s", %s' % (app_text(texts[lang]), kind))
    while depth > 0:
        depth -= 1
        out.append('    ' * (depth + 1) + 'END')
    out.append('END')
    return out


def ico_file(sizes, pixel):
    """An icon file with one 32-bit image per size of pixel(size, x, y) -> (r, g, b, a).

    The AND mask is set where alpha is below half: drawing that ignores the
    alpha channel still cuts the picture out of its background."""
    images = []
    for size in sizes:
        data, mask = bytearray(), bytearray()
        for y in range(size - 1, -1, -1):
            bits = 0
            for x in range(size):
                r, g, b, a = pixel(size, x, y)
                data += bytes((b, g, r, a))
                if a < 128:
                    bits |= 1 << (31 - x % 32)
                if x % 32 == 31 or x == size - 1:
                    mask += struct.pack('>I', bits)
                    bits = 0
        header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(data) + len(mask), 0, 0, 0, 0)
        images.append((size, header + bytes(data) + mask))
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    return out + b''.join(img for _, img in images)


# The main frame loads tool bar 128 with this transparent colour. Icons 150,
# 156 and 240 and the trees' bitmap 130 are drawn in app/res/art.txt
# (--pixel-art).
TOOLBAR_ID, TOOLBAR_KEY = 128, (192, 192, 192)


def read_app_icons():
    """The tool-bar buttons {command: icon name} and the icons [(id, sizes, icon name)] of app/res/icons.tbl."""
    buttons, icons, seen = {}, [], set()
    for n, c in rows(APP_ICON_TABLE, 3):
        words = c[0].split()
        try:
            if words[0] == 'button' and len(words) == 2:
                key, buttons[int(words[1])] = ('button', int(words[1])), c[1]
            elif words[0] == 'icon' and len(words) == 3:
                key = ('icon', int(words[1]))
                icons.append((key[1], [int(v) for v in words[2].split(',')], c[1]))
            else:
                raise ValueError
        except ValueError:
            fail('icons.tbl:%d: "button COMMAND" or "icon ID SIZE,..." expected' % n)
        if key in seen or not c[1]:
            fail('icons.tbl:%d: %s %d twice or without an icon name' % ((n,) + key))
        seen.add(key)
    return buttons, icons


def read_toolbar():
    """(button width, height, command ids without separators) of tool bar 128 in app/res/app.rc."""
    lines = open(APP_RC, encoding='utf-8').read().split('\n')
    # 241 is the resource type of a tool bar.
    at = [i for i, line in enumerate(lines) if line.split() == [str(TOOLBAR_ID), '241']]
    if not at or lines[at[0] + 1].strip() != 'BEGIN':
        fail('app.rc: tool bar %d not found' % TOOLBAR_ID)
    words = [int(v) for v in lines[at[0] + 2].replace(',', ' ').split()]
    if len(words) < 4 or len(words) != 4 + words[3]:
        fail('app.rc: tool bar %d: version, width, height, count and the ids expected' % TOOLBAR_ID)
    return words[1], words[2], [v for v in words[4:] if v]


def checked_app_icons():
    """read_app_icons() and read_toolbar(), with a picture for every button of the bar and for no other."""
    buttons, icons = read_app_icons()
    w, h, commands = read_toolbar()
    if w != h or sorted(commands) != sorted(buttons):
        fail('icons.tbl: the buttons %s are not those of tool bar %d, %s' % (sorted(buttons), TOOLBAR_ID, commands))
    return buttons, icons, (w, h, commands)


def theme_image(name, size):
    try:
        return icon_theme.image(name, size)
    except icon_theme.IconError as e:
        fail(str(e))


def toolbar_pixel(images, w):
    """Straight alpha; fully transparent pixels carry the bar's key colour,
    and no visible pixel does (the bar would make it transparent)."""
    def pixel(x, y):
        r, g, b, a = images[x // w][y][x % w]
        if a == 0:
            return TOOLBAR_KEY + (0,)
        return (r, g, b ^ 1, a) if (r, g, b) == TOOLBAR_KEY else (r, g, b, a)
    return pixel


def write_app_pictures(out):
    """The tool bar strip and the icons named in app/res/icons.tbl: their .rc lines."""
    buttons, icons, (w, h, commands) = checked_app_icons()
    rc = []
    for iid, sizes, icon in icons:
        name = os.path.abspath(os.path.join(out, '%d.ico' % iid)).replace('\\', '/')
        images = {size: theme_image(icon, size) for size in sizes}
        write(name, ico_file(sizes, lambda size, x, y: images[size][y][x]), binary=True)
        rc.append('%d ICON "%s"' % (iid, name))
    name = os.path.abspath(os.path.join(out, 'app%d.bmp' % TOOLBAR_ID)).replace('\\', '/')
    strip = [theme_image(buttons[c], w) for c in commands]
    write(name, bmp_file(w * len(commands), h, toolbar_pixel(strip, w))[:-1], binary=True)
    rc.append('%d BITMAP "%s"' % (TOOLBAR_ID, name))
    return rc


BUTTON_IMAGE_SET_ID = 30400
BUTTON_IMAGE_SET_CELLS = 42
BUTTON_IMAGE_COLOURS = [(0, 96, 176), (40, 140, 60), (200, 120, 0), (120, 60, 160), (200, 40, 40), (0, 140, 140),
                        (90, 90, 90)]


def button_image_pixel(x, y):
    """Cell k: shape k % 6 (square, disc, diamond, triangle, cross, bars) in colour k // 6, on magenta."""
    k, lx = divmod(x, 16)
    shape, colour = k % 6, BUTTON_IMAGE_COLOURS[(k // 6) % len(BUTTON_IMAGE_COLOURS)]
    dx, dy = lx - 7.5, y - 7.5
    inside = {0: 2 <= lx <= 13 and 2 <= y <= 13,
              1: dx * dx + dy * dy <= 36,
              2: abs(dx) + abs(dy) <= 7,
              3: 2 <= y <= 13 and abs(dx) <= (y - 1) / 2,
              4: (abs(dx) <= 2 or abs(dy) <= 2) and abs(dx) <= 6.5 and abs(dy) <= 6.5,
              5: 2 <= y <= 13 and lx in (2, 3, 6, 7, 10, 11)}[shape]
    if not inside:
        return (255, 0, 255)
    edge = not {0: 3 <= lx <= 12 and 3 <= y <= 12, 1: dx * dx + dy * dy <= 25,
                2: abs(dx) + abs(dy) <= 6, 3: 3 <= y <= 12 and abs(dx) <= (y - 2) / 2,
                4: (abs(dx) <= 1 or abs(dy) <= 1) and abs(dx) <= 5.5 and abs(dy) <= 5.5,
                5: False}[shape]
    return tuple(c // 2 for c in colour) if edge else colour


def write_app(out, include=None):
    strings, menus = read_app_strings(), read_app_menus()
    os.makedirs(out, exist_ok=True)
    rc = ['// Generated by tools/gen-resources.py from app/res: do not edit.', '#include <windows.h>',
          '#pragma code_page(65001)', '']
    rc += write_app_pictures(out)
    # The About box's logos are in the pixel-art table (art.rc), which the
    # program's script includes beside this one.
    for i, (lang, sub) in enumerate(APP_LANGUAGES):
        rc += ['', 'LANGUAGE %s, %s' % (lang, sub), 'STRINGTABLE', 'BEGIN']
        rc += ['    %d "%s"' % (sid, app_text(texts[i])) for sid, texts in strings]
        rc.append('END')
        for mid in sorted(menus):
            rc += menu_rc(mid, menus[mid], i)
    rc += ['', 'LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US', '#include "%s"' % APP_RC.replace('\\', '/')]
    # One compiler run for both tables: string blocks shared with the
    # toolkit's ids are merged, not written twice.
    if include:
        rc += ['', '#include "%s"' % os.path.abspath(include).replace('\\', '/')]
    write(os.path.join(out, 'app_resources.rc'), '\n'.join(rc) + '\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out')
    ap.add_argument('--arrays')
    ap.add_argument('--group-buttons')
    ap.add_argument('--header')
    ap.add_argument('--art', choices=('production', 'probe', 'ring'), default='production')
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--check-stable', action='store_true')
    ap.add_argument('--pixel-art')
    ap.add_argument('--app-out')
    ap.add_argument('--include')
    args = ap.parse_args()
    if args.pixel_art:
        if not args.out:
            fail('--out is needed')
        write_pixel_art(args.pixel_art, args.out)
        return
    bitmaps, strings = read_bitmaps(), read_strings()
    if args.app_out:
        write_app(args.app_out, args.include)
        return
    if args.check:
        read_arrays()
        read_pixel_art(TOOLKIT_ART)
        checked_app_icons()
        print('gen-resources: %d program strings in 11 languages, menus %s' %
              (len(read_app_strings()), sorted(read_app_menus())))
        print('gen-resources: %d bitmaps, %d strings in 5 languages' % (len(bitmaps), len(strings)))
        return
    if args.check_stable:
        check_stable(bitmaps)
        print('gen-resources: %d bitmaps give the same bytes twice in every art' % len(bitmaps))
        return
    if args.header:
        if os.path.dirname(args.header):
            os.makedirs(os.path.dirname(args.header), exist_ok=True)
        write(args.header, header_text(bitmaps))
        return
    if args.arrays:
        write_arrays(args.arrays)
        return
    if args.group_buttons:
        write_group_buttons(args.group_buttons)
        return
    if not args.out:
        fail('--out is needed')
    os.makedirs(args.out, exist_ok=True)
    rc = ['// Generated by tools/gen-resources.py: do not edit.', '#include <windows.h>', '#pragma code_page(65001)', '']
    for b in bitmaps:
        name = '%d.bmp' % b['id']
        write(os.path.join(args.out, name), bmp_bytes(b, args.art), binary=True)
        # An absolute path: the resource compiler may run from any folder.
        rc.append('%d BITMAP "%s"' % (b['id'], os.path.abspath(os.path.join(args.out, name)).replace('\\', '/')))
    write(os.path.join(args.out, 'help.cur'), cursor_bytes(HELP_CURSOR), binary=True)
    rc.append('%d CURSOR "%s"' % (HELP_CURSOR_ID, os.path.abspath(os.path.join(args.out, 'help.cur')).replace('\\', '/')))
    for cid, (hx, hy, art) in sorted({**GRID_CURSORS, **DRAG_CURSORS, **LINK_CURSORS, **PREVIEW_CURSORS}.items()):
        name = '%d.cur' % cid
        write(os.path.join(args.out, name), cursor_bytes(art, (hx, hy)), binary=True)
        rc.append('%d CURSOR "%s"' % (cid, os.path.abspath(os.path.join(args.out, name)).replace('\\', '/')))
    for bid, art in sorted(FILTER_BITMAPS.items()):
        name = os.path.abspath(os.path.join(args.out, '%d.bmp' % bid)).replace('\\', '/')
        write(name, bmp24_file(16, 16, art_pixel(art)), binary=True)
        rc.append('%d BITMAP "%s"' % (bid, name))
    name = os.path.abspath(os.path.join(args.out, '%d.bmp' % REPORT_MENU_ICONS_ID)).replace('\\', '/')
    write(name, bmp24_file(16 * len(REPORT_MENU_ICONS), 16,
                           lambda x, y: art_pixel(REPORT_MENU_ICONS[x // 16])(x % 16, y)), binary=True)
    rc.append('%d BITMAP "%s"' % (REPORT_MENU_ICONS_ID, name))
    # The customize button image set: 42 cells of 16 x 16 in one strip on magenta.
    name = os.path.abspath(os.path.join(args.out, '%d.bmp' % BUTTON_IMAGE_SET_ID)).replace('\\', '/')
    write(name, bmp24_file(16 * BUTTON_IMAGE_SET_CELLS, 16, button_image_pixel), binary=True)
    rc.append('%d BITMAP "%s"' % (BUTTON_IMAGE_SET_ID, name))
    # The toolkit's pixel art: the icon editor's cursors and icons.
    rc += pixel_art_lines(TOOLKIT_ART, args.out)
    rc += preview_toolbar_rc(args.out)
    for i, (lang, sub) in enumerate(LANGUAGES):
        rc += ['', 'LANGUAGE %s, %s' % (lang, sub), 'STRINGTABLE', 'BEGIN']
        rc += ['    %d "%s"' % (sid, rc_text(texts[i])) for sid, texts in strings]
        rc.append('END')
    # The dialog templates are written by hand.
    rc += ['', '#include "%s"' % DIALOGS.replace('\\', '/')]
    write(os.path.join(args.out, 'toolkit_resources.rc'), '\n'.join(rc) + '\n')


if __name__ == '__main__':
    main()
