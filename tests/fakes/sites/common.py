"""Small pieces the site modules share (not a site itself)."""
import json
import os
import urllib.parse

from fake_site import Response


def text(body, status=200, content_type="text/html; charset=utf-8", **kw):
    return Response(status, body, content_type, **kw)


def log_note(req, path, body):
    """An extra line in the request log, for what only the server can see."""
    entry = {"scheme": req.scheme, "method": "NOTE", "host": req.host, "path": path, "query": "",
             "cookies": {}, "user_agent": "", "referer": "", "body": body}
    with req.server.log["lock"]:
        with open(req.server.log["path"], "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def password_on_a_command_line(password):
    """Whether any process on this machine carries the password, plain or
    form-encoded, on its command line."""
    needles = [password.encode("utf-8"), urllib.parse.quote_plus(password).encode("ascii")]
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                args = f.read()
        except OSError:
            continue
        if any(n in args for n in needles):
            return True
    return False


def note_argv_scan(req, path, password):
    """A log note at path: "leak" when a non-empty password stands on any
    command line while the login is answered, else "clean"."""
    log_note(req, path, "leak" if password and password_on_a_command_line(password) else "clean")


def register(router):
    # A plain page for smoke tests of the server itself.
    router.add(r".*", r"/__ping", lambda req: text("pong", content_type="text/plain"))
