"""Real video clips for the runs that convert: a media host and a data feed.

Hosts: media.av.localhost (media, "/get_video.php"), slowmedia.av.localhost
(the same clips, each sent over about 10 s, so a run can be cut during the
transfer and then fetch the same video again at once) and data.av.localhost
(information feed). The watch pages stay YouTube's (www.yt.localhost), so the
tokens are the same: "tok-" + the video id.

The video id chooses the clip:

  "avslow..."   a 2 s clip sent over about 10 s (Stop during a transfer)
  "avpaced..."  a 2 s clip sent over about 3 s (progress lines show)
  "avlong..."   a 30 s clip (a step run at the clip's own pace is slow)
  "avjunk..."   60000 bytes that no converter reads
  other ids     a 2 s clip, 160x120, video and sound

Clips are made once per server with ffmpeg, into a private temporary folder.
Titles: see TITLES; other ids are called "Clip <id>". The feed escapes "&" and
"<" as a real feed does; for ids "avbadbyte..." its description ends in a
byte that is no UTF-8; for ids "stallfeed..." it never answers.
"""
import atexit
import shutil
import subprocess
import tempfile
import threading

from fake_site import Response

MEDIA = r"media\.av\.localhost"
SLOW_MEDIA = r"slowmedia\.av\.localhost"
DATA = r"data\.av\.localhost"

TITLES = {
    "avhostile": "$(touch pwned) `touch pwned2` \"q\" 'a'; x & y",
    "avamp": "Tom & Jerry",
}
# Descriptions: see DESCRIPTIONS; other ids have DESCRIPTION.
DESCRIPTION = "A clip for the tests"
DESCRIPTIONS = {
    "avamp": "a < b",
}

_clips = {}
_lock = threading.Lock()
_dir = None


def _folder():
    global _dir
    if _dir is None:
        _dir = tempfile.mkdtemp(prefix="strimora-clips-")
        atexit.register(shutil.rmtree, _dir, True)
    return _dir


def clip(seconds):
    """An MP4 clip of that length (MPEG-4 video 160x120, AAC sound)."""
    with _lock:
        if seconds not in _clips:
            path = "%s/clip%d.mp4" % (_folder(), seconds)
            subprocess.run(
                ["ffmpeg", "-nostdin", "-v", "error", "-y",
                 "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=%d" % seconds,
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=%d" % seconds,
                 "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-b:a", "32k", "-shortest", "-f", "mp4", path],
                check=True)
            with open(path, "rb") as f:
                _clips[seconds] = f.read()
        return _clips[seconds]


def junk():
    return bytes((i * 197 + 89) & 0xFF for i in range(60000))


def title_of(video_id):
    return TITLES.get(video_id, "Clip " + video_id)


def feed(req):
    video_id = req.path.rsplit("/", 1)[-1]
    if video_id.startswith("stallfeed"):
        return Response(stall=True)
    from xml.sax.saxutils import escape
    body = ("<?xml version='1.0' encoding='UTF-8'?>\n"
            "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:media='http://search.yahoo.com/mrss/'>"
            "<title type='text'>%s</title>"
            "<media:group><media:description type='plain'>%s</media:description></media:group>"
            "</entry>\n" % (escape(title_of(video_id)), escape(DESCRIPTIONS.get(video_id, DESCRIPTION))))
    body = body.encode("utf-8")
    if video_id.startswith("avbadbyte"):
        body = body.replace(b"</media:description>", b"\xff</media:description>")
    return Response(200, body, "application/atom+xml; charset=UTF-8")


def get_video(req):
    video_id = req.query.get("video_id", "")
    if req.query.get("t") != "tok-" + video_id:
        return Response(403, "<html><body>Forbidden</body></html>\n")
    if video_id.startswith("avjunk"):
        return Response(200, junk(), "video/mp4")
    if video_id.startswith("avslow"):
        return Response(200, clip(2), "video/mp4", chunks=100, delay=0.1)
    if video_id.startswith("avpaced"):
        return Response(200, clip(2), "video/mp4", chunks=30, delay=0.1)
    if video_id.startswith("avlong"):
        return Response(200, clip(30), "video/mp4")
    return Response(200, clip(2), "video/mp4")


def get_video_slowly(req):
    resp = get_video(req)
    resp.chunks, resp.delay = 100, 0.1
    return resp


def register(router):
    router.add(MEDIA, r"/get_video\.php", get_video)
    router.add(SLOW_MEDIA, r"/get_video\.php", get_video_slowly)
    router.add(DATA, r"/feeds/api/videos/[^/]+", feed)
