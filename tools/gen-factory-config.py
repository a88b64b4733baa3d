#!/usr/bin/env python3
"""Writes the factory settings record of the logger that mounts as a drive
("DevDefaultConfig/5200SR-Default.CFG"): 96 bytes, little-endian, with the
check byte at offset 4 (XOR of the other 95). Usage: gen-factory-config.py OUT"""
import os
import struct
import sys

SIZE = 96
CHECK_AT = 4

# offset, struct format, value, meaning
FIELDS = [
    (0, "4s", b"5200", "record mark (the logger's own)"),
    (5, "B", 1, "record version (the logger's own)"),
    (6, "<h", 0, "time zone, hours"),
    (8, "<I", 10, "period copy 1"),
    (12, "<I", 10, "period copy 2"),
    (16, "<I", 10, "period, tenths of a second"),
    (20, "<I", 0, "speed threshold, tenths of km/h (off)"),
    (24, "<I", 0, "distance step, tenths of a metre (off)"),
    (29, "B", 0x0F, "NMEA sentences GGA, GSA, GSV, RMC"),
    (31, "B", 1, "G sensor"),
    (32, "B", 1, "power saving"),
    (33, "B", 0, "NMEA output editable"),
    (34, "B", 0, "Bluetooth"),
    (35, "B", 1, "buzzer"),
    (80, "<I", 600, "power saving delay, seconds"),
]


def build():
    rec = bytearray(SIZE)
    for offset, fmt, value, _ in FIELDS:
        struct.pack_into(fmt, rec, offset, value)
    check = 0
    for i, b in enumerate(rec):
        if i != CHECK_AT:
            check ^= b
    rec[CHECK_AT] = check
    return bytes(rec)


def main():
    out = sys.argv[1]
    data = build()
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
