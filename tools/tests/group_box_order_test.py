#!/usr/bin/env python3
"""Every dialog template of the tree lists a group box after the buttons,
check boxes and radio buttons that lie inside it.

The toolkit's buttons and group boxes clip their siblings: a group box
earlier in a template lies above the buttons after it, so those buttons are
never drawn on the screen (they show as black bars).

group_box_order_test.py ROOT"""
import os
import re
import sys

BUTTONS = {'PUSHBUTTON', 'DEFPUSHBUTTON', 'AUTORADIOBUTTON', 'RADIOBUTTON', 'AUTOCHECKBOX', 'CHECKBOX', 'STATE3',
           'AUTO3STATE'}
DIALOG = re.compile(r'^\s*(\w+)\s+DIALOG(EX)?\b')


def fields(text):
    """The comma-separated fields of a statement, quotes kept whole."""
    out, field, quoted = [], '', False
    for c in text:
        if c == '"':
            quoted = not quoted
        if c == ',' and not quoted:
            out.append(field.strip())
            field = ''
        else:
            field += c
    out.append(field.strip())
    return out


def control(statement):
    """(kind, rectangle) of a control statement: kind 'group', 'button' or
    None."""
    keyword, rest = (statement.split(None, 1) + [''])[:2]
    f = fields(rest)
    try:
        if keyword == 'CONTROL':
            rect = [int(v) for v in f[4:8]]
            if f[2].strip('"').lower() != 'button':
                return None, rect
            return ('group' if 'BS_GROUPBOX' in f[3] else 'button'), rect
        if keyword == 'GROUPBOX':
            return 'group', [int(v) for v in f[2:6]]
        if keyword in BUTTONS:
            return 'button', [int(v) for v in f[2:6]]
    except (ValueError, IndexError):
        pass
    return None, None


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def statements(lines):
    """The template's statements between BEGIN and END, continued lines
    joined."""
    out, current = [], ''
    for line in lines:
        line = line.split('//')[0].strip()
        if not line:
            continue
        current = current + ' ' + line if current else line
        if not current.endswith((',', '|')):
            out.append(current)
            current = ''
    return out


def check_file(path):
    problems, name, body, inside_body = [], None, [], False
    for line in open(path, encoding='utf-8', errors='replace'):
        match = DIALOG.match(line)
        if match:
            name, body, inside_body = match.group(1), [], False
            continue
        if name and line.strip() == 'BEGIN':
            inside_body = True
            continue
        if name and inside_body and line.strip() == 'END':
            controls = [control(s) for s in statements(body)]
            for i, (kind, rect) in enumerate(controls):
                if kind != 'group':
                    continue
                for later, later_rect in controls[i + 1:]:
                    if later == 'button' and inside(later_rect, rect):
                        problems.append('%s: dialog %s lists a group box at %s before a button inside it at %s' %
                                        (path, name, rect, later_rect))
            name, inside_body = None, False
            continue
        if inside_body:
            body.append(line)
    return problems


def main(root):
    problems, files = [], 0
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
        for n in names:
            if n.endswith('.rc'):
                files += 1
                problems += check_file(os.path.join(folder, n))
    if problems:
        sys.exit('\n'.join(problems))
    print('group_box_order: %d resource scripts, every group box after the buttons inside it' % files)


if __name__ == '__main__':
    main(sys.argv[1])
