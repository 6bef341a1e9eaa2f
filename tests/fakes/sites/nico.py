"""The fake NicoNico-Douga: watch pages, login, the address API, the
embeddable player and media.

Hosts: www.nico.localhost (watch pages, "/api/getflv", "/thumb_watch/"),
secure.nico.localhost (login, https only), smile.nico.localhost (media).

  watch page   "<title>" + title + PREFIX + "</title>"; ids starting "r18"
               show their title only with the cookie DMM_R18=1 and the
               channel host's DMM_confirm page as referer. With the session
               cookie, the page sets the history cookie of the video.
  login        POST /secure/login?site=niconico with MAIL and PASSWORD sets
               the session cookie (Domain=nico.localhost); anything else
               answers the same redirect without a cookie.
  getflv       with the session and the video's history cookie: the reply
               "...&url=<escaped address>&..."; otherwise "closed=1".
  player       /thumb_watch/ID with a referer from page.localhost holds the
               play key (ids starting "nokey" never do); /thumb_watch/ID/KEY
               sets the history cookie and holds the same reply as getflv.
  addresses    ids holding "mp4" get a "?m=" address, "swf" a "?s=" one,
               "noaddr" no address, "badaddr" a file: address, others "?v=".
  media        /smile?v|m|s=ID.1, only with the video's history cookie;
               ids holding "slow" arrive over about 10 s; ids holding
               "clip" are a real 2 s video that converters read (the
               whole-run tests convert them).
"""
import urllib.parse

from fake_site import Response
from sites import avclips, youtube
from sites.common import note_argv_scan, text

WWW = r"www\.nico\.localhost"
SECURE = r"secure\.nico\.localhost"
SMILE = r"smile\.nico\.localhost"

PREFIX = "\u2010\u30cb\u30b3\u30cb\u30b3\u52d5\u753b(9)"
MAIL = "nico@example.com"
PASSWORD = "n&i+c%o w=\u3042"
SESSION_COOKIE = "user_session"
SESSION_VALUE = "user_session_42"
HISTORY_COOKIE = "nicohistory"
PLAY_KEY = "pk-3141"

TITLES = {
    "sm9": "Nico Video",
    "sm2pre": "A" + PREFIX + "B",
    "sm3sym": "a/b: c?",
    "sm4ref": "Tom &amp; Jerry &#39;&#xZZ;",
}


def title_of(video_id):
    return TITLES.get(video_id, "Nico " + video_id)


def history_cookie(video_id):
    return ("Set-Cookie", "%s=%s; Domain=nico.localhost; Path=/" % (HISTORY_COOKIE, video_id))


def has_session(req):
    return req.cookies.get(SESSION_COOKIE) == SESSION_VALUE


def has_history(req, video_id):
    return req.cookies.get(HISTORY_COOKIE) == video_id


def address(req, video_id):
    if "noaddr" in video_id:
        return None
    if "badaddr" in video_id:
        return "file:///etc/passwd"
    form = "m" if "mp4" in video_id else "s" if "swf" in video_id else "v"
    return "http://smile.nico.localhost:%d/smile?%s=%s.1" % (req.port("http"), form, video_id)


def reply(req, video_id):
    url = address(req, video_id)
    parts = ["thread_id=1", "l=60"]
    if url is not None:
        parts.append("url=" + urllib.parse.quote(url, safe=""))
    parts += ["link=http%3A%2F%2Fsmile.nico.localhost%2Fview", "ms=http%3A%2F%2Fmsg.nico.localhost%2Fapi%2F"]
    return "&".join(parts)


def watch(req):
    video_id = req.path.rsplit("/", 1)[-1]
    adult_ok = (req.cookies.get("DMM_R18") == "1" and
                req.headers.get("Referer", "").endswith("/static/DMM_confirm.html"))
    if video_id.startswith("r18") and not adult_ok:
        body = "<html><head></head><body>Adult content: please confirm.</body></html>\n"
    else:
        body = "<html><head><title>%s%s</title></head><body>watch %s</body></html>\n" % (
            title_of(video_id), PREFIX, video_id)
    headers = [history_cookie(video_id)] if has_session(req) else []
    return text(body, headers=headers)


def login(req):
    if req.scheme != "https" or req.method != "POST" or req.query.get("site") != "niconico":
        return text("Not Found", status=404)
    password = req.form.get("password", "")
    note_argv_scan(req, "/__argv_scan", password)
    headers = [("Location", "http://www.nico.localhost:%d/" % req.port("http"))]
    if req.form.get("mail") == MAIL and req.form.get("password") == PASSWORD:
        headers.append(("Set-Cookie", "%s=%s; Domain=nico.localhost; Path=/" % (SESSION_COOKIE, SESSION_VALUE)))
    return Response(302, "", headers=headers)


def getflv(req):
    video_id = req.query.get("v", "")
    if not (has_session(req) and has_history(req, video_id)):
        return Response(200, "closed=1&done=true", "text/plain")
    return Response(200, reply(req, video_id), "text/plain")


def thumb_watch(req):
    parts = req.path.split("/")[2:]
    video_id = parts[0] if parts else ""
    if len(parts) == 1:
        if video_id.startswith("nokey") or not req.headers.get("Referer", "").startswith("http://page.localhost"):
            return text("<html><body>This video cannot be played here.</body></html>\n")
        return text("<script>var player = {thumbPlayKey: '%s', movie_type: 'flv'};</script>\n" % PLAY_KEY)
    if len(parts) == 2 and parts[1] == PLAY_KEY:
        return text("<script>var flashvars = '%s';</script>\n" % reply(req, video_id),
                    headers=[history_cookie(video_id)])
    return text("<html><body>Bad key</body></html>\n", status=403)


def smile(req):
    key = req.query.get("v") or req.query.get("m") or req.query.get("s") or ""
    video_id = key.rsplit(".", 1)[0]
    if not has_history(req, video_id):
        return text("<html><body>403 Forbidden</body></html>\n", status=403)
    body = media(video_id)
    if "slow" in video_id:
        return Response(200, body, "video/x-flv", chunks=200, delay=0.05)
    return Response(200, body, "video/x-flv")


def media(video_id):
    """The bytes of a video, as the tests expect them."""
    if "clip" in video_id:
        return avclips.clip(2)
    return youtube.media("nico-" + video_id, youtube.SLOW_SIZE if "slow" in video_id else youtube.MEDIA_SIZE)


def register(router):
    router.add(WWW, r"/watch/[^/]+", watch)
    router.add(WWW, r"/api/getflv", getflv)
    router.add(WWW, r"/thumb_watch/[^/]+(/[^/]+)?", thumb_watch)
    router.add(SECURE, r"/secure/login", login)
    router.add(SMILE, r"/smile", smile)
