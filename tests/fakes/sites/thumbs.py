"""Thumbnail pictures for the search-result preview.

    http://page.localhost:PORT/_thumbs/<name>[?slow=SECONDS]

red.png and green.png are 40x30 PNGs of one colour, blue.jpg a 32x24 JPEG,
broken.jpg starts like a JPEG and then is noise, page.html is an error page.
With slow=N the reply is sent in ten pieces over about N seconds.
"""
import base64
import struct
import zlib

from fake_site import Response

BLUE_JPEG = base64.b64decode("/9j/4AAQSkZJRgABAgAAAQABAAD//gAQTGF2YzU5LjM3LjEwMAD/2wBDAAgEBAQEBAUFBQUFBQYGBgYGBgYGBgYGBgYHBwcICAgHBwcGBgcHCAgICAkJCQgICAgJCQoKCgwMCwsODg4RERT/xABNAAEBAAAAAAAAAAAAAAAAAAAABgEBAQEAAAAAAAAAAAAAAAAAAAUHEAEAAAAAAAAAAAAAAAAAAAAAEQEAAAAAAAAAAAAAAAAAAAAA/8AAEQgAGAAgAwEiAAIRAAMRAP/aAAwDAQACEQMRAD8AhAGiooAAAAAD/9k=")


def png(width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgb) * width
    raw = row * height
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


PICTURES = {
    "red.png": (png(40, 30, (255, 0, 0)), "image/png"),
    "green.png": (png(40, 30, (0, 255, 0)), "image/png"),
    "blue.jpg": (BLUE_JPEG, "image/jpeg"),
    "broken.jpg": (b"\xff\xd8\xff\xe0" + bytes(range(256)) * 4, "image/jpeg"),
    "page.html": (b"<html><body>Not here</body></html>", "text/html; charset=utf-8"),
}


def thumb(req):
    name = req.path.rsplit("/", 1)[-1]
    if name not in PICTURES:
        return Response(404, "Not Found")
    body, content_type = PICTURES[name]
    slow = float(req.query.get("slow", "0") or 0)
    if slow > 0:
        return Response(200, body, content_type, chunks=10, delay=slow / 10)
    return Response(200, body, content_type)


def register(router):
    router.add(r"page\.localhost", r"/_thumbs/[^/]+", thumb)
