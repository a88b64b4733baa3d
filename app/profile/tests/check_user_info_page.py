#!/usr/bin/env python3
"""Reads the user information page written by app_profile_tests with Python's
own HTML parser: eight value cells holding the user's texts unchanged, one
script element (the page's own) and one link."""
import html.parser
import sys

EXPECTED = ['</td></tr></table><script>alert(1)</script>', 'A & B', '<!-- x -->', '"quoted"', "'single'",
            '<img src=x onerror=y>', ']]>', '&amp;']


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cells, self.cell, self.scripts, self.links, self.tags = [], None, 0, 0, []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == 'script':
            self.scripts += 1
        if tag == 'a':
            self.links += 1
        if tag == 'td' and ('class', 'data_wrap') in attrs:
            self.cell = ''

    def handle_endtag(self, tag):
        if tag == 'td' and self.cell is not None:
            self.cells.append(self.cell.strip('\n'))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


text = open(sys.argv[1], 'rb').read()
if not text.startswith(b'\xff\xfe'):
    sys.exit('no UTF-16LE byte-order mark')
page = Page()
page.feed(text[2:].decode('utf-16-le'))
page.close()
problems = []
if page.cells != EXPECTED:
    problems.append('cells %r' % page.cells)
if page.scripts != 1 or page.links != 1:
    problems.append('%d scripts, %d links' % (page.scripts, page.links))
if 'img' in page.tags:
    problems.append('an img element came from a text')
if problems:
    sys.exit('; '.join(problems))
print('8 values read back unchanged')
