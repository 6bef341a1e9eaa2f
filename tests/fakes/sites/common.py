"""Small pieces the site modules share (not a site itself)."""
from fake_site import Response


def text(body, status=200, content_type="text/html; charset=utf-8", **kw):
    return Response(status, body, content_type, **kw)


def register(router):
    # A plain page for smoke tests of the server itself.
    router.add(r".*", r"/__ping", lambda req: text("pong", content_type="text/plain"))
