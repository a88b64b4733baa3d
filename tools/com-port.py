#!/usr/bin/env python3
"""Makes a serial port for Wine: a pseudo-terminal whose slave end is linked as
dosdevices/comN in the Wine prefix. The master end answers as a device would;
by default it echoes every byte back (a loopback plug).

  com-port.py start --port N [--pidfile F]   fork, link, echo until stopped
  com-port.py stop --pidfile F
Other tools import make_port() and detach() and run their own device on the
master end.
"""
import argparse, os, signal, sys, time, tty


def prefix():
    p = os.environ.get("WINEPREFIX")
    if not p:
        sys.exit("com-port: WINEPREFIX is not set")
    return p


def make_port(n):
    """Returns (master_fd, slave_fd, link) with comN linked to the pty."""
    master, slave = os.openpty()
    tty.setraw(slave)
    link = os.path.join(prefix(), "dosdevices", "com%d" % n)
    try:
        os.unlink(link)
    except FileNotFoundError:
        pass
    os.symlink(os.ttyname(slave), link)
    return master, slave, link


def detach(pidfile):
    """Forks. The parent writes the child's pid to pidfile (when there is one)
    and gets True; the child, in a session of its own with its standard files
    on /dev/null, gets False."""
    pid = os.fork()
    if pid:
        if pidfile:
            with open(pidfile, "w") as f:
                f.write(str(pid))
        return True
    os.setsid()
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    return False


def echo(master):
    while True:
        try:
            data = os.read(master, 4096)
        except OSError:
            time.sleep(0.01)
            continue
        if data:
            os.write(master, data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cmd", choices=["start", "stop"])
    ap.add_argument("--port", type=int, default=9)
    ap.add_argument("--pidfile")
    a = ap.parse_args()
    if a.cmd == "stop":
        try:
            pid = int(open(a.pidfile).read())
            os.kill(pid, signal.SIGTERM)
        except (OSError, ValueError):
            pass
        return
    master, slave, link = make_port(a.port)
    if detach(a.pidfile):
        return
    signal.signal(signal.SIGTERM, lambda *_: (os.path.lexists(link) and os.unlink(link), os._exit(0)))
    echo(master)


if __name__ == "__main__":
    main()
