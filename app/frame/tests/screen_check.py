#!/usr/bin/env python3
"""What the X screen shows against what the program painted, for every
visible top-level window of the whole program, driven by a zvdrive script.

screen_check.py OUT ZVDRIVE SCRIPT PROGRAM bare|wm HELPER COM CTL

The program starts on a workspace folder of its own that holds one customer
and no user (the stored workspace location and logger options are put back
afterwards), with the simulated logger on COM (control port CTL) loaded by
HELPER with three drives, the last ending in a stay by the customer, and the
fake drives empty. The logger holds back its log until the driver
asks with "snap | release-logger.want", so the download's progress page
stands still for its shots. At a "snap | colours-RRGGBB-....want" step it
checks that the X screen shows each colour over at least a few hundred
pixels (a page drawn in its style sheet's colours). At each "shots | NAME" step the
driver writes NAME.txt (the windows front to back: index, window and client
rectangles, whether it has a system caption, class, title) and NAME-INDEX.bmp
(what the program painted into each window, read from Wine's window surface
inside the program), then waits; this script captures the X screen
(XGetImage of the root window) and judges the part of every window the
program draws (the client area of a window with a system caption) where no
window in front covers it and, for a window shaped by a region
(NAME-INDEX.rgn), inside the region:
  - the X screen matches what the program painted (a few pixels may differ:
    a caret, a blinking cursor), where that is not one flat colour (a
    popup's shadow);
  - the X screen is not one flat colour (a black or unpainted window);
  - neither the screen nor the program's pixels hold a solid black block
    (a label or group box whose background was never painted, a part of a
    window that never reached the screen);
  - the band of a window's system caption (above its client area) is not
    black on the X screen: someone draws every caption.
With "wm" a window manager (openbox) runs on the display meanwhile and
draws the captions and frames Wine leaves to it. With "bare" there is none:
the program leaves its captions to the system while the desktop is composed
(as Wine reports it), so Wine is told to draw them itself (its X11 driver's
"Decorated" set to "N" for the program), as the system does on Windows;
then the whole window is the program's to judge, caption and frame too.
Failing windows are written as NAME-INDEX-x.png and NAME-INDEX-w.png; with
ZV_SCREEN_PNGS set in the environment every window's NAME-INDEX-x.png is,
and the whole screen as NAME-screen.png.
"""
import ctypes
import ctypes.util
import os
import shutil
import socket
import struct
import subprocess
import sys
import time
import zlib

WINE = os.environ.get('ZV_WINE', '/usr/lib/wine/wine64')
# Wine's settings for one program: AppDefaults\NAME.exe\X11 Driver.
APP_X11 = r'HKCU\Software\Wine\AppDefaults\%s\X11 Driver'
# Share of a caption band's pixels that may be pure black (its text).
CAPTION_BLACK_SHARE = 0.5
OPTIONS = r'HKCU\Software\Morvex Applications\Zentrolog\OptionsSetting'
LOCATION = 'Zentrolog_Workspace_Location'
LANGUAGE = 'DisplayLanguage'
# The customer the workspace starts with (the visit editor shows the name).
CUSTOMER = 'Screen Customer'
# The memory reads of the download, held back until the driver asks.
LOG_READ = 'PMTK182,7,'
# A channel further apart than this is a different pixel (font smoothing and
# dithering stay below it).
CHANNEL_TOLERANCE = 48
# Share of a window's uncovered pixels that may differ between the screen and
# the program.
DIFFERENT_SHARE = 0.02
# Share of a window's pixels one colour may take at most.
FLAT_SHARE = 0.97
# Pixels of one colour a "colours-" step wants at least.
MIN_COLOUR_PIXELS = 400
# Windows smaller than this are not judged (an empty tool tip, a 1x1 helper).
MIN_SIDE = 16
BLOCK = 8  # a black block is 3 x 2 tiles of BLOCK x BLOCK pure black pixels


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def reg(*args):
    out = subprocess.run([WINE, 'reg'] + list(args), stdin=subprocess.DEVNULL, capture_output=True)
    return out.stdout.decode('utf-8', 'replace').replace('\r', '')


def query(name, key=OPTIONS):
    for line in reg('query', key, '/v', name).splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[1], parts[2]
    return None


