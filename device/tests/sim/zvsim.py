#!/usr/bin/env python3
"""Simulated GPS data logger for the device tests.

Plays a protocol A logger on a pseudo-terminal linked as dosdevices/comN of
the Wine prefix, and takes orders from the test process over a line-based
control channel on 127.0.0.1 (see README.md).

  zvsim.py start --com N --ctl PORT --pidfile F   fork, serve until stopped
  zvsim.py stop --pidfile F
"""
import argparse, array, fcntl, importlib.util, os, select, signal, socket, sys, termios, time

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "com_port", os.path.join(HERE, "..", "..", "..", "tools", "com-port.py"))
com_port = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(com_port)


def checksum(body):
    x = 0
    for b in body.encode("latin-1"):
        x ^= b
    return x


def frame(body, sumtext=None):
    if sumtext is None:
        sumtext = "%02X" % checksum(body)
    return ("$%s*%s\r\n" % (body, sumtext)).encode("latin-1")


class Logger:
    """State of the simulated logger and its answers."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.v = {
            "model": "MVX5200X", "firmware": "AXN_1.0-B_1.3_C01,0000,MVX5200X,1.0",
            "name": "MyLogger", "format": 0x2003F, "time": 50, "dist": 0, "speed": 0,
            "fullmode": 1, "used": 0, "records": 0, "flashid": "C22016C22016",
            "fixint": 1000, "zeri003": 0, "zeri004": 0, "zeri005": 0, "speedlog": "0,0,0",
            "aux": "0,0", "mode": 0, "intervals": "50,0,0", "logmodes": "T10D0S0A0;A1L10H60LT10MT5HT2",
            "z395_7": 0, "z395_11": 0, "z411": 0, "dated": "0", "day": "0",
            "epo": "0,0,0,0,0", "pvnx0": "1,0,1,0.0,0,0.0,0,0.0,0,0.0,0", "pvnx8": "0,0",
            "user": "", "password": "", "flashsize": 4194304,
        }
        self.logging = 1
        self.rate = 115200
        self.baud = 0           # line rate for pacing; 0 = as fast as possible
        self.flash = bytearray(b"\xff" * self.v["flashsize"])
        self.transcript = []
        self.replies = {}       # body prefix -> list of reply bodies (or [] = none)
        self.faults = []        # dicts, see fault()
        self.chatter = False
        self.binary = False     # EPO binary mode (entered with PMTK253)
        self.epo_next = 0       # sequence the next EPO packet must carry
        self.xm = False         # second logger family: "$c" commands and 132-byte blocks
        self.xm_pos = 0
        self.epo_file = b""

    # -- control side --
    def set(self, key, value):
        if key in ("format",):
            self.v[key] = int(value, 16)
        elif key in ("time", "dist", "speed", "fullmode", "used", "records", "fixint", "zeri003",
                     "zeri004", "zeri005", "mode", "z395_7", "z395_11", "z411"):
            self.v[key] = int(value)
        elif key == "flashsize":
            self.v[key] = int(value)
            self.flash = bytearray(b"\xff" * int(value))
        elif key == "logging":
            self.logging = int(value)
        elif key == "baud":
            self.baud = int(value)
        elif key == "chatter":
            self.chatter = value == "1"
        elif key == "xm":
            self.xm = value == "1"
        elif key == "epofile":
            # n 60-byte EPO records served over HTTP (see --http); 0 = none.
            n = int(value)
            self.epo_file = bytes((i * 31 + 3) & 0xFF for i in range(n * 60))
        else:
            self.v[key] = value

    def get(self, key):
        if key == "logging":
            return str(self.logging)
        if key == "rate":
            return str(self.rate)
        if key == "format":
            return "%X" % self.v["format"]
        return str(self.v.get(key, ""))

    def fault(self, words):
        """FAULT kind prefix [args]: noanswer P [n] | late P ms | hold P | badsum P | lowersum P |
        close P | stall k n ack|silent | corrupt n | long n."""
        kind = words[0]
        f = {"kind": kind}
        if kind in ("noanswer", "late", "hold", "badsum", "lowersum", "close"):
            f["prefix"] = words[1]
            f["count"] = 1 if kind == "close" else -1
            if kind == "late":
                f["ms"] = int(words[2])
            if kind == "noanswer" and len(words) > 2:
                f["count"] = int(words[2])
        elif kind == "stall":
            f["k"] = int(words[1])
            f["count"] = int(words[2])
            f["ack"] = len(words) < 4 or words[3] == "ack"
        elif kind in ("corrupt", "long"):
            f["count"] = int(words[1])
        elif kind in ("short", "noack"):
            # short: block log answers one byte short; noack: EPO packets not acknowledged.
            f["count"] = int(words[1]) if len(words) > 1 else -1
        else:
            raise ValueError("unknown fault " + kind)
        self.faults.append(f)

    def take_fault(self, kind, body=None):
        for f in self.faults:
            if f["kind"] != kind or f["count"] == 0:
                continue
            if body is not None and not body.startswith(f["prefix"]):
                continue
            if f["count"] > 0:
                f["count"] -= 1
            return f
        return None

    # -- device side: returns a list of (delay_s, bytes) and an action --
    def receive(self, body, good):
        self.transcript.append(body if good else "BADSUM:" + body)
        if not good:
            return [], None
        if self.take_fault("close", body):
            return [], "close"
        if self.take_fault("noanswer", body):
            return [], None
        late = self.take_fault("late", body)
        delay = late["ms"] / 1000.0 if late else 0.0
        if self.take_fault("hold", body):
            delay = None  # kept until RELEASE
        bad = self.take_fault("badsum", body)
        lower = self.take_fault("lowersum", body)
        out = []
        if self.chatter:
            out.append(frame("GPGGA,120000.000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"))
        bodies = self.replies_for(body)
        for b in bodies:
            if isinstance(b, bytes):
                out.append(b)
                continue
            if bad:
                out.append(frame(b, "%02X" % (checksum(b) ^ 0x5A)))
            elif lower:
                out.append(frame(b, ("%02X" % checksum(b)).lower()))
            else:
                out.append(frame(b))
        return [(delay, o) for o in out], None

    def replies_for(self, body):
        for prefix in sorted(self.replies, key=len, reverse=True):
            if body.startswith(prefix):
                return list(self.replies[prefix])
        f = body.split(",")
        tag = f[0]
        v = self.v
        a = f[1:] + [""] * 8
        if tag == "ZERI000":
            if a[0] == "VNX":
                return ["ZERI001," + v["model"]]
            if a[0] == "MODE":
                return ["ZERI001,MODE,%d" % v["mode"]]
            if a[0] == "V5200EY":
                return ["ZERI001,V5200EY,%s,0,0,0" % v["intervals"]]
        if tag == "ZERI002":
            if a[0] == "2":
                return ["ZERI002,0,%s" % v["name"]]
            if a[0] == "1":
                v["name"] = ",".join(f[2:]).strip()
                return ["ZERI002,3,OK"]
        if tag in ("ZERI003", "ZERI004"):
            key = "zeri" + tag[4:]
            if a[0] == "2":
                v[key] = int(a[1] or 0)
            return ["%s,%s,%d" % (tag, a[0], v[key])]
        if tag == "ZERI005":
            if a[0] == "2":
                v["zeri005"] = int(a[1] or 0)
            return ["ZERI005,%s,%d" % (a[0], v["zeri005"])]
        if tag == "ZERI011":
            on, low, high = v["speedlog"].split(",")
            if a[0] == "1":
                return ["ZERI011,1,%s,0,0,0,%s,%s" % (on, low, high)]
            if a[0] == "2":
                on = "0" if on == "1" else "1"
                v["speedlog"] = "%s,%s,%s" % (on, low, high)
                return ["ZERI011,2,%s" % on]
            if a[0] == "3":
                v["speedlog"] = "%s,%s,%s" % (on, a[1], a[2])
                return ["ZERI011,3,OK"]
        if tag == "ZERI012":
            v["dated"] = ",".join(f[1:])
            return ["ZERI012,OK"]
        if tag == "ZERI013":
            v["day"] = ",".join(f[1:])
            return ["ZERI013,OK"]
        if tag == "ZERI014":
            return ["ZERI014," + v["dated"]]
        if tag == "ZERI015":
            return ["ZERI015," + v["day"]]
        if tag == "ZERI020":
            if a[0] == "0":
                return ["ZERI020,0," + v["aux"]]
            if a[0] == "1":
                v["aux"] = "%s,%s" % (a[1], a[2])
                return ["ZERI020,1,OK"]
        if tag == "ZERI182":
            if a[0] in ("SEC", "DIS", "SPD"):
                t, d, s = v["intervals"].split(",")
                if a[0] == "SEC": t = a[1]
                if a[0] == "DIS": d = a[1]
                if a[0] == "SPD": s = a[1]
                v["intervals"] = "%s,%s,%s" % (t, d, s)
                return ["ZERI182,%s,OK" % a[0]]
            if a[0] == "LOG":
                self.logging = int(a[2] or 0)
                return ["ZERI182,LOG,OK"]
            if a[0] == "2" and a[1] in ("8", "9", "10"):
                key = {"8": "used", "9": "flashid", "10": "records"}[a[1]]
                val = v[key]
                return ["ZERI182,2,%s,%s" % (a[1], val if key == "flashid" else "%X" % val)]
            if a[0] == "6":
                self.flash = bytearray(b"\xff" * v["flashsize"])
                v["used"] = 0
                v["records"] = 0
                return ["ZERI001,182,3"]
            if a[0] == "7":
                addr, size = int(a[1], 16), int(a[2], 16)
                out = []
                for off in range(addr, addr + size, 128):
                    data = bytes(self.flash[off:off + 128]).ljust(128, b"\xff")
                    out.append(self.data_sentence("ZERI182,8,%08X,%s" % (off, data.hex().upper())))
                return out
            if a[0] == "10":
                sub = a[1]
                if sub == "6":
                    return ["ZERI182,10,6,%d" % (1 if v["password"] else 0)]
                if sub == "1":
                    ok = a[2] == v["user"] and a[3] == v["password"]
                    return ["ZERI182,10,1,%d" % (1 if ok else 0)]
                if sub == "5":
                    ok = a[2] == v["user"] and a[3] == v["password"]
                    return ["ZERI182,10,5,%d" % (2 if ok else 0)]
                if sub == "2":
                    if a[2] == v["user"] and a[3] == v["password"]:
                        v["user"], v["password"] = a[4], a[5]
                        return ["ZERI182,10,2,1"]
                    return ["ZERI182,10,2,0"]
                if sub == "4":
                    v["user"] = v["password"] = ""
                    return ["ZERI182,10,4,1"]
        if tag == "ZERI390":
            if a[0] == "0":
                return ["ZERI390,0," + ",".join(v["logmodes"].split(";"))]
            if a[0] == "1":
                v["logmodes"] = ";".join(f[2:])
                return ["ZERI390,1,OK"]
        if tag == "ZERI395":
            if a[0] == "0":
                return ["ZERI395,0,%s,%d" % (a[1], v["z395_" + a[1]])]
            v["z395_" + a[0]] = int(a[1] or 0)
            return ["ZERI395,%s,OK" % a[0]]
        if tag == "ZERI411":
            if a[0] == "2":
                v["z411"] = int(a[1] or 0)
            return ["ZERI411,%s,%d" % (a[0], v["z411"])]
        if tag == "ZERI999":
            return ["ZERI999,OK"]
        if tag == "PVNXV5400B":
            if a[0] == "0":
                return ["PVNXV5400B,0," + v["pvnx0"]]
            if a[0] == "8":
                if a[1] == "1":
                    v["pvnx8"] = "%s,%s" % (a[2], a[3])
                return ["PVNXV5400B,8,%s,%s" % (a[1], v["pvnx8"])]
            return ["PVNXV5400B,%s,OK,0" % a[0]]
        if tag == "PMTK182":
            return self.mtk182(a)
        if tag == "PMTK127":
            return ["PMTK001,127,3"]
        if tag == "PMTK300":
            v["fixint"] = int(a[0] or 0)
            return ["PMTK001,300,3"]
        if tag == "PMTK400":
            return ["PMTK500,%d,0,0,0.0,0.0" % v["fixint"]]
        if tag == "PMTK605":
            return ["PMTK705," + v["firmware"]]
        if tag == "PMTK253":
            self.binary = a[0] == "1"
            self.epo_next = 0
            return []
        if tag == "PMTK607":
            return ["PMTK707," + v["epo"]]
        return []

    def block_read(self, body):
        """$LOG_DATA_READ,i,i: block i of the flash and 4 trailing bytes."""
        self.transcript.append(body)
        f = body.split(",")
        i = int(f[1])
        data = bytes(self.flash[i * 65536:(i + 1) * 65536]).ljust(65536, b"\xff") + b"\x00\x00\x0d\x0a"
        if self.take_fault("short"):
            data = data[:-1]
        return [(0.0, data)]

    def epo_frame(self, frame_bytes):
        """One binary frame in EPO mode; returns the reply bytes."""
        length = frame_bytes[2] | frame_bytes[3] << 8
        cmd = frame_bytes[4] | frame_bytes[5] << 8
        x = 0
        for b in frame_bytes[2:length - 3]:
            x ^= b
        if x != frame_bytes[length - 3] or frame_bytes[length - 2:length] != b"\r\n":
            self.transcript.append("EPO:BADSUM")
            return []
        if cmd == 253:
            rate = int.from_bytes(frame_bytes[7:11], "little")
            self.binary = False
            self.transcript.append("EPO:LEAVE,%d" % rate)
            return []
        if cmd != 722 or length != 191:
            self.transcript.append("EPO:BADCMD,%d,%d" % (cmd, length))
            return []
        seq = frame_bytes[6] | frame_bytes[7] << 8
        if seq != self.epo_next:
            self.transcript.append("EPO:BADSEQ,%d" % seq)
            return []
        self.epo_next += 1
        self.transcript.append("EPO:%d" % seq)
        if self.take_fault("noack"):
            return []
        body = bytes([2, 0, 0xD2, 0x02, 1])
        c = 0
        for b in body:
            c ^= b
        n = len(body) + 1 + 6
        return [bytes([0x04, 0x24, n & 0xFF, n >> 8]) + body + bytes([c]) + b"\r\n"]

    def xm_command(self, c):
        """Second family: "$c" text commands."""
        self.transcript.append("XM:" + c)
        if self.take_fault("noanswer", "XM:" + c):
            return []
        if c == "3":
            return [b"$OK!\r\n" + self.v["used"].to_bytes(4, "big")]
        if c in ("1", "9"):
            self.xm_pos = 0
            return [b"$OK!\r\n"]
        if c == "2":
            self.flash = bytearray(b"\xff" * self.v["flashsize"])
            self.v["used"] = 0
            return [b"$OK!\r\n", b"$FINISH\r\n"]
        return []

    def xm_block(self, first):
        self.transcript.append("XM:" + ("NAK" if first else "ACK"))
        if self.take_fault("noanswer", "XMBLOCK"):
            return []
        if first:
            self.xm_pos = 0
        elif self.xm_pos < self.v["used"]:
            self.xm_pos += 128
        if self.xm_pos >= self.v["used"]:
            return [b"\x04" + b"\x00" * 9]
        n = self.xm_pos // 128
        data = bytes(self.flash[self.xm_pos:self.xm_pos + 128]).ljust(128, b"\xff")
        return [bytes([1, n & 0xFF, 255 - (n & 0xFF)]) + data + b"\x1a"]

    def data_sentence(self, body):
        """A log data sentence; under the corrupt fault the same length with
        wrong content, so that the checksum no longer matches; under the long
        fault two digits too many, with a matching checksum."""
        if self.take_fault("long"):
            return body + "00"
        if not self.take_fault("corrupt"):
            return body
        bad = body[:-1] + ("0" if body[-1] != "0" else "1")
        return frame(bad, "%02X" % checksum(body))

    def mtk182(self, a):
        v = self.v
        if a[0] == "2":
            key = {"2": "format", "3": "time", "4": "dist", "5": "speed", "6": "fullmode",
                   "8": "used", "9": "flashid", "10": "records"}.get(a[1])
            if key is None:
                return []
            val = v[key]
            if key in ("format", "used", "records"):
                text = "%X" % val
            else:
                text = str(val)
            return ["PMTK182,3,%s,%s" % (a[1], text)]
        if a[0] == "1":
            key = {"2": "format", "3": "time", "4": "dist", "5": "speed", "6": "fullmode"}.get(a[1])
            if key:
                v[key] = int(a[2], 16) if key == "format" else int(a[2])
            return ["PMTK001,182,1,3"]
        if a[0] == "6":
            self.flash = bytearray(b"\xff" * v["flashsize"])
            v["used"] = 0
            v["records"] = 0
            return ["PMTK001,182,6,3"]
        if a[0] == "9":
            return ["PMTK001,182,9,3"]
        if a[0] == "14":
            self.rate = int(a[1] or 0)
            return []
        if a[0] == "7":
            return self.read_memory(int(a[1], 16), int(a[2], 16))
        return []

    def read_memory(self, addr, size):
        out = []
        stall = self.take_fault("stall")
        n = 0
        for off in range(addr, addr + size, 2048):
            if stall and n >= stall["k"]:
                break
            data = bytes(self.flash[off:off + 2048]).ljust(2048, b"\xff")
            out.append(self.data_sentence("PMTK182,8,%08X,%s" % (off, data.hex().upper())))
            n += 1
        if not stall or stall["ack"]:
            out.append("PMTK001,182,7,3")
        return out


class Sim:
    def __init__(self, com, ctl):
        self.com = com
        self.dev = Logger()
        self.open_port()
        self.lsock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.lsock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.lsock.bind(("127.0.0.1", ctl))
        self.lsock.listen(4)
        self.clients = {}
        self.rx = b""
        self.pending = []       # [due_time, bytes]
        self.held = []          # replies kept back until RELEASE
        self.quiet_waiters = []  # control connections waiting for QUIET
        self.written = 0        # bytes written to the line
        self.taken = 0          # bytes read from the line
        self.wire_free = 0.0    # when the paced line can take the next byte

    def open_port(self):
        self.master, self.slave, self.link = com_port.make_port(self.com)
        os.set_blocking(self.master, False)

    def close_port(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        self.pending = []
        self.held = []
        self.rx = b""
        self.open_port()

    def flush(self):
        try:
            termios.tcflush(self.slave, termios.TCIOFLUSH)
        except termios.error:
            pass
        try:
            while os.read(self.master, 65536):
                pass
        except OSError:
            pass
        self.pending = []
        self.held = []
        self.rx = b""

    # -- serial side --
    def on_serial(self):
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return
        self.taken += len(data)
        self.rx += data
        self.consume()

    def consume(self):
        now = time.monotonic()
        while self.dev.binary and self.rx:
            start = self.rx.find(b"\x04\x24")
            if start < 0:
                self.rx = self.rx[-1:] if self.rx.endswith(b"\x04") else b""
                return
            self.rx = self.rx[start:]
            if len(self.rx) < 4:
                return
            length = self.rx[2] | self.rx[3] << 8
            if length < 9 or length > 4096:
                self.rx = self.rx[2:]
                continue
            if len(self.rx) < length:
                return
            frame_bytes, self.rx = self.rx[:length], self.rx[length:]
            for out in self.dev.epo_frame(frame_bytes):
                self.pending.append([now, out])
        if self.dev.xm:
            while self.rx:
                b = self.rx[0]
                if b == 0x15 and self.rx[1:2] == b"\x06":
                    self.dev.transcript.append("XM:END")
                    self.rx = self.rx[2:]
                elif b in (0x15, 0x06):
                    self.rx = self.rx[1:]
                    for out in self.dev.xm_block(b == 0x15):
                        self.pending.append([now, out])
                elif b == ord("$"):
                    end = self.rx.find(b"\n")
                    if end < 0:
                        return
                    c = self.rx[1:end].rstrip(b"\r").decode("latin-1")
                    self.rx = self.rx[end + 1:]
                    for out in self.dev.xm_command(c):
                        self.pending.append([now, out])
                else:
                    self.rx = self.rx[1:]
            return
        while True:
            start = self.rx.find(b"$")
            if start < 0:
                self.rx = b""
                return
            end = self.rx.find(b"\n", start)
            if end < 0:
                self.rx = self.rx[start:]
                return
            line = self.rx[start + 1:end].rstrip(b"\r").decode("latin-1")
            self.rx = self.rx[end + 1:]
            if line.startswith("LOG_DATA_READ,"):
                for delay, out in self.dev.block_read(line):
                    self.pending.append([now + delay, out])
                continue
            star = line.rfind("*")
            if star < 0:
                body, good = line, False
            else:
                body = line[:star]
                try:
                    good = int(line[star + 1:star + 3], 16) == checksum(body)
                except ValueError:
                    good = False
            try:
                out, action = self.dev.receive(body, good)
            except Exception as e:  # shows in the transcript instead of ending the simulator
                self.dev.transcript.append("SIMERROR:%s:%s" % (body, e))
                out, action = [], None
            if action == "close":
                self.close_port()
                return
            now = time.monotonic()
            for delay, data in out:
                if delay is None:
                    self.held.append(data)
                else:
                    self.pending.append([now + delay, data])
            if self.dev.binary:
                # Frames may follow the switch in the same read.
                return self.consume()

    def pump_out(self):
        now = time.monotonic()
        while self.pending and self.pending[0][0] <= now:
            due, data = self.pending[0]
            n = len(data)
            # With a baud rate, paced to the line rate: 10 bits per byte.
            piece = data[:256] if self.dev.baud else data
            if self.dev.baud and self.wire_free > now:
                return
            try:
                k = os.write(self.master, piece)
            except BlockingIOError:
                return
            except OSError:
                self.pending.pop(0)
                continue
            self.written += k
            if self.dev.baud:
                self.wire_free = max(self.wire_free, now) + k * 10.0 / self.dev.baud
            if k < n:
                self.pending[0][1] = data[k:]
                if not self.dev.baud:
                    return
            else:
                self.pending.pop(0)

    # -- control side --
    def on_control(self, conn):
        buf = self.clients[conn]
        try:
            data = conn.recv(65536)
        except OSError:
            data = b""
        if not data:
            conn.close()
            del self.clients[conn]
            return
        buf += data
        while True:
            nl = buf.find(b"\n")
            if nl < 0:
                break
            line = buf[:nl].decode("latin-1").strip()
            words = line.split(" ")
            if words[0] == "IMAGE":
                addr, n = int(words[1]), int(words[2])
                if len(buf) - nl - 1 < n:
                    break
                self.dev.flash[addr:addr + n] = buf[nl + 1:nl + 1 + n]
                buf = buf[nl + 1 + n:]
                conn.sendall(b"OK\n")
                continue
            buf = buf[nl + 1:]
            if words[0] == "QUIET":
                self.quiet_waiters.append(conn)
                continue
            conn.sendall(self.command(words).encode("latin-1"))
        self.clients[conn] = buf

    def command(self, w):
        try:
            c = w[0]
            if c == "RESET":
                self.dev.reset()
                self.flush()
                return "OK\n"
            if c == "SET":
                self.dev.set(w[1], " ".join(w[2:]))
                return "OK\n"
            if c == "GET":
                return "OK %s\n" % self.dev.get(w[1])
            if c == "REPLY":
                rest = " ".join(w[2:])
                self.dev.replies[w[1]] = [] if rest == "NONE" else rest.split("|")
                return "OK\n"
            if c == "RAW":
                # Bytes to send at once, as hex.
                self.pending.append([time.monotonic(), bytes.fromhex(w[1])])
                return "OK\n"
            if c == "FAULT":
                self.dev.fault(w[1:])
                return "OK\n"
            if c == "TRANSCRIPT":
                t = self.dev.transcript
                return "OK %d\n" % len(t) + "".join(x + "\n" for x in t)
            if c == "CLEAR":
                self.dev.transcript = []
                return "OK\n"
            if c == "PING":
                return "OK\n"
            if c == "RELEASE":
                # The held replies go out; no more are held.
                self.dev.faults = [f for f in self.dev.faults if f["kind"] != "hold"]
                now = time.monotonic()
                self.pending += [[now, data] for data in self.held]
                self.held = []
                return "OK\n"
            return "ERR unknown command\n"
        except Exception as e:  # a bad order must not end the simulator
            return "ERR %s\n" % str(e).replace("\n", " ")

    def run(self):
        while True:
            rlist = [self.master, self.lsock] + list(self.clients)
            wlist = [self.master] if self.pending else []
            # A reader draining the line wakes nothing here: look again soon.
            timeout = 0.002 if self.quiet_waiters else 0.05
            if self.pending:
                timeout = max(0.0, min(timeout, self.pending[0][0] - time.monotonic(),
                                       self.wire_free - time.monotonic() if self.dev.baud else timeout))
            r, w, _ = select.select(rlist, wlist, [], timeout)
            if self.master in r:
                self.on_serial()
            if self.lsock in r:
                conn, _ = self.lsock.accept()
                self.clients[conn] = b""
            for conn in list(self.clients):
                if conn in r:
                    self.on_control(conn)
            self.pending.sort(key=lambda p: p[0])
            self.pump_out()
            self.answer_quiet()

    def queued(self, fd):
        n = array.array("i", [0])
        try:
            fcntl.ioctl(fd, termios.FIONREAD, n, True)
        except OSError:
            return 0
        return n[0]

    def answer_quiet(self):
        """QUIET is answered once the line rests: nothing to send (held replies
        do not count), nothing unread on either side, no sentence half in."""
        if not self.quiet_waiters or self.pending or self.rx:
            return
        if self.queued(self.master) or self.queued(self.slave):
            return
        for conn in self.quiet_waiters:
            if conn in self.clients:
                try:
                    conn.sendall(b"OK %d %d\n" % (self.written, self.taken))
                except OSError:
                    pass
        self.quiet_waiters = []


def serve_http(port, sim):
    """A download host for the EPO file on 127.0.0.1."""
    import http.server
    import threading

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            sim.dev.transcript.append("HTTP:GET " + self.path)
            data = sim.dev.epo_file
            if not self.path.endswith("/MTK7d.EPO") or not data:
                self.send_error(404)
                return
            # epocut k: the full length is announced, k records are sent.
            cut = sim.dev.v.get("epocut", "")
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if cut:
                self.close_connection = True
                data = data[:int(cut) * 60]
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()


def serve_ftp(port, sim):
    """The maker's FTP server for the EPO file on 127.0.0.1, active mode only."""
    import socket
    import socketserver
    import threading

    class Handler(socketserver.StreamRequestHandler):
        def reply(self, text):
            self.wfile.write((text + "\r\n").encode())

        def handle(self):
            data_addr = None
            self.reply("220 ready")
            for raw in self.rfile:
                line = raw.decode("latin-1").strip()
                verb, _, arg = line.partition(" ")
                verb = verb.upper()
                sim.dev.transcript.append("FTP:" + line)
                if verb == "USER":
                    self.reply("331 password")
                elif verb == "PASS":
                    self.reply("230 in")
                elif verb == "PWD":
                    self.reply('257 "/"')
                elif verb == "PORT":
                    n = [int(x) for x in arg.split(",")]
                    data_addr = (".".join(map(str, n[:4])), n[4] * 256 + n[5])
                    self.reply("200 port")
                elif verb == "RETR":
                    data = sim.dev.epo_file
                    if arg != "MTK7d.EPO" or not data or not data_addr:
                        self.reply("550 no such file")
                        continue
                    self.reply("150 sending")
                    with socket.create_connection(data_addr) as d:
                        d.sendall(data)
                    self.reply("226 done")
                elif verb == "QUIT":
                    self.reply("221 bye")
                    return
                else:
                    self.reply("200 ok")

    server = socketserver.ThreadingTCPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()


