#!/usr/bin/env python3
"""Checks the command log the program wrote while it replayed tests/play.cmd:
every replayed command logs itself (undo with nothing to undo logs nothing)."""
import sys

got = open(sys.argv[1], 'rb').read()
lines = ['mergeTrack( {  } );', 'splitTrack( { "wayPointId" : 0 } );']
want = b'\xff\xfe' + ''.join(l + '\r\r\n' for l in lines).encode('utf-16-le')
if got != want:
    print('command log differs:\n got  %r\n want %r' % (got, want))
    sys.exit(1)
print('command log as expected')
