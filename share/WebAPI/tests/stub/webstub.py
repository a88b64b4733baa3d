#!/usr/bin/env python3
"""Stand-in for the web services the program talks to, for tests on 127.0.0.1.

    webstub.py start --dir DIR [--firmware-reply TEXT] [--lifetime SECONDS]
    webstub.py stop  --dir DIR

"start" launches the server in the background (plain HTTP and HTTPS on free
ports of 127.0.0.1), waits until it listens and writes DIR/stub.info; "stop"
ends it. Everything it is asked is appended to DIR/transcript.jsonl. See
README.md beside this file for the routes, the faults and the transcript.
Python 3 standard library only.
"""

import argparse
import base64
import hashlib
import http.server
import json
import os
import re
import select
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

INFO = "stub.info"
TRANSCRIPT = "transcript.jsonl"
LOG = "stub.log"
CERT = "cert.pem"
KEY = "key.pem"
STORE = "store"

# Part bytes larger than this are recorded by size and md5 only.
RECORD_LIMIT = 1 << 20
# Upper bounds so that no fault keeps a thread busy for long.
MAX_STALL_MS = 120000
MAX_DRIP_MS = 5000
MAX_LARGE = 64 << 20

HOSTED_PREFIX = "/Pellavo/userData/KIV/"
UPLOAD_ROUTE = "/Pellavo/api/KIV/uploadHtmlFile.php"
FIRMWARE_ROUTE = "/API/queryDevVer.php"
EPO_STATUS_ROUTE = "/API/EpoStatus.php"
# Files a test puts in place under store/serve/<tag>/, answered at GET.
SERVED_PREFIXES = ("/public/AGPS/", "/public/FR-5200SR/firmware/")
SERVE = "serve"

HOSTILE_IDS = {
    "dotdot": "../../../../Windows/win.ini",
    "slash": "a/b\\c:d",
    "quote": "x\"' onload=\"alert(1)\"><script>alert(2)</script>",
    "long": "A" * 5000,
}

# One line of the large reply: mixed widths so decoding is exercised.
LARGE_UNIT = "0123456789 abcdefghij \u00e4\u00f6\u00fc \u20ac \U0001F600 \u6f22\u5b57\n".encode("utf-8")

ASTRAL_TEXT = "\U0001F600 \U0001D11E \u6f22\u5b57 \u00e9 end"
NON_UTF8 = b"bad \xff\xfe bytes \xc3\x28 end"


def win_path(p):
    return "Z:" + p.replace("/", "\\")


# ---------------------------------------------------------------- requests

def split_prefix(raw_path):
    """Takes the leading /_key/value option segments off a raw path."""
    opts = {}
    segs = raw_path.split("/")
    # segs[0] is the empty text before the leading slash
    i = 1
    keys = ("_tag", "_fault", "_arg", "_ms", "_reply")
    while i + 1 < len(segs) and segs[i] in keys:
        # Form-encoded: "+" is a space, as the client's UrlEncode writes it.
        value = urllib.parse.unquote_to_bytes(segs[i + 1].replace("+", "%20"))
        opts[segs[i][1:]] = value.decode("utf-8", "backslashreplace")
        i += 2
    rest = "/" + "/".join(segs[i:])
    return opts, rest


def number(text, default, top):
    try:
        return max(0, min(int(text), top)) if text else default
    except ValueError:
        return default


def decode_text(b):
    return b.decode("utf-8", "backslashreplace")


def disposition_params(value):
    params = {}
    for m in re.finditer(r';\s*([A-Za-z0-9_*-]+)="((?:[^"\\]|\\.)*)"', value):
        params[m.group(1).lower()] = re.sub(r'\\(.)', r'\1', m.group(2))
    for m in re.finditer(r';\s*([A-Za-z0-9_*-]+)=([^";\s]+)', value):
        params.setdefault(m.group(1).lower(), m.group(2))
    return params