class _XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int),
                ('red_mask', ctypes.c_ulong), ('green_mask', ctypes.c_ulong), ('blue_mask', ctypes.c_ulong),
                ('obdata', ctypes.c_void_p), ('create_image', ctypes.c_void_p),
                ('destroy_image', ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Screen:
    """The X screen's pixels as the server holds them (XGetImage of the root
    window). Not xwd: with more than one window of one colormap that is not
    installed (every window of a Wine process has Wine's own) xwd -root shows
    only the lowest of them and leaves the others black, or shows what lies
    behind them under a compositing manager."""

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError('cannot open the X display %r' % os.environ.get('DISPLAY'))
        self.root = self.x.XDefaultRootWindow(self.display)

    def size(self):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.x.XGetGeometry(self.display, self.root, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                            ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
        return w.value, h.value

    def capture(self):
        """(width, height, rows of RGB bytes)."""
        width, height = self.size()
        image = self.x.XGetImage(self.display, self.root, 0, 0, width, height, 0xffffffff, 2)  # ZPixmap
        if not image:
            raise RuntimeError('XGetImage of the root window failed')
        im = image.contents
        try:
            if im.bits_per_pixel != 32 or (im.red_mask, im.green_mask, im.blue_mask) != (0xff0000, 0xff00, 0xff):
                raise ValueError('only 32-bit RGB screens are read, not %d bits with masks %x %x %x' %
                                 (im.bits_per_pixel, im.red_mask, im.green_mask, im.blue_mask))
            data = ctypes.string_at(im.data, im.bytes_per_line * height)
            # Least significant byte first is B, G, R, X in memory.
            first = (2, 1, 0) if im.byte_order == 0 else (1, 2, 3)
            rows = []
            for y in range(height):
                line = data[y * im.bytes_per_line:y * im.bytes_per_line + width * 4]
                rgb = bytearray(width * 3)
                for c in range(3):
                    rgb[c::3] = line[first[c]::4]
                rows.append(bytes(rgb))
            return width, height, rows
        finally:
            im.destroy_image(ctypes.addressof(im))


def read_bmp(path):
    """(width, height, top-down rows of RGB bytes) of a 24-bit bottom-up BMP."""
    data = open(path, 'rb').read()
    off, = struct.unpack('<I', data[10:14])
    width, height = struct.unpack('<ii', data[18:26])
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        line = data[off + y * stride:off + y * stride + width * 3]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::3], line[1::3], line[0::3]
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, rows):
    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xffffffff)
    width, height = len(rows[0]) // 3, len(rows)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(b'\0' + r for r in rows), 6)) + chunk(b'IEND', b'')
    open(path, 'wb').write(png)


def uncovered(rect, front, screen):
    """Per row of the window, the list of x ranges (window coordinates) that no
    window in front covers and that lie on the screen."""
    left, top, right, bottom = rect
    spans = []
    for y in range(top, bottom):
        ranges = [(max(left, 0), min(right, screen[0]))] if 0 <= y < screen[1] else []
        for (fl, ft, fr, fb) in front:
            if not ft <= y < fb:
                continue
            cut = []
            for a, b in ranges:
                if fr <= a or fl >= b:
                    cut.append((a, b))
                    continue
                if a < fl:
                    cut.append((a, fl))
                if fr < b:
                    cut.append((fr, b))
            ranges = cut
        spans.append([(a - left, b - left) for a, b in ranges if b > a])
    return spans


def compare(xrows, wrows, rect, spans):
    """(pixels judged, pixels that differ, share of the most common screen
    colour, sampled on every fourth row and column)."""
    left, top = rect[0], rect[1]
    judged = differ = sampled = 0
    counts = {}
    for y, ranges in enumerate(spans):
        if not ranges:
            continue
        xline, wline = xrows[top + y], wrows[y]
        for a, b in ranges:
            xs, ws = xline[(left + a) * 3:(left + b) * 3], wline[a * 3:b * 3]
            judged += b - a
            if y % 4 == 0:
                for i in range((-a) % 4 * 3, len(xs), 12):
                    counts[xs[i:i + 3]] = counts.get(xs[i:i + 3], 0) + 1
                    sampled += 1
            if xs == ws:
                continue
            for i in range(0, len(xs), 3):
                if max(abs(xs[i + c] - ws[i + c]) for c in range(3)) > CHANNEL_TOLERANCE:
                    differ += 1
    flat = max(counts.values()) / sampled if sampled else 0
    return judged, differ, flat