def stop(pidfile, wait=False):
    try:
        pid = int(open(pidfile).read())
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        return
    while wait:
        try:
            os.kill(pid, 0)
        except OSError:
            return
        time.sleep(0.05)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cmd", choices=["start", "stop", "run"])
    ap.add_argument("--com", type=int, default=21)
    ap.add_argument("--ctl", type=int, default=47021)
    ap.add_argument("--pidfile")
    ap.add_argument("--http", type=int, default=0, help="serve the EPO file on this port")
    ap.add_argument("--ftp", type=int, default=0, help="serve the EPO file over FTP on this port")
    a = ap.parse_args()
    if a.cmd == "stop":
        stop(a.pidfile)
        return
    if a.cmd == "start" and a.pidfile:
        # A run that was killed left its simulator holding the ports.
        stop(a.pidfile, wait=True)
    sim = Sim(a.com, a.ctl)
    if a.cmd == "start" and com_port.detach(a.pidfile):
        return
    if a.http:
        serve_http(a.http, sim)
    if a.ftp:
        serve_ftp(a.ftp, sim)
    signal.signal(signal.SIGTERM, lambda *_: (os.path.lexists(sim.link) and os.unlink(sim.link), os._exit(0)))
    sim.run()


if __name__ == "__main__":
    main()
