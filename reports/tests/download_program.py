#!/usr/bin/env python3
"""The whole program downloads a serial logger's log as a user would.

download_program.py HOME OUT ZVDRIVE PROGRAM HELPER SCRIPT PLAY COM CTL

Prepares the options of the workspace that the first-start test made in
HOME/Documents (no automatic port scan, the simulator's COM port, trip type 2),
empties the fake drives R: and S:, loads the simulator (HELPER image), runs
the driver SCRIPT against PROGRAM with -log, -dump and -play in OUT, takes
the screenshots the script asks for (when ../shared/tools/winshot beside the
repository, or the one ZV_WINSHOT names, exists),
then checks the exit code, the simulator's transcript (the log read, no
erase), the command log (the options, then the download) and the workspace
(HELPER check).
"""
import os
import shutil
import subprocess
import sys
import time

WINE = os.environ.get('ZV_WINE', '/usr/lib/wine/wine64')
OPTIONS = r'HKCU\Software\Morvex Applications\Zentrolog\OptionsSetting'
# The screenshot tool lives beside the repository, not in it.
WINSHOT = os.environ.get('ZV_WINSHOT') or os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..',
                                                       'shared', 'tools', 'winshot', 'winshot.sh')


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def wine(*args, **kw):
    return subprocess.run([WINE] + list(args), stdin=subprocess.DEVNULL, capture_output=True, **kw)


def set_options(com):
    for name, value in (('GPSAutoScan', 0), ('GPSComPort', com), ('DefaultSportType', 2), ('DisplayLanguage', 0)):
        wine('reg', 'add', OPTIONS, '/v', name, '/t', 'REG_DWORD', '/d', str(value), '/f')


def empty_fake_drives():
    prefix = os.environ.get('WINEPREFIX', os.path.expanduser('~/.wine'))
    for letter in 'rs':
        folder = os.path.join(prefix, 'zv-drives', letter)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder, exist_ok=True)


def run_driver(out, zvdrive, script, program, log, play):
    """Runs the driver; answers its screenshot requests (NAME.want)."""
    args = [WINE, zvdrive, windows_path(script), '--', windows_path(program), '-log:' + windows_path(log),
            '-dump:' + windows_path(os.path.join(out, 'dump.log')), '-play:' + windows_path(play)]
    driver = subprocess.Popen(args, cwd=out, stdin=subprocess.DEVNULL)
    while driver.poll() is None:
        for name in os.listdir(out):
            if name.endswith('.want'):
                shot = os.path.join(out, name[:-5] + '.png')
                if os.path.exists(WINSHOT):
                    # The foreground window: the wizard, then the main window.
                    title = 'Select Trip(s)' if name.startswith('page2') else 'Morvex - Zentrova'
                    subprocess.run(['bash', WINSHOT, shot, title], stdin=subprocess.DEVNULL, capture_output=True)
                os.remove(os.path.join(out, name))
        time.sleep(0.1)
    return driver.returncode


def main(home, out, zvdrive, program, helper, script, play, com, ctl):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    set_options(int(com))
    empty_fake_drives()
    if wine(helper, 'image', ctl).returncode != 0:
        sys.exit('download_program: the simulator could not be loaded')
    log = os.path.join(out, 'cmdLog.cmd')
    errors = []
    rc = run_driver(out, zvdrive, script, program, log, play)
    if rc != 0:
        errors.append('the driver failed (%d)' % rc)
    transcript = wine(helper, 'transcript', ctl).stdout.decode('utf-8', 'replace').splitlines()
    if not any(line.startswith('PMTK182,7,') for line in transcript):
        errors.append('the log was not read: %r' % transcript[:20])
    if any(line.startswith('PMTK182,6') for line in transcript):
        errors.append('the log was erased')
    text = open(log, 'rb').read().decode('utf-16') if os.path.exists(log) else ''
    options, download = text.find('toolOptions('), text.find('gpsReadDeviceLog(')
    if options < 0 or download < options:
        errors.append('command log holds %r' % text)
    check = wine(helper, 'check', windows_path(os.path.join(home, 'Documents', 'Zentrova_Workspace')))
    sys.stdout.write(check.stdout.decode('utf-8', 'replace'))
    if check.returncode != 0:
        errors.append(check.stderr.decode('utf-8', 'replace').strip())
    if errors:
        sys.exit('download_program: ' + '; '.join(errors))
    print('download_program: the two longer drives became trips; screenshots in %s' % out)


if __name__ == '__main__':
    main(*sys.argv[1:])