def flat_share(rows):
    """Share of the most common colour, on every fourth row and column."""
    counts, n = {}, 0
    for line in rows[::4]:
        for i in range(0, len(line), 12):
            counts[line[i:i + 3]] = counts.get(line[i:i + 3], 0) + 1
            n += 1
    return max(counts.values()) / n if n else 0


def screen_crop(xrows, rect, spans):
    """The window's rectangle of the X screen, white where another window is
    in front or the screen ends (those pixels are judged with their own
    window)."""
    left, top, right, _ = rect
    width = right - left
    crop = []
    for y, ranges in enumerate(spans):
        line = bytearray(b'\xff' * (width * 3))
        for a, b in ranges:
            line[a * 3:b * 3] = xrows[top + y][(left + a) * 3:(left + b) * 3]
        crop.append(bytes(line))
    return crop


def region_spans(path, rect, outer):
    """Per row of the drawn rectangle, the x ranges (its coordinates) inside
    the window's region (NAME-INDEX.rgn, window coordinates); None for a
    window with no region."""
    if not os.path.exists(path):
        return None
    boxes = [tuple(int(v) for v in line.split()) for line in open(path).read().splitlines() if line]
    dx, dy = outer[0] - rect[0], outer[1] - rect[1]
    rows = []
    for y in range(rect[3] - rect[1]):
        wy = y - dy
        rows.append([(l + dx, r + dx) for (l, t, r, b) in boxes if t <= wy < b])
    return rows


def within(spans, inside):
    """The ranges of spans that lie inside, row by row."""
    return [[(max(a, c), min(b, d)) for a, b in row for c, d in keep if min(b, d) > max(a, c)]
            for row, keep in zip(spans, inside)]


def outside_white(wrows, inside):
    """The window's pixels with those outside its region made white: they
    are never shown, whatever the program left there."""
    rows = []
    for line, keep in zip(wrows, inside):
        out = bytearray(b'\xff' * len(line))
        for a, b in keep:
            out[a * 3:b * 3] = line[a * 3:b * 3]
        rows.append(bytes(out))
    return rows


