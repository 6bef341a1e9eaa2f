"""The fake YouTube: watch pages, age confirmation, sign-in, data feed, media.

Hosts: www.yt.localhost (watch pages, age confirmation, the sign-in follow
address), media.yt.localhost (media), data.yt.localhost (information feed),
accounts.yt.localhost (sign-in, https only).

The video id chooses what the site does:

  watch page   "login..."  asks for a login / age confirmation until the
                           LOGIN_INFO cookie is sent
               "none..."   holds neither a token nor a login sign
               other ids   a token page; the first offered format is 22 for
                           ids holding "hd22", 37 for "hd37", else 34; ids
                           holding "slowpage" send it over about 3 s;
                           ids holding "stall" never answer
  media        "...slow..." 2 MB sent over about 10 s
               "forbid..." a 403 error page
               "notfound..." status 200, a short "Not Found" page
               "cut..."    the connection drops halfway
               "big1g"     1 GiB of zero bytes (benchmark)
               other ids   MEDIA_SIZE bytes of media(id)
  feed titles  see TITLES (written as the feed holds them, references
               included) and DESCRIPTIONS; unknown ids get a feed without a title

The media answer checks the token; a wrong one gets a 403 page.
"""
import mmap
import urllib.parse

from fake_site import Response
from sites.common import note_argv_scan, text

WWW = r"www\.yt\.localhost"
MEDIA = r"media\.yt\.localhost"
DATA = r"data\.yt\.localhost"
ACCOUNTS = r"accounts\.yt\.localhost"

GALX = "galx-7f3a"
ACCOUNT_MAIL = "user@example.com"
ACCOUNT_PASSWORD = "p&a+s%s w="
# A mail whose sign-in answer names a follow address that is not http(s).
HOSTILE_MAIL = "hostile@example.com"
HOSTILE_FOLLOW = "file:///etc/passwd"
LOGIN_COOKIE = "LOGIN_INFO"

MEDIA_SIZE = 200000
SLOW_SIZE = 2 * 1024 * 1024
BIG_SIZE = 1 << 30

TITLES = {
    "fast": "Fast Video",
    "slow": "Slow Video",
    "tsym": "/ : ? \" ' < > |",
    "tcmd": "$(touch x)",
    "tbq": "`touch y`",
    "tlf": "line\nfeed",
    "tja": "\u52d5" * 300,
    "tempty": "",
    "tref": "Tom &amp; Jerry &lt;3 &#x3042;&#12354; &#0;",
}
DESCRIPTION = "About this video"
DESCRIPTIONS = {
    "tref": "a &lt; b &amp;amp; c",
}

_big = None


def token(video_id):
    return "tok-" + video_id


