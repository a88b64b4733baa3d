"""The Wine registry of the whole-program checks, through Wine's reg tool
(ZV_WINE names the loader)."""
import os
import subprocess

WINE = os.environ.get('ZV_WINE', '/usr/lib/wine/wine64')


def reg(*args):
    out = subprocess.run([WINE, 'reg'] + list(args), stdin=subprocess.DEVNULL, capture_output=True)
    return out.stdout.decode('utf-8', 'replace').replace('\r', '')


def query(key, name):
    """The value's (type, data), or None when it is not there."""
    for line in reg('query', key, '/v', name).splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[1], parts[2]
    return None
