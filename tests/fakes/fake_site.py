#!/usr/bin/env python3
"""The fake video sites, update server and link rules, on 127.0.0.1 only.

One server answers HTTP and HTTPS on two ephemeral ports. Requests are routed
by Host (without port) and path to handlers that the modules in sites/
register; every request is logged as one JSON line for the tests to check.

    fake_site.py --log FILE [--cert-dir DIR] [--tmp-dir DIR]

The first line on standard output is JSON: {"http": PORT, "https": PORT}.
With --cert-dir, a test CA and a server certificate are made there with
openssl (ca.pem is what curl gets through CURL_CA_BUNDLE). With --tmp-dir,
the server's own temporary files (the clips it makes) go there.

SIGTERM ends the server cleanly: its clean-up runs.
"""
import argparse
import http.server
import importlib
import json
import os
import pkgutil
import re
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

CERT_NAMES = [
    "localhost", "www.yt.localhost", "media.yt.localhost", "data.yt.localhost",
    "accounts.yt.localhost", "www.nico.localhost", "secure.nico.localhost",
    "ch.nico.localhost", "update.localhost", "support.localhost", "page.localhost",
]


class Request:
    """What a handler sees of one request."""

    def __init__(self, handler, body):
        parsed = urllib.parse.urlsplit(handler.path)
        self.method = handler.command
        self.host_port = handler.headers.get("Host", "")
        self.host = self.host_port.rsplit(":", 1)[0] if ":" in self.host_port else self.host_port
        self.path = parsed.path
        self.query_string = parsed.query
        self.query = dict(urllib.parse.parse_qsl(parsed.query, keep_blank_values=True))
        self.headers = handler.headers
        self.cookies = {}
        for part in handler.headers.get("Cookie", "").split(";"):
            if "=" in part:
                k, v = part.strip().split("=", 1)
                self.cookies[k] = v
        self.user_agent = handler.headers.get("User-Agent", "")
        self.body = body
        self.form = dict(urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True))
        self.server = handler.server
        self.scheme = "https" if handler.server.is_https else "http"

    def port(self, scheme=None):
        return self.server.ports[scheme or self.scheme]


class Response:
    def __init__(self, status=200, body=b"", content_type="text/html; charset=utf-8", headers=None,
                 chunks=None, delay=0.0, cut_after=None, stall=False):
        self.status = status
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.content_type = content_type
        self.headers = headers or []
        self.delay = delay          # seconds between chunks (slow media)
        self.chunks = chunks        # number of chunks to send the body in
        self.cut_after = cut_after  # bytes after which the connection is dropped
        self.stall = stall          # accept and never answer, until the client goes


class Router:
    def __init__(self):
        self.routes = []

    def add(self, host_regex, path_regex, func):
        self.routes.append((re.compile(host_regex + r"\Z"), re.compile(path_regex + r"\Z"), func))

    def find(self, host, path):
        for host_re, path_re, func in self.routes:
            if host_re.match(host) and path_re.match(path):
                return func
        return None


ROUTER = Router()


def load_sites():
    import sites
    for info in sorted(pkgutil.iter_modules(sites.__path__), key=lambda m: m.name):
        module = importlib.import_module("sites." + info.name)
        if hasattr(module, "register"):
            module.register(ROUTER)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length) if length else b""
        req = Request(self, body)
        self.server.log_request_line(req)
        func = ROUTER.find(req.host, req.path)
        resp = func(req) if func else Response(404, "Not Found")
        if resp is None:
            resp = Response(404, "Not Found")
        self.send(resp)

    def hold_until_client_goes(self):
        import select
        while True:
            readable, _, _ = select.select([self.connection], [], [], 1.0)
            if readable and not self.connection.recv(1024):
                break
        self.close_connection = True

    def send(self, resp):
        import time
        if resp.stall:
            self.hold_until_client_goes()
            return
        self.send_response(resp.status)
        self.send_header("Content-Type", resp.content_type)
        self.send_header("Content-Length", str(len(resp.body)))
        for name, value in resp.headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command == "HEAD":
            return
        body = resp.body
        if resp.cut_after is not None:
            self.wfile.write(body[:resp.cut_after])
            self.wfile.flush()
            self.close_connection = True
            return
        chunks = resp.chunks or 1
        size = max(1, (len(body) + chunks - 1) // chunks)
        try:
            for i in range(0, len(body), size):
                self.wfile.write(body[i:i + size])
                self.wfile.flush()
                if resp.delay:
                    time.sleep(resp.delay)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    do_GET = handle_any
    do_POST = handle_any
    do_HEAD = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, is_https, log, ports):
        super().__init__(("127.0.0.1", 0), Handler)
        self.is_https = is_https
        self.log = log
        self.ports = ports

    def log_request_line(self, req):
        entry = {
            "scheme": req.scheme, "method": req.method, "host": req.host, "path": req.path,
            "query": req.query_string, "cookies": req.cookies, "user_agent": req.user_agent,
            "referer": req.headers.get("Referer", ""),
            "body": req.body.decode("utf-8", "replace"),
        }
        with self.log["lock"]:
            with open(self.log["path"], "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def make_certs(cert_dir):
    ca_key, ca_pem = os.path.join(cert_dir, "ca.key"), os.path.join(cert_dir, "ca.pem")
    key, csr, crt = (os.path.join(cert_dir, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(cert_dir, "san.ext")
    os.makedirs(cert_dir, exist_ok=True)
    if os.path.exists(crt):
        return crt, key
    run = lambda *a: subprocess.run(a, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_pem,
        "-days", "2", "-subj", "/CN=Strimora2 Test CA")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=localhost")
    with open(ext, "w") as f:
        f.write("subjectAltName=" + ",".join(["DNS:" + n for n in CERT_NAMES] + ["IP:127.0.0.1"]) + "\n")
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
        "-out", crt, "-days", "2", "-extfile", ext)
    return crt, key


def stop_on_sigterm():
    """SIGTERM raises SystemExit in the main thread, so serve_forever ends and
    the atexit clean-up of the site modules runs (the default action would
    end the process without it)."""
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(0))


def main():
    stop_on_sigterm()
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert-dir")
    parser.add_argument("--tmp-dir")
    args = parser.parse_args()
    if args.tmp_dir:
        tempfile.tempdir = args.tmp_dir

    load_sites()
    log = {"path": args.log, "lock": threading.Lock()}
    ports = {}
    http_server = Server(False, log, ports)
    https_server = Server(True, log, ports)
    ports["http"] = http_server.server_address[1]
    ports["https"] = https_server.server_address[1]
    if args.cert_dir:
        crt, key = make_certs(args.cert_dir)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(crt, key)
        https_server.socket = ctx.wrap_socket(https_server.socket, server_side=True)
    threading.Thread(target=https_server.serve_forever, daemon=True).start()
    print(json.dumps(ports), flush=True)
    http_server.serve_forever()


if __name__ == "__main__":
    main()