def black_block(wrows):
    """The top-left corner of a solid black block in the window's own pixels."""
    height, width = len(wrows), len(wrows[0]) // 3
    black = b'\0' * (BLOCK * 3)
    tiles = [[all(wrows[ty * BLOCK + j][tx * BLOCK * 3:(tx + 1) * BLOCK * 3] == black for j in range(BLOCK))
              for tx in range(width // BLOCK)] for ty in range(height // BLOCK)]
    for ty in range(len(tiles) - 1):
        for tx in range(len(tiles[ty]) - 2):
            if all(tiles[ty + dy][tx + dx] for dy in (0, 1) for dx in (0, 1, 2)):
                return tx * BLOCK, ty * BLOCK
    return None


def drawn_rect(outer, client, caption, wine_frames):
    """The part of a window the program draws: Wine leaves the system caption
    and frame of a window that has one to the window manager, so only its
    client area is the program's; unless Wine draws them itself."""
    return client if caption and not wine_frames else outer


def black_caption(xrows, outer, client, front, screen):
    """The share of pure black pixels in the band of a system caption: the
    rows above the client area, over its width, that no window in front
    covers and that lie on the screen."""
    band = (client[0], outer[1], client[2], client[1])
    if band[3] <= band[1] or band[2] <= band[0]:
        return 0
    black = total = 0
    for y, ranges in enumerate(uncovered(band, front, screen)):
        for a, b in ranges:
            line = xrows[band[1] + y][(band[0] + a) * 3:(band[0] + b) * 3]
            total += b - a
            black += sum(1 for i in range(0, len(line), 3) if line[i:i + 3] == b'\0\0\0')
    return black / total if total else 0


def judge(screen, out, name, wine_frames):
    """The failures of one set of shots."""
    # The X server gets the pixels after the program painted them: the
    # screen is judged once two captures in a row agree.
    previous = None
    for _ in range(40):
        sw, sh, xrows = screen.capture()
        if xrows == previous:
            break
        previous = xrows
        time.sleep(0.1)
    failures, front = [], []
    if os.environ.get('ZV_SCREEN_PNGS'):  # the whole screen, to look at
        write_png(os.path.join(out, name + '-screen.png'), xrows)
    lines = open(os.path.join(out, name + '.txt'), encoding='utf-8').read().splitlines()
    if not lines:
        return ['%s: the program shows no window' % name]
    for line in lines:
        fields = line.split('\t', 11)
        index, caption, cls, title = fields[0], fields[9], fields[10], fields[11]
        outer = tuple(int(v) for v in fields[1:5])
        client = tuple(int(v) for v in fields[5:9])
        rect = drawn_rect(outer, client, caption == '1', wine_frames)
        base = os.path.join(out, '%s-%s' % (name, index))
        _, _, wrows = read_bmp(base + '.bmp')
        wrows = [r[(rect[0] - outer[0]) * 3:(rect[2] - outer[0]) * 3] for r in wrows[rect[1] - outer[1]:rect[3] - outer[1]]]
        width, height = rect[2] - rect[0], rect[3] - rect[1]
        what = '%s window %s (%s "%s" at %s)' % (name, index, cls, title, rect)
        spans = uncovered(rect, front, (sw, sh))
        inside = region_spans(base + '.rgn', rect, outer)
        if inside is not None:
            spans = within(spans, inside)
            wrows = outside_white(wrows, inside)
        band_black = black_caption(xrows, outer, client, front, (sw, sh)) if caption == '1' else 0
        front.append(rect)
        if width < MIN_SIDE or height < MIN_SIDE:
            continue
        judged, differ, flat = compare(xrows, wrows, rect, spans)
        xcrop = screen_crop(xrows, rect, spans)
        problems = []
        if band_black > CAPTION_BLACK_SHARE:
            problems.append('its caption is %d%% black on the X screen: nobody draws it' % round(band_black * 100))
        # A popup's shadow reads as one colour through its own device
        # context: then only the screen is judged.
        readable = flat_share(wrows) < 1.0
        if readable and judged and differ > judged * DIFFERENT_SHARE:
            problems.append('%d of %d pixels on the X screen differ from what it painted' % (differ, judged))
        if judged and flat > FLAT_SHARE:
            problems.append('the X screen shows it %d%% one colour' % round(flat * 100))
        for rows, where in ((xcrop, 'the X screen shows'), (wrows if readable else None, 'it painted')):
            block = black_block(rows) if rows else None
            if block:
                problems.append('%s a solid black block at %d,%d' % ((where,) + block))
        if problems:
            failures.append(what + ': ' + '; '.join(problems))
            write_png(base + '-w.png', wrows)
            write_png(base + '-x.png', xcrop)
        else:
            print('ok   %s' % what)
            if os.environ.get('ZV_SCREEN_PNGS'):  # to look at them
                write_png(base + '-x.png', xcrop)
    return failures


def stable_capture(screen):
    """The X screen once two captures in a row agree."""
    previous = None
    for _ in range(40):
        sw, sh, xrows = screen.capture()
        if xrows == previous:
            break
        previous = xrows
        time.sleep(0.1)
    return sw, sh, xrows


def check_colours(screen, out, name):
    """"colours-RRGGBB-...": the X screen shows each colour over a good area
    (a page drawn in its style sheet's colours, not as plain text)."""
    _, _, xrows = stable_capture(screen)
    if os.environ.get('ZV_SCREEN_PNGS'):
        write_png(os.path.join(out, name + '-screen.png'), xrows)
    failures = []
    for colour in name.split('-')[1:]:
        pixel = bytes.fromhex(colour)
        count = sum(sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == pixel) for row in xrows)
        if count < MIN_COLOUR_PIXELS:
            failures.append('%s: the X screen shows %d pixels of #%s' % (name, count, colour))
        else:
            print('ok   %s: %d pixels of #%s' % (name, count, colour))
    return failures


class Logger:
    """The simulated logger's control channel."""

    def __init__(self, ctl):
        self.ctl = int(ctl)

    def command(self, line):
        with socket.create_connection(('127.0.0.1', self.ctl), timeout=10) as s:
            f = s.makefile('rw', encoding='latin-1', newline='\n')
            f.write(line + '\n')
            f.flush()
            answer = f.readline().strip()
        if not answer.startswith('OK'):
            raise RuntimeError('the simulated logger answered %r to %r' % (answer, line))


def load_logger(helper, logger):
    """Three drives in the logger, the last ending in a stay, whose log reads
    wait for a release."""
    if subprocess.run([WINE, helper, 'image-stay', str(logger.ctl)], stdin=subprocess.DEVNULL).returncode != 0:
        raise RuntimeError('the simulated logger could not be loaded')
    logger.command('FAULT hold ' + LOG_READ)


def empty_fake_drives():
    """No logger mounts as a drive: the serial one is asked."""
    prefix = os.environ.get('WINEPREFIX', os.path.expanduser('~/.wine'))
    for letter in 'rs':
        folder = os.path.join(prefix, 'zv-drives', letter)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder, exist_ok=True)


def run(out, zvdrive, script, program, logger, wine_frames):
    screen = Screen()
    # The script saves its export into OUT.
    driver = subprocess.Popen([WINE, zvdrive, windows_path(script), '--', windows_path(program)], cwd=out,
                              stdin=subprocess.DEVNULL, env=dict(os.environ, ZV_SCREEN_OUT=windows_path(out)))
    failures = []
    while driver.poll() is None:
        for want in sorted(n for n in os.listdir(out) if n.endswith('.want')):
            if want == 'release-logger.want':
                logger.command('RELEASE')
            elif want.startswith('colours-'):
                failures += check_colours(screen, out, want[:-5])
            else:
                failures += judge(screen, out, want[:-5], wine_frames)
            os.remove(os.path.join(out, want))
        time.sleep(0.05)  # the driver waits on the removal of its request file
    if driver.returncode != 0:
        failures.append('the driver failed (%d)' % driver.returncode)
    return failures


def main(out, zvdrive, script, program, mode, helper, com, ctl):
    shutil.rmtree(out, ignore_errors=True)
    workspace = os.path.join(out, 'workspace')
    os.makedirs(workspace)
    # A customer where the last drive stays: its trip lists the visit.
    if subprocess.run([WINE, helper, 'customer', windows_path(workspace), CUSTOMER],
                      stdin=subprocess.DEVNULL).returncode != 0:
        raise RuntimeError('the customer could not be stored in %s' % workspace)
    logger = Logger(ctl)
    load_logger(helper, logger)
    empty_fake_drives()
    wm = None
    if mode == 'wm':
        wm = subprocess.Popen(['openbox', '--sm-disable'], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    # The script reads the English texts: another test of the slot may have
    # left another language stored.
    settings = {LOCATION: ('REG_SZ', windows_path(workspace)), LANGUAGE: ('REG_SZ', '1033'),
                'GPSAutoScan': ('REG_DWORD', '0'), 'GPSComPort': ('REG_DWORD', com),
                # The script switches the unit from metric and back.
                'DistanceUnit': ('REG_SZ', '0')}
    old = {name: query(name) for name in settings}
    for name, (kind, value) in settings.items():
        reg('add', OPTIONS, '/v', name, '/t', kind, '/d', value, '/f')
    wine_frames = wm is None
    frames_key = APP_X11 % os.path.basename(program)
    old_decorated = query('Decorated', frames_key)
    if wine_frames:
        reg('add', frames_key, '/v', 'Decorated', '/t', 'REG_SZ', '/d', 'N', '/f')
    try:
        failures = run(out, zvdrive, script, program, logger, wine_frames)
    finally:
        if old_decorated:
            reg('add', frames_key, '/v', 'Decorated', '/t', old_decorated[0], '/d', old_decorated[1], '/f')
        elif wine_frames:
            reg('delete', frames_key, '/v', 'Decorated', '/f')
        for name, was in old.items():
            if was:
                reg('add', OPTIONS, '/v', name, '/t', was[0], '/d', was[1], '/f')
            else:
                reg('delete', OPTIONS, '/v', name, '/f')
        if wm:
            wm.terminate()
            wm.wait()
    if failures:
        sys.exit('screen_check:\n  ' + '\n  '.join(failures))
    print('screen_check: every window on the X screen is what the program painted')


if __name__ == '__main__':
    main(*sys.argv[1:])
