#!/usr/bin/env python3
"""A documents folder of the whole-program tests' own, so that they never
write into a home folder the Wine prefix links to, and start on an empty
workspace.
  program_home.py setup DIR     DIR/Documents becomes the documents folder
                                and the program's stored options are removed
  program_home.py restore DIR   the prefix's documents folder as it was
  program_home.py check DIR     after a first start: the command log and dump
                                created empty there, the workspace inside it
  program_home.py language LOG  after a start that replayed language.cmd: the
                                command logged, the new language and units
                                stored
  program_home.py workspace DIR ZVDRIVE PROGRAM
                                Options with a copy of the workspace typed
                                in: the program stores it, restarts itself
                                and the new copy comes up; the location is
                                put back afterwards
  program_home.py language-restart DIR ZVDRIVE PROGRAM
                                Options with German chosen: stored, the
                                program restarts in it; the language is put
                                back afterwards
  program_home.py damaged DIR ZVDRIVE PROGRAM
                                a workspace whose database is damaged: the
                                program says so with the folder and offers
                                no user; No ends it with 1, Yes and a folder
                                restart it there; the damaged workspace is
                                left byte for byte, the location put back
  program_home.py frame-fails ZVDRIVE SCRIPT PROGRAM
                                the program whose main frame fails to be made
                                (test switch; the script expects its exit
                                code) leaves a trace log that says so after
                                ">>init mainframe", runs the shutdown and
                                ends with the end line
  program_home.py engine DIR ZVDRIVE SCRIPT PROGRAM
                                the program started as an engine sub-process
                                (the script expects its exit code) writes no
                                trace log and leaves the command log and dump
                                as they were
"""
import json
import os
import shutil
import subprocess
import sys

from winereg import WINE, query, reg

FOLDERS = {
    'user': r'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders',
    'shell': r'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders',
}
OPTIONS = r'HKCU\Software\Morvex Applications\Zentrolog'


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def setup(home):
    saved = os.path.join(os.path.dirname(os.path.abspath(home)), os.path.basename(home) + '.saved.json')
    if not os.path.exists(saved):
        values = {k: query(key, 'Personal') for k, key in FOLDERS.items()}
        with open(saved, 'w') as f:
            json.dump(values, f)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, 'Documents'))
    docs = windows_path(os.path.join(home, 'Documents'))
    reg('add', FOLDERS['user'], '/v', 'Personal', '/t', 'REG_EXPAND_SZ', '/d', docs, '/f')
    reg('add', FOLDERS['shell'], '/v', 'Personal', '/t', 'REG_SZ', '/d', docs, '/f')
    reg('delete', OPTIONS, '/f')
    if query(FOLDERS['user'], 'Personal') != ('REG_EXPAND_SZ', docs):
        sys.exit('program_home: the documents folder could not be set')


def restore(home):
    saved = os.path.join(os.path.dirname(os.path.abspath(home)), os.path.basename(home) + '.saved.json')
    if not os.path.exists(saved):
        return
    with open(saved) as f:
        values = json.load(f)
    for k, key in FOLDERS.items():
        if values.get(k):
            kind, value = values[k]
            reg('add', key, '/v', 'Personal', '/t', kind, '/d', value, '/f')
    # The stored workspace pointed into the test's folder.
    reg('delete', OPTIONS, '/f')
    os.remove(saved)


def check(home):
    docs = os.path.join(home, 'Documents')
    errors = []
    for name in ('cmdLog.cmd', 'dump.log'):
        path = os.path.join(docs, name)
        if not os.path.isfile(path):
            errors.append('%s missing' % name)
        elif open(path, 'rb').read().lstrip(b'\xff\xfe'):
            errors.append('%s not empty' % name)
    workspace = os.path.join(docs, 'Zentrova_Workspace')
    if not os.path.isdir(workspace):
        errors.append('no workspace in the documents folder')
    stored = query(OPTIONS + r'\OptionsSetting', 'Zentrolog_Workspace_Location')
    if not stored or stored[1] != windows_path(docs) + '\\Zentrova_Workspace':
        errors.append('workspace location stored as %r' % (stored,))
    if errors:
        sys.exit('program_home: ' + '; '.join(errors))
    print('program_home: first start left its files in the documents folder')


