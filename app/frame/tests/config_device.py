#!/usr/bin/env python3
"""Config Device in the whole program: prepares the simulated logger, the
stored options and the two fake removable drives, runs a zvdrive script
against the program and judges what reached the logger, the registry and
the drive.
  config_device.py ok CTL COM ZVDRIVE SCRIPT PROGRAM
      serial logger on COM (simulator control port CTL), drives empty: the
      name written to the logger, the typed period stored
  config_device.py cancel CTL COM ZVDRIVE SCRIPT PROGRAM
      the same, cancelled: the logger read, nothing written or stored
  config_device.py drive FACTORY ZVDRIVE SCRIPT PROGRAM
      R: holds a mass-storage logger whose record is the factory one: after
      the run it has the buzzer off and a fresh check byte
  config_device.py clear
      both drives empty
"""
import os
import re
import shutil
import socket
import subprocess
import sys

from winereg import WINE, query, reg

OPTIONS = r'HKCU\Software\Morvex Applications\Zentrolog\OptionsSetting'
PREFIX = os.environ.get('WINEPREFIX', os.path.expanduser('~/.wine'))
DRIVES = [os.path.join(PREFIX, 'zv-drives', letter) for letter in ('r', 's')]
# What the dialogs type: the name, and the period of the first log-mode set
# (stored whether or not its box is checked).
NAME = 'ZvCar'
PERIOD = '7'
# The sentences that change a logger; everything else only asks.
WRITES = re.compile(r'^(PMTK182,1,|ZERI\d{3},[123],|ZERI01[23],)')
BUZZER_AT = 35
CHECK_AT = 4


def sim(port, *commands):
    """Sends control commands; the answer lines of the last one."""
    with socket.create_connection(('127.0.0.1', int(port)), timeout=10) as s:
        f = s.makefile('rw', encoding='latin-1', newline='\n')
        lines = []
        for command in commands:
            f.write(command + '\n')
            f.flush()
            first = f.readline().strip()
            if not first.startswith('OK'):
                sys.exit('config_device: %s answered %s' % (command, first))
            lines = [first]
            if command == 'TRANSCRIPT':
                lines = [f.readline().rstrip('\r\n') for _ in range(int(first.split()[1]))]
        return lines


def clear_drives():
    for root in DRIVES:
        os.makedirs(root, exist_ok=True)
        for name in os.listdir(root):
            path = os.path.join(root, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)


def period():
    value = query(OPTIONS + r'\GPSLogOptions\0', 'GPSLogPeriod')
    return value[1] if value else None


def serial(ctl, com):
    sim(ctl, 'RESET', 'CLEAR')
    reg('add', OPTIONS, '/v', 'GPSAutoScan', '/t', 'REG_SZ', '/d', '0', '/f')
    reg('add', OPTIONS, '/v', 'GPSComPort', '/t', 'REG_SZ', '/d', com, '/f')
    reg('delete', OPTIONS + r'\GPSLogOptions', '/f')
    clear_drives()


def writes(ctl):
    return [line for line in sim(ctl, 'TRANSCRIPT') if WRITES.match(line)]


def check_ok(ctl):
    sent = writes(ctl)
    errors = []
    if 'ZERI002,1,' + NAME not in sent:
        errors.append('the name was not written: %r' % sent)
    if period() != PERIOD:
        errors.append('period stored as %r' % period())
    if errors:
        sys.exit('config_device: ' + '; '.join(errors))
    print('config_device: OK wrote %d settings and stored the period' % len(sent))


def check_cancel(ctl):
    sent = writes(ctl)
    errors = []
    if sent:
        errors.append('Cancel wrote %r' % sent)
    if not any(line.startswith('ZERI002,2') for line in sim(ctl, 'TRANSCRIPT')):
        errors.append('the logger was never read')
    if period() is not None:
        errors.append('period stored as %r' % period())
    if errors:
        sys.exit('config_device: ' + '; '.join(errors))
    print('config_device: Cancel wrote nothing')


def drive(factory):
    clear_drives()
    config = os.path.join(DRIVES[0], 'CONFIG')
    os.makedirs(config)
    with open(os.path.join(config, 'Device.sys'), 'wb') as f:
        f.write(b'FR-5200SR for identification only\r\nVersion:1.2.3\r\n'
                b'@BL: V 1.2.3\r\n@AP: V 1.2.3\r\n@BLE: 2.0.1\r\nSN:00123\r\n')
    shutil.copyfile(factory, os.path.join(config, 'SYSTEM.CFG'))


def check_drive(factory):
    with open(factory, 'rb') as f:
        want = bytearray(f.read())
    with open(os.path.join(DRIVES[0], 'CONFIG', 'SYSTEM.CFG'), 'rb') as f:
        got = f.read()
    want[BUZZER_AT] = 0
    check = 0
    for i, b in enumerate(want):
        if i != CHECK_AT:
            check ^= b
    want[CHECK_AT] = check
    if got != bytes(want):
        diff = [(i, want[i], got[i]) for i in range(min(len(got), len(want))) if got[i] != want[i]]
        sys.exit('config_device: SYSTEM.CFG has %d bytes, differing at %r' % (len(got), diff))
    print('config_device: the record on R: has the buzzer off and a fresh check byte')


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def drive_program(zvdrive, script, program):
    run = subprocess.run([WINE, zvdrive, windows_path(script), '--', windows_path(program)], stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit('config_device: the driver failed (%d)' % run.returncode)


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == 'clear':
        clear_drives()
    elif command in ('ok', 'cancel'):
        ctl, com, program = args[0], args[1], args[2:]
        serial(ctl, com)
        try:
            drive_program(*program)
        finally:
            clear_drives()
        (check_ok if command == 'ok' else check_cancel)(ctl)
    elif command == 'drive':
        factory, program = args[0], args[1:]
        drive(factory)
        try:
            drive_program(*program)
            check_drive(factory)
        finally:
            clear_drives()
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