def media(video_id, size=MEDIA_SIZE):
    """Deterministic bytes for a video: the tests compare them byte for byte."""
    seed = (video_id.encode("utf-8") + b"|") * 8
    block = bytes((i * 131 + seed[i % len(seed)]) & 0xFF for i in range(4096))
    return (block * (size // len(block) + 1))[:size]


def first_format(video_id):
    if "hd22" in video_id:
        return "22"
    if "hd37" in video_id:
        return "37"
    return "34"


def token_page(video_id):
    fmt = first_format(video_id)
    return ("<html><head><title>%s - YouTube</title></head><body>\n"
            "<script>var swfArgs = {\"fmt_map\": \"%s/2000000/9/0/115,18/512000/9/0/115\"};</script>\n"
            "<a href=\"/watch_fullscreen?video_id=%s&t=%s&fs=1\">full screen</a>\n"
            "</body></html>\n" % (video_id, fmt, video_id, token(video_id)))


def login_page(video_id):
    return ("<html><body>\n"
            "<p>This video may be inappropriate for some users.</p>\n"
            "<form name=\"confirmAgeForm\" method=\"post\" action=\"/verify_age?next_url=/watch%%3Fv%%3D%s\">\n"
            "<input type=\"hidden\" name=\"action_confirm\" value=\"Confirm\">\n"
            "</form></body></html>\n" % video_id)


def plain_page():
    return "<html><body><p>This video is no longer available.</p></body></html>\n"


def logged_in(req):
    return req.cookies.get(LOGIN_COOKIE) == "ok"


def watch(req):
    video_id = req.query.get("v", "")
    if video_id.startswith("none"):
        return text(plain_page())
    if video_id.startswith("login") and not logged_in(req):
        return text(login_page(video_id))
    if "slowpage" in video_id:
        return text(token_page(video_id), chunks=2, delay=1.5)
    if "stall" in video_id:
        return Response(stall=True)
    return text(token_page(video_id))


def verify_age(req):
    video_id = urllib.parse.unquote(req.query.get("next_url", "")).rsplit("v=", 1)[-1]
    if req.method == "POST" and req.form.get("action_confirm") == "Confirm" and logged_in(req):
        return text(token_page(video_id))
    return text(login_page(video_id))


def signin_follow(req):
    return text("<html><body>Signed in.</body></html>\n",
                headers=[("Set-Cookie", "%s=ok; Path=/" % LOGIN_COOKIE)])


def service_login(req):
    body = ("<html><body><form id=\"gaia_loginform\" action=\"/accounts/ServiceLoginAuth?service=youtube\">\n"
            "<input type=\"hidden\" name=\"GALX\"\n value=\"%s\">\n"
            "<input type=\"text\" name=\"Email\"><input type=\"password\" name=\"Passwd\">\n"
            "</form></body></html>\n" % GALX)
    return text(body, headers=[("Set-Cookie", "GALX=%s; Path=/accounts; Secure" % GALX)])


def service_login_auth(req):
    if req.scheme != "https" or req.method != "POST":
        return text("<html><body>Not Found</body></html>", status=404)
    password = req.form.get("Passwd", "")
    note_argv_scan(req, "/__argv_scan", password)
    mail = req.form.get("Email", "")
    if req.form.get("GALX") != GALX or password != ACCOUNT_PASSWORD or mail not in (ACCOUNT_MAIL, HOSTILE_MAIL):
        return text("<html><body><div class=\"errorBox\">The username or password you entered is incorrect."
                    "</div></body></html>\n")
    follow = HOSTILE_FOLLOW if mail == HOSTILE_MAIL else \
        "http://www.yt.localhost:%d/signin_follow?continue=%%2F" % req.port("http")
    body = ("<html><head><meta http-equiv=\"refresh\" content=\"0; url=&#39;%s&#39;\"></head>"
            "<body>Redirecting</body></html>\n" % follow)
    return text(body)


def feed(req):
    video_id = req.path.rsplit("/", 1)[-1]
    if video_id not in TITLES:
        return Response(404, "Video not found", "text/plain")
    body = ("<?xml version='1.0' encoding='UTF-8'?>\n"
            "<entry xmlns='http://www.w3.org/2005/Atom' xmlns:media='http://search.yahoo.com/mrss/'>"
            "<id>http://data.yt.localhost/feeds/api/videos/%s</id>"
            "<title type='text'>%s</title>"
            "<media:group><media:description type='plain'>%s</media:description></media:group>"
            "</entry>\n" % (video_id, TITLES[video_id], DESCRIPTIONS.get(video_id, DESCRIPTION)))
    return Response(200, body, "application/atom+xml; charset=UTF-8")


def big_body():
    """1 GiB of zero bytes without holding 1 GiB: an anonymous mapping reads as zeros."""
    global _big
    if _big is None:
        _big = memoryview(mmap.mmap(-1, BIG_SIZE, flags=mmap.MAP_PRIVATE))
    return _big


def get_video(req):
    video_id = req.query.get("video_id", "")
    forbidden = "<html><head><title>403 Forbidden</title></head><body>Forbidden</body></html>\n"
    if req.query.get("t") != token(video_id) or video_id.startswith("forbid"):
        return text(forbidden, status=403)
    if video_id.startswith("notfound"):
        return text("<html><body><h1>Not Found</h1>The video is not here.</body></html>\n")
    if "slow" in video_id:
        return Response(200, media(video_id, SLOW_SIZE), "video/x-flv", chunks=200, delay=0.05)
    if video_id.startswith("cut"):
        return Response(200, media(video_id), "video/x-flv", cut_after=MEDIA_SIZE // 2)
    if video_id == "big1g":
        return Response(200, big_body(), "video/x-flv")
    return Response(200, media(video_id), "video/x-flv")


def register(router):
    router.add(WWW, r"/watch", watch)
    router.add(WWW, r"/verify_age", verify_age)
    router.add(WWW, r"/signin_follow", signin_follow)
    router.add(ACCOUNTS, r"/accounts/ServiceLogin", service_login)
    router.add(ACCOUNTS, r"/accounts/ServiceLoginAuth", service_login_auth)
    router.add(DATA, r"/feeds/api/videos/[^/]+", feed)
    router.add(MEDIA, r"/get_video\.php", get_video)