def parse_multipart(body, boundary):
    """Returns (parts, error); each part {name, filename, content_type, headers, data}."""
    delim = b"--" + boundary
    parts = []
    pos = body.find(delim)
    if pos < 0:
        return parts, "no opening boundary"
    pos += len(delim)
    while True:
        if body[pos:pos + 2] == b"--":
            return parts, None
        eol = body.find(b"\r\n", pos)
        if eol < 0:
            return parts, "truncated after boundary"
        start = eol + 2
        end = body.find(b"\r\n" + delim, start)
        if end < 0:
            return parts, "missing closing boundary"
        chunk = body[start:end]
        if chunk.startswith(b"\r\n"):
            head, data = b"", chunk[2:]
        else:
            cut = chunk.find(b"\r\n\r\n")
            if cut < 0:
                return parts, "part without header end"
            head, data = chunk[:cut], chunk[cut + 4:]
        headers = []
        for line in head.split(b"\r\n"):
            if not line:
                continue
            k, _, v = line.partition(b":")
            headers.append([decode_text(k.strip()), decode_text(v.strip())])
        part = {"name": None, "filename": None, "content_type": None,
                "headers": headers, "data": data}
        for k, v in headers:
            if k.lower() == "content-disposition":
                p = disposition_params(v)
                part["name"] = p.get("name")
                part["filename"] = p.get("filename")
            elif k.lower() == "content-type":
                part["content_type"] = v
        parts.append(part)
        pos = end + 2 + len(delim)


def part_record(p):
    rec = {"name": p["name"], "filename": p["filename"],
           "content_type": p["content_type"], "headers": p["headers"],
           "size": len(p["data"]), "md5": hashlib.md5(p["data"]).hexdigest()}
    if len(p["data"]) <= RECORD_LIMIT:
        rec["data_b64"] = base64.b64encode(p["data"]).decode("ascii")
        rec["text"] = decode_text(p["data"])
    else:
        rec["truncated"] = True
    return rec


def safe_segment(s):
    return (bool(s) and s not in (".", "..") and len(s.encode("utf-8")) <= 200
            and not any(c in s for c in "/\\\0"))


# ------------------------------------------------------------------ server

class StubServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, addr, state, tls_context=None):
        self.state = state
        self.tls_context = tls_context
        super().__init__(addr, Handler)

    def finish_request(self, request, client_address):
        # The handshake runs on the request's own thread so that a client
        # that never finishes it cannot hold up accepting others.
        if self.tls_context is not None:
            request.settimeout(15)
            try:
                request = self.tls_context.wrap_socket(request, server_side=True)
            except (OSError, ssl.SSLError) as e:
                self.state.log("tls handshake with %s failed: %s" % (client_address, e))
                return
        super().finish_request(request, client_address)


class State:
    def __init__(self, d, firmware_reply):
        self.dir = d
        self.firmware_reply = firmware_reply
        self.lock = threading.Lock()
        self.seq = 0
        self.transcript = open(os.path.join(d, TRANSCRIPT), "a", encoding="ascii")
        self.store = os.path.join(d, STORE)

    def record(self, rec):
        with self.lock:
            self.seq += 1
            rec["seq"] = self.seq
            self.transcript.write(json.dumps(rec, ensure_ascii=True) + "\n")
            self.transcript.flush()

    def log(self, text):
        sys.stderr.write("%s %s\n" % (time.strftime("%H:%M:%S"), text))
        sys.stderr.flush()


class Reply:
    def __init__(self, status=200, body=b"", ctype="application/json; charset=utf-8"):
        self.status = status
        self.body = body
        self.ctype = ctype


