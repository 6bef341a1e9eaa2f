"""A browser's DevTools HTTP endpoint, as browser-bridge asks it.

GET /json/list on 127.0.0.1 (or localhost) answers with the list that was
last set, "[]" at first. Tests set the state over HTTP:
    POST /__devtools/list   body: the reply body to serve from now on
    POST /__devtools/hang   body: seconds to wait before each reply ("0": none)
    POST /__devtools/status body: the HTTP status of the reply (default 200)
"""
import threading
import time

from sites.common import text

HOSTS = r"127\.0\.0\.1|localhost"

_state = {"body": b"[]", "hang": 0.0, "status": 200}
_lock = threading.Lock()


def _json_list(req):
    with _lock:
        body, hang, status = _state["body"], _state["hang"], _state["status"]
    if hang:
        time.sleep(hang)
    return text(body, status=status, content_type="application/json; charset=UTF-8")


def _setter(key, convert):
    def handler(req):
        if req.method != "POST":
            return text("POST only", status=405, content_type="text/plain")
        with _lock:
            _state[key] = convert(req.body)
        return text("ok", content_type="text/plain")
    return handler


def register(router):
    router.add(HOSTS, r"/json/list", _json_list)
    router.add(HOSTS, r"/__devtools/list", _setter("body", lambda b: b))
    router.add(HOSTS, r"/__devtools/hang", _setter("hang", lambda b: float(b.decode() or "0")))
    router.add(HOSTS, r"/__devtools/status", _setter("status", lambda b: int(b.decode() or "200")))
