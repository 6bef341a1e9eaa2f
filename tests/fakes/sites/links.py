"""Pages for the links dialog, and the link rules the update server gives.

  update.localhost  /pellavo/dl/pellavo2-update/rules.txt
        the project's resources/rules.txt, then an empty line and a marker
        line (never read: the list ends at the first empty line)
  page.localhost    /links.html       a page of mixed links (generic page)
                    /stall            accepts and never answers
                    /results          a video-site-like listing with titles
                    /mylist/<n>       a NicoNico-like listing with titles
  www.yt.localhost  /feed/subscriptions  a listing only for a signed-in
                                      visitor (the LOGIN_INFO cookie)
                    /api2_rest        video details: "<title>YouTube - ...",
                                      only with a dev_id
  secure.nico.localhost (https)
                    POST /secure/links_login  form mail=MAIL&password=PASSWORD
                                      sets a session cookie for the whole
                                      nico.localhost domain; anything else
                                      sets none. A log note "/__links_login_argv"
                                      says whether the password stood on any
                                      command line ("leak") or not ("clean").
  www.nico.localhost  /my/mylist      a listing only with that cookie
"""
import os

from fake_site import Response
from sites.common import note_argv_scan, text

HERE = os.path.dirname(os.path.abspath(__file__))
RULES_FILE = os.path.join(HERE, "..", "..", "..", "resources", "rules.txt")
RULES_MARKER = "# served by the fake update server"

PAGE = r"page\.localhost"
YT_WWW = r"www\.yt\.localhost"
YT_LOGIN_COOKIE = "LOGIN_INFO"
NICO_SECURE = r"secure\.nico\.localhost"
NICO_WWW = r"www\.nico\.localhost"
NICO_MAIL = "user@example.com"
NICO_PASSWORD = "p&a+s%s w="
NICO_COOKIE = "links_session"

# Titles of the video details answer, by id.
DETAILS_TITLES = {
    "fastA1": "Fast video clip",
    "slowB2": "YouTube - Slow \u52d5\u753b",
}


def rules(req):
    with open(RULES_FILE, "rb") as f:
        body = f.read()
    return text(body + b"\n" + RULES_MARKER.encode() + b"\n", content_type="text/plain; charset=utf-8")


def mixed_links(req):
    port = req.port("http")
    yt = "http://www.yt.localhost:%d" % port
    nico = "http://www.nico.localhost:%d" % port
    body = """<html><head><title>Links &amp; videos</title></head><body>
<h1>Videos worth watching</h1>
<ul>
<li><a href="{yt}/watch?v=fastA1">Fast video</a></li>
<li><a href="{yt}/watch?v=slowB2&amp;feature=related">Slow video</a></li>
<li><a href="{nico}/watch/sm9?from=top&amp;x=1">Nico sm9</a></li>
<li><a href="{nico}/watch/sm9">Nico sm9 again</a></li>
<li><a href="/watch?v=fastA1">Fast video again</a></li>
<li><a href="{nico}/watch/nm2">Nico nm2</a></li>
<li><a href="javascript:alert('/watch?v=')">not a video</a></li>
<li><a href="http://page.localhost:{port}/about.html">About this page</a></li>
</ul></body></html>
""".format(yt=yt, nico=nico, port=port)
    return text(body)


def listing(items, host_prefix, path_of):
    rows = "\n".join('<li><a class="v" href="%s%s">%s</a></li>' % (host_prefix, path_of(i), t) for i, t in items)
    return "<html><body><ul>\n%s\n</ul></body></html>\n" % rows


def yt_results(req):
    items = [("resA1", "Result & one"), ("resB2", "Result two"), ("resA1", "Result one again")]
    return text(listing(items, "", lambda i: "/watch?v=%s&amp;list=x" % i))


def nico_mylist(req):
    nico = "http://www.nico.localhost:%d" % req.port("http")
    items = [("sm101", "Mylist first"), ("so202", "Mylist second")]
    return text(listing(items, nico, lambda i: "/watch/%s" % i))


def yt_subscriptions(req):
    if req.cookies.get(YT_LOGIN_COOKIE) != "ok":
        return text("<html><body><p>Sign in to see your subscriptions.</p>"
                    '<a href="/watch?v=signinAd">Sign in</a></body></html>\n')
    items = [("subA1", "Subscribed one"), ("subB2", "Subscribed two")]
    return text(listing(items, "", lambda i: "/watch?v=%s" % i))


def api2_rest(req):
    if req.query.get("method") != "youtube.videos.get_details" or not req.query.get("dev_id"):
        return text("<ut_response status=\"fail\"></ut_response>\n", status=403, content_type="text/xml")
    video_id = req.query.get("video_id", "")
    title = DETAILS_TITLES.get(video_id)
    if title is None:
        return text("<ut_response status=\"ok\"><video_details></video_details></ut_response>\n",
                    content_type="text/xml")
    escaped = title.replace("&", "&amp;")
    body = ("<ut_response status=\"ok\"><video_details><title>YouTube - %s</title>"
            "</video_details></ut_response>\n" % escaped)
    return text(body, content_type="text/xml; charset=utf-8")


def nico_login(req):
    if req.scheme != "https" or req.method != "POST":
        return text("Not Found", status=404, content_type="text/plain")
    password = req.form.get("password", "")
    note_argv_scan(req, "/__links_login_argv", password)
    if req.form.get("mail") != NICO_MAIL or password != NICO_PASSWORD:
        return text("<html><body>Wrong mail or password.</body></html>\n")
    return text("<html><body>Welcome back.</body></html>\n",
                headers=[("Set-Cookie", "%s=ok; Domain=nico.localhost; Path=/" % NICO_COOKIE)])


def nico_my_mylist(req):
    if req.cookies.get(NICO_COOKIE) != "ok":
        return text("<html><body><p>Please log in.</p></body></html>\n")
    items = [("sm301", "My first"), ("nm302", "My second")]
    return text(listing(items, "", lambda i: "/watch/%s" % i))


def register(router):
    router.add(r"update\.localhost", r"/pellavo/dl/pellavo2-update/rules\.txt", rules)
    router.add(PAGE, r"/links\.html", mixed_links)
    router.add(PAGE, r"/results", yt_results)
    router.add(PAGE, r"/stall", lambda req: Response(stall=True))
    router.add(PAGE, r"/mylist/[0-9]+", nico_mylist)
    router.add(YT_WWW, r"/feed/subscriptions", yt_subscriptions)
    router.add(YT_WWW, r"/api2_rest", api2_rest)
    router.add(NICO_SECURE, r"/secure/links_login", nico_login)
    router.add(NICO_WWW, r"/my/mylist", nico_my_mylist)
