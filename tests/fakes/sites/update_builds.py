"""Files of a published build on the update host, for the auto update.

GET /builds/<name> on update.localhost serves the file <name> from the
folder named by $STRIMORA_FAKE_BUILDS (set by the test before the server
starts); a missing file is a 404. Names are plain file names only.
"""
import os
import re

from fake_site import Response

SAFE_NAME = re.compile(r"[A-Za-z0-9._-]+\Z")


def serve(req):
    folder = os.environ.get("STRIMORA_FAKE_BUILDS", "")
    name = req.path[len("/builds/"):]
    if not folder or not SAFE_NAME.match(name) or name in (".", ".."):
        return Response(404, "Not Found")
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        return Response(404, "Not Found")
    with open(path, "rb") as f:
        return Response(200, f.read(), "application/octet-stream")


def register(router):
    router.add(r"update\.localhost", r"/builds/[^/]+", serve)