def json_reply(obj, status=200):
    return Reply(status, json.dumps(obj, ensure_ascii=False).encode("utf-8"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "webstub/1"
    timeout = 60

    def log_message(self, fmt, *args):
        self.server.state.log("%s %s" % (self.address_string(), fmt % args))

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_PUT(self):
        self.handle_any()

    def do_DELETE(self):
        self.handle_any()

    def do_HEAD(self):
        self.handle_any()

    # -- request body

    def read_body(self):
        te = (self.headers.get("Transfer-Encoding") or "").lower()
        if "chunked" in te:
            out = bytearray()
            while True:
                line = self.rfile.readline(65537)
                if not line:
                    break
                try:
                    size = int(line.split(b";")[0].strip() or b"0", 16)
                except ValueError:
                    break
                if size == 0:
                    while self.rfile.readline(65537) not in (b"\r\n", b"\n", b""):
                        pass
                    break
                out += self.rfile.read(size)
                self.rfile.readline(65537)
            return bytes(out)
        n = number(self.headers.get("Content-Length"), 0, 1 << 40)
        return self.rfile.read(n) if n > 0 else b""

    # -- one request

    def handle_any(self):
        state = self.server.state
        body = self.read_body()
        # The request line was read as Latin-1: back to the bytes that came.
        raw = self.path.encode("latin-1")
        raw_path, _, query = raw.partition(b"?")
        opts, rest = split_prefix(decode_text(raw_path))
        route = decode_text(urllib.parse.unquote_to_bytes(rest))
        self.path_fault(opts, route)
        rec = {
            "time": time.time(),
            "tls": self.server.tls_context is not None,
            "tag": opts.get("tag"),
            "fault": opts.get("fault"),
            "method": self.command,
            "raw_path": decode_text(raw),
            "path": route,
            "query": decode_text(urllib.parse.unquote_to_bytes(query)),
            "raw_query": decode_text(query),
            "headers": [[k, v] for k, v in self.headers.items()],
            "body_size": len(body),
        }
        parts = None
        ctype = self.headers.get("Content-Type") or ""
        if ctype.lower().startswith("multipart/form-data"):
            m = re.search(r'boundary="?([^";]+)"?', ctype)
            if m:
                parts, err = parse_multipart(body, m.group(1).encode("latin-1"))
                rec["parts"] = [part_record(p) for p in parts]
                if err:
                    rec["multipart_error"] = err
            else:
                rec["multipart_error"] = "no boundary"
        elif body:
            if len(body) <= RECORD_LIMIT:
                rec["body_b64"] = base64.b64encode(body).decode("ascii")

        reply = self.make_reply(opts, route, parts or [])
        rec["reply_status"] = reply.status
        rec["reply_size"] = len(reply.body)
        rec["reply_md5"] = hashlib.md5(reply.body).hexdigest()
        state.record(rec)
        self.send(opts, reply)

    def make_reply(self, opts, route, parts):
        fault = opts.get("fault")
        arg = opts.get("arg")
        if "reply" in opts:
            return Reply(200, opts["reply"].encode("utf-8"), "text/plain; charset=utf-8")
        if fault == "empty":
            return Reply(200, b"")
        if fault == "errtype":
            return json_reply({"error_type": arg or "1", "project_id": ""})
        if fault == "html404":
            return Reply(404, b"<html><head><title>404 Not Found</title></head><body>"
                              b"<h1>Not Found</h1><p>The requested URL was not found "
                              b"on this server.</p></body></html>", "text/html")
        if fault == "notjson":
            return Reply(200, b"this is no JSON: error_type=0 project_id=1", "text/plain")
        if fault == "nonstring":
            return json_reply({"error_type": 0, "project_id": 12345})
        if fault == "hostile":
            return json_reply({"error_type": "0",
                               "project_id": HOSTILE_IDS.get(arg or "dotdot", arg)})
        if fault == "nonutf8":
            return Reply(200, NON_UTF8, "text/plain")
        if fault == "astral":
            return Reply(200, ASTRAL_TEXT.encode("utf-8"), "text/plain; charset=utf-8")
        if fault == "large":
            # Whole lines only, so the text stays valid UTF-8.
            size = number(arg, 5 << 20, MAX_LARGE)
            n = max(1, size // len(LARGE_UNIT))
            return Reply(200, LARGE_UNIT * n, "text/plain; charset=utf-8")
        return self.route(route, parts)

    def route(self, route, parts):
        fields = {p["name"]: decode_text(p["data"]) for p in parts if p["filename"] is None}
        files = {p["name"]: p for p in parts if p["filename"] is not None}
        if route == UPLOAD_ROUTE and self.command == "POST":
            return self.upload(fields, files)
        if route == FIRMWARE_ROUTE and self.command == "POST":
            return self.firmware(fields)
        if route == EPO_STATUS_ROUTE and self.command == "POST":
            return self.epo_status()
        if route.startswith(SERVED_PREFIXES) and self.command in ("GET", "HEAD"):
            return self.served(route)
        if route.startswith(HOSTED_PREFIX) and self.command in ("GET", "HEAD"):
            return self.hosted(route[len(HOSTED_PREFIX):])
        return json_reply({"stub": "ok", "method": self.command, "path": route})

    def upload(self, fields, files):
        pid, ptype, f = fields.get("proj_id"), fields.get("proj_type"), files.get("file")
        if pid is None or ptype is None or f is None:
            return json_reply({"error_type": "1", "error_msg": "proj_id, proj_type and file are needed"})
        if not (safe_segment(pid) and safe_segment(ptype)):
            return json_reply({"error_type": "2", "error_msg": "bad project name"})
        folder = os.path.join(self.server.state.store, ptype)
        os.makedirs(folder, exist_ok=True)
        tmp = os.path.join(folder, ".%s.%d.tmp" % (threading.get_ident(), time.monotonic_ns()))
        with open(tmp, "wb") as out:
            out.write(f["data"])
        os.replace(tmp, os.path.join(folder, pid + ".html"))
        return json_reply({"error_type": "0", "project_id": pid})

    def firmware(self, fields):
        missing = [k for k in ("model", "SN", "fw_ver", "bl_ver", "be_ver") if k not in fields]
        if missing:
            return Reply(200, ("Error: missing " + ", ".join(missing)).encode("utf-8"), "text/plain")
        if self.server.state.firmware_reply is not None:
            return Reply(200, self.server.state.firmware_reply.encode("utf-8"))
        return json_reply({"model": fields["model"], "fw_ver": "1.0.0",
                           "bl_ver": "1.0.0", "be_ver": "1.0.0"})

    # -- files and faults chosen per path (one host serves several paths)

    def served_file(self, route):
        tag = self.current_tag or "_"
        if not safe_segment(tag) or ".." in route.split("/"):
            return None
        return os.path.join(self.server.state.store, SERVE, tag, *[s for s in route.split("/") if s])

    def path_fault(self, opts, route):
        self.current_tag = opts.get("tag")
        self.wrong_bytes = False
        f = self.served_file(route)
        if f is None or "fault" in opts:
            return
        try:
            with open(f + ".fault", encoding="utf-8") as fh:
                words = fh.read().split()
        except OSError:
            return
        if not words:
            return
        name, arg = words[0], (words[1] if len(words) > 1 else None)
        if name == "truncate":
            opts["fault"], opts["arg"] = "drop", "mid"
        elif name == "stall":
            opts["fault"], opts["ms"] = "stall", arg
        elif name == "wrong":
            self.wrong_bytes = True
            opts["fault"] = "wrong"
        else:
            opts["fault"] = name
            if arg is not None:
                opts["arg"] = arg

    def epo_status(self):
        f = self.served_file(EPO_STATUS_ROUTE)
        try:
            with open(f, "rb") as fh:
                return Reply(200, fh.read())
        except (OSError, TypeError):
            return json_reply({"b7dEpoAlive": 0})

    def served(self, route):
        f = self.served_file(route)
        try:
            with open(f, "rb") as fh:
                body = fh.read()
        except (OSError, TypeError):
            return Reply(404, b"<html><head><title>404 Not Found</title></head><body>"
                              b"<h1>Not Found</h1></body></html>", "text/html")
        if self.wrong_bytes:
            body = bytes(b ^ 0x5A for b in body)  # same length, other bytes
        return Reply(200, body, "application/octet-stream")

    def hosted(self, rel):
        segs = rel.split("/")
        if len(segs) != 2 or not segs[1].endswith(".html"):
            return self.not_found()
        ptype, pid = segs[0], segs[1][:-5]
        if not (safe_segment(ptype) and safe_segment(pid)):
            return self.not_found()
        path = os.path.join(self.server.state.store, ptype, pid + ".html")
        try:
            with open(path, "rb") as f:
                return Reply(200, f.read(), "text/html; charset=utf-8")
        except OSError:
            return self.not_found()

    def not_found(self):
        return Reply(404, b"<html><body><h1>Not Found</h1></body></html>", "text/html")

    # -- answering

    def send(self, opts, reply):
        fault = opts.get("fault")
        try:
            if fault == "drop" and (opts.get("arg") or "before") == "before":
                self.drop()
                return
            if fault == "stall":
                ms = number(opts.get("ms"), 15000, MAX_STALL_MS)
                if self.wait_or_gone(ms / 1000.0):
                    return
            self.send_response(reply.status)
            self.send_header("Content-Type", reply.ctype)
            self.send_header("Content-Length", str(len(reply.body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            if self.command == "HEAD":
                return
            if fault == "drop":  # "mid": part of the body, then gone
                self.wfile.write(reply.body[:max(1, len(reply.body) // 2)])
                self.wfile.flush()
                self.drop()
                return
            if fault == "drip":
                ms = number(opts.get("ms"), 200, MAX_DRIP_MS)
                for i in range(len(reply.body)):
                    self.wfile.write(reply.body[i:i + 1])
                    self.wfile.flush()
                    if self.wait_or_gone(ms / 1000.0):
                        return
                return
            self.wfile.write(reply.body)
            self.wfile.flush()
        except (OSError, ValueError):
            self.close_connection = True

    def drop(self):
        self.close_connection = True
        try:
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def wait_or_gone(self, seconds):
        """Waits; True when the client closed the connection meanwhile."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return False
            r, _, _ = select.select([self.connection], [], [], min(left, 0.5))
            if r:
                try:
                    if isinstance(self.connection, ssl.SSLSocket):
                        gone = self.connection.recv(1) == b""
                    else:
                        gone = self.connection.recv(1, socket.MSG_PEEK) == b""
                except (OSError, ssl.SSLError):
                    gone = True
                if gone:
                    self.close_connection = True
                    return True
                time.sleep(min(left, 0.1))


# ---------------------------------------------------------------- commands

def make_cert(d):
    cert, key = os.path.join(d, CERT), os.path.join(d, KEY)
    if os.path.exists(cert) and os.path.exists(key):
        return cert, key
    openssl = shutil.which("openssl")
    if not openssl:
        return None, None
    subprocess.run([openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "365",
                    "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def write_info(d, values):
    tmp = os.path.join(d, INFO + ".tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        for k, v in values.items():
            f.write("%s=%s\n" % (k, v))
    os.replace(tmp, os.path.join(d, INFO))


def read_info(d):
    info = {}
    try:
        with open(os.path.join(d, INFO), encoding="utf-8") as f:
            for line in f:
                k, _, v = line.rstrip("\n").partition("=")
                info[k] = v
    except OSError:
        pass
    return info


def is_stub(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return b"webstub.py" in f.read()
    except OSError:
        return False


def cmd_serve(a):
    d = a.dir
    state = State(d, a.firmware_reply)
    os.makedirs(state.store, exist_ok=True)
    servers = [StubServer(("127.0.0.1", 0), state)]
    cert, key = make_cert(d)
    if cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        # Wine's TLS provider speaks 1.2 reliably; newer versions are not offered.
        ctx.minimum_version = ssl.TLSVersion.TLSv1_2
        ctx.maximum_version = ssl.TLSVersion.TLSv1_2
        ctx.load_cert_chain(cert, key)
        servers.append(StubServer(("127.0.0.1", 0), state, ctx))
    else:
        state.log("openssl not found: no HTTPS listener")
    for s in servers:
        threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()

    http_port = servers[0].server_address[1]
    https_port = servers[1].server_address[1] if len(servers) > 1 else 0
    write_info(d, {
        "pid": os.getpid(),
        "http_port": http_port,
        "https_port": https_port,
        "http_url": "http://127.0.0.1:%d" % http_port,
        "https_url": "https://127.0.0.1:%d" % https_port if https_port else "",
        "dir": d, "dir_win": win_path(d),
        "transcript": os.path.join(d, TRANSCRIPT),
        "transcript_win": win_path(os.path.join(d, TRANSCRIPT)),
        "store": state.store, "store_win": win_path(state.store),
    })
    state.log("listening: http %d, https %d" % (http_port, https_port))

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    # Bounded life: a run whose clean-up never came still ends.
    done.wait(a.lifetime)
    for s in servers:
        s.shutdown()
        s.server_close()
    if read_info(d).get("pid") == str(os.getpid()):
        os.remove(os.path.join(d, INFO))
    state.log("stopped")
    return 0


def stop_running(d):
    pid = int(read_info(d).get("pid") or 0)
    if pid and is_stub(pid):
        os.kill(pid, signal.SIGTERM)
        for _ in range(100):
            if not is_stub(pid):
                break
            time.sleep(0.05)
        else:
            os.kill(pid, signal.SIGKILL)
    try:
        os.remove(os.path.join(d, INFO))
    except OSError:
        pass


def cmd_start(a):
    d = a.dir
    os.makedirs(d, exist_ok=True)
    stop_running(d)
    # Each run starts with an empty transcript and store.
    for name in (TRANSCRIPT,):
        try:
            os.remove(os.path.join(d, name))
        except OSError:
            pass
    shutil.rmtree(os.path.join(d, STORE), ignore_errors=True)
    cmd = [sys.executable, os.path.abspath(__file__), "serve", "--dir", d,
           "--lifetime", str(a.lifetime)]
    if a.firmware_reply is not None:
        cmd += ["--firmware-reply", a.firmware_reply]
    with open(os.path.join(d, LOG), "ab") as log:
        p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                             start_new_session=True, close_fds=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        info = read_info(d)
        if info.get("pid") == str(p.pid):
            for k, v in info.items():
                print("%s=%s" % (k, v))
            if not info.get("https_port") or info["https_port"] == "0":
                print("webstub: no HTTPS listener (openssl missing?)", file=sys.stderr)
            return 0
        if p.poll() is not None:
            break
        time.sleep(0.05)
    print("webstub: server did not come up; see " + os.path.join(d, LOG), file=sys.stderr)
    if p.poll() is None:
        p.kill()
    return 1


def cmd_stop(a):
    stop_running(a.dir)
    return 0


def main():
    ap = argparse.ArgumentParser(description="Stand-in web service for tests.")
    sub = ap.add_subparsers(dest="cmd", required=True)
    for name in ("start", "serve"):
        p = sub.add_parser(name)
        p.add_argument("--dir", required=True)
        p.add_argument("--firmware-reply", default=None,
                       help="text answered to every firmware version query")
        p.add_argument("--lifetime", type=float, default=7200.0,
                       help="seconds after which the server ends by itself")
    p = sub.add_parser("stop")
    p.add_argument("--dir", required=True)
    a = ap.parse_args()
    a.dir = os.path.abspath(a.dir)
    return {"start": cmd_start, "serve": cmd_serve, "stop": cmd_stop}[a.cmd](a)


if __name__ == "__main__":
    sys.exit(main())
