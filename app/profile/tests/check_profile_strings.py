#!/usr/bin/env python3
"""Every string id of the profile page is in the program's string table with
a text in each of its eleven languages."""
import re
import sys

header, table = sys.argv[1], sys.argv[2]
ids = {int(v) for k, v in re.findall(r'#define (IDS_\w+) (\d+)', open(header, encoding='utf-8').read())}
# Cancel and the first-user message are rows of the start-up's strings.
ids -= {91, 96}
rows = {}
for n, line in enumerate(open(table, encoding='utf-8'), 1):
    if not line.strip() or line.lstrip().startswith('#'):
        continue
    cols = [c.strip() for c in line.rstrip('\n').split('|')]
    if len(cols) != 12 or not all(cols):
        sys.exit('strings.tbl:%d: an id and eleven texts expected' % n)
    rows[int(cols[0])] = cols[1:]
missing = sorted(ids - set(rows))
if missing:
    sys.exit('missing ids: %s' % ', '.join(map(str, missing)))
print('%d profile strings in 11 languages' % len(ids))