def language(log):
    text = open(log, 'rb').read().decode('utf-16')
    errors = []
    if 'toolOptions( { "displayLanguage" : "1031" , "latlng" : "deg" , "unit" : "metric" } );' not in text:
        errors.append('command log holds %r' % text)
    for name, want in (('DisplayLanguage', '1031'), ('DistanceUnit', '0'), ('LatLongUnit', '1')):
        got = query(OPTIONS + r'\OptionsSetting', name)
        if not got or got[1] != want:
            errors.append('%s stored as %r' % (name, got))
    if errors:
        sys.exit('program_home: ' + '; '.join(errors))
    print('program_home: the replayed options were logged and kept')


def trace_logs():
    temp = os.path.join(os.environ.get('WINEPREFIX', os.path.expanduser('~/.wine')), 'drive_c', 'users')
    found = set()
    for root, _, files in os.walk(temp):
        if os.path.basename(root) == 'Morvex':
            found.update(os.path.join(root, f) for f in files if f.startswith('ZV'))
    return found


def engine(home, zvdrive, script, program):
    docs = os.path.join(home, 'Documents')
    marks = {}
    for name in ('cmdLog.cmd', 'dump.log'):
        marks[name] = ('kept by the engine sub-process: ' + name).encode('utf-16')
        with open(os.path.join(docs, name), 'wb') as f:
            f.write(marks[name])
    before = trace_logs()
    run = subprocess.run([WINE, zvdrive, windows_path(script), '--', windows_path(program), '--type=renderer'],
                         stdin=subprocess.DEVNULL)
    errors = [] if run.returncode == 0 else ['the driver failed (%d)' % run.returncode]
    for name, mark in marks.items():
        if open(os.path.join(docs, name), 'rb').read() != mark:
            errors.append('%s was touched' % name)
    if trace_logs() - before:
        errors.append('a trace log was written')
    if errors:
        sys.exit('program_home: ' + '; '.join(errors))
    print('program_home: the engine sub-process ended and touched no log')


def frame_fails(zvdrive, script, program):
    before = {path: os.path.getmtime(path) for path in trace_logs()}
    run = subprocess.run([WINE, zvdrive, windows_path(script), '--', windows_path(program), '-zvTestFailFrame'],
                         stdin=subprocess.DEVNULL)
    errors = [] if run.returncode == 0 else ['the driver failed (%d)' % run.returncode]
    # A run in the same minute as an earlier one starts that file again.
    texts = [open(path, 'rb').read().decode('utf-16') for path in trace_logs()
             if before.get(path) != os.path.getmtime(path)]
    texts = [t for t in texts if '>>init mainframe\n' in t]
    if len(texts) != 1:
        errors.append('%d new trace logs name the main frame' % len(texts))
    else:
        text = texts[0]
        if '>>init mainframe\n>>allocate mainframe failed\n' not in text:
            errors.append('no failure line after ">>init mainframe"')
        if '>>RegisterCmdTable' in text or '>>load mainframe' in text:
            errors.append('start-up went on or wrote a text of its own')
        if not text.endswith('>>save project db\n>>app exit\n>> End of debug dumping\n'):
            errors.append('the log ends with %r' % text[-80:])
    if errors:
        sys.exit('program_home: ' + '; '.join(errors))
    print('program_home: the frame that failed was traced and the trace log ended')


RESTART_SCRIPT = """main
command | 32774
dialog | Preferred Language
%s
press | 1
box | %s | 1
exit | 0
adopt | Morvex - Zentrova
main
close
exit | 0
"""


def restart(home, zvdrive, program, change, box, name, want):
    """Runs Options with the change, checks the stored value and puts the
    old one back; a list of what went wrong."""
    old = query(OPTIONS + r'\OptionsSetting', name)
    script = os.path.join(home, 'restart-%s.zvd' % name)
    with open(script, 'w', encoding='utf-8') as f:
        f.write(RESTART_SCRIPT % (change, box))
    run = subprocess.run([WINE, zvdrive, windows_path(script), '--', windows_path(program)], stdin=subprocess.DEVNULL)
    stored = query(OPTIONS + r'\OptionsSetting', name)
    if old:
        reg('add', OPTIONS + r'\OptionsSetting', '/v', name, '/t', old[0], '/d', old[1], '/f')
    else:
        reg('delete', OPTIONS + r'\OptionsSetting', '/v', name, '/f')
    errors = [] if run.returncode == 0 else ['the driver failed (%d)' % run.returncode]
    if not stored or stored[1] != want:
        errors.append('%s stored as %r' % (name, stored))
    return errors


def workspace(home, zvdrive, program):
    docs = os.path.join(home, 'Documents')
    moved = os.path.join(docs, 'Zentrova_Workspace_Moved')
    shutil.rmtree(moved, ignore_errors=True)
    shutil.copytree(os.path.join(docs, 'Zentrova_Workspace'), moved)
    errors = restart(home, zvdrive, program, 'type | 1346 | ' + windows_path(moved), 'Need to restart the software',
                     'Zentrolog_Workspace_Location', windows_path(moved))
    if errors:
        sys.exit('program_home: ' + '; '.join(errors))
    print('program_home: the new workspace was stored and the restarted program came up')


def language_restart(home, zvdrive, program):
    # The box already speaks the chosen language.
    errors = restart(home, zvdrive, program, 'select | 1232 | Deutsch', 'Die Software muss neu gestartet werden',
                     'DisplayLanguage', '1031')
    if errors:
        sys.exit('program_home: ' + '; '.join(errors))
    print('program_home: the chosen language was stored and the restarted program came up')


DAMAGED_QUIT = """box | ###Can not open DB | 1
dialog | The workspace cannot be opened
expect-text | %s
press | 7
gone
exit | 1
"""

# The folder browser opens on the damaged workspace's parent; OK takes it.
DAMAGED_OTHER = """box | ###Can not open DB | 1
dialog | The workspace cannot be opened
press | 6
gone
dialog | Select Folder:
press | 1
gone
exit | 0
adopt | Morvex - Zentrova
box | Please create an user first... | 1
dialog | User Name:
type | 1028 | Ann Elsewhere
press | 1
window | Morvex - Zentrova
close
exit | 0
"""


def snapshot(folder):
    """Every file's bytes but the lock file's, which any start takes."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if os.path.relpath(path, folder) != 'single':
                found[os.path.relpath(path, folder)] = open(path, 'rb').read()
    return found


def damaged(home, zvdrive, program):
    docs = os.path.join(home, 'Documents')
    parent = os.path.join(docs, 'Damaged')
    shutil.rmtree(parent, ignore_errors=True)
    folder = os.path.join(parent, 'Zentrova_Workspace')
    shutil.copytree(os.path.join(docs, 'Zentrova_Workspace'), folder)
    with open(os.path.join(folder, 'SportProjIndex', 'nvuser.poi'), 'wb') as f:
        f.write(b'not a database ' * 300)
    before = snapshot(folder)
    name = 'Zentrolog_Workspace_Location'
    old = query(OPTIONS + r'\OptionsSetting', name)
    reg('add', OPTIONS + r'\OptionsSetting', '/v', name, '/t', 'REG_SZ', '/d', windows_path(folder), '/f')
    errors = []
    for label, text in (('quit', DAMAGED_QUIT % windows_path(folder)), ('other', DAMAGED_OTHER)):
        script = os.path.join(home, 'damaged-%s.zvd' % label)
        with open(script, 'w', encoding='utf-8') as f:
            f.write(text)
        run = subprocess.run([WINE, zvdrive, windows_path(script), '--', windows_path(program)],
                             stdin=subprocess.DEVNULL)
        if run.returncode != 0:
            errors.append('the driver failed on %s (%d)' % (label, run.returncode))
        if snapshot(folder) != before:
            errors.append('the damaged workspace was changed (%s)' % label)
    stored = query(OPTIONS + r'\OptionsSetting', name)
    if old:
        reg('add', OPTIONS + r'\OptionsSetting', '/v', name, '/t', old[0], '/d', old[1], '/f')
    else:
        reg('delete', OPTIONS + r'\OptionsSetting', '/v', name, '/f')
    if not stored or stored[1] != windows_path(parent):
        errors.append('%s stored as %r' % (name, stored))
    if not os.path.isdir(os.path.join(parent, 'SportProjIndex')):
        errors.append('no workspace was made in the chosen folder')
    if errors:
        sys.exit('program_home: ' + '; '.join(errors))
    print('program_home: the damaged workspace was named, left alone, and another one chosen')


if __name__ == '__main__':
    commands = {'setup': setup, 'restore': restore, 'check': check, 'language': language, 'engine': engine,
                'workspace': workspace, 'language-restart': language_restart, 'damaged': damaged,
                'frame-fails': frame_fails}
    commands[sys.argv[1]](*sys.argv[2:])
