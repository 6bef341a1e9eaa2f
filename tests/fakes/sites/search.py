"""The keyword search of both fake sites.

NicoNico-Douga (www.nico.localhost):
  POST https://secure.nico.localhost:PORT/secure/search_login
       form mail=MAIL&password=PASSWORD sets the session cookie; anything else
       sets none. A request log note "/__search_login_argv" says whether the
       password stood on any command line ("leak") or not ("clean").
  GET  /search/<keyword>?page=N&sort=v&order=d
       a result page that the built-in list rules read; without the session
       cookie a login page without results.

YouTube (data.yt.localhost):
  GET  /feeds/api/videos?orderby=viewCount&racy=include&vq=K&start-index=S&max-results=M
       a result feed of at most M entries from entry S (counted from 1).

Every result request also leaves a note "/__search_time" whose body is the
arrival time in seconds, so the tests can see how far apart pages came.

Keywords (the same on both sites unless noted):
  thirty     Nico pages of 30, 30 and 20 ids (a fourth page would give 30)
  grow       Nico pages of 30, 40, then none
  mismatch   Nico page 1 of 30, page 2 of 30 ids with one date missing
  sixtyseven YouTube: 67 results (pages of 50 and 17)
  red, blue  10 results each, 5 of them shared (on Nico one page each)
  noid       YouTube: 3 entries, the second without an id
  fields     one result with every field set (see FIELDS)
  slow       like red, each page answered after 1.5 s
  stall      like red, each page answered after 30 s: a page that does not come
  broken     every result page answers HTTP 500
  halfway    a full first page (YouTube 50, Nico 30 ids), then HTTP 500
  gone       every result page answers HTTP 404
  \u3042 (a) 4 results
  any other  no results
"""
import time
import urllib.parse

from fake_site import Response
from sites.common import log_note, note_argv_scan

NICO_WWW = r"www\.nico\.localhost"
NICO_SECURE = r"secure\.nico\.localhost"
YT_DATA = r"data\.yt\.localhost"

MAIL = "searcher@example.com"
PASSWORD = "p&a+s%s w=\u3042"
SESSION_COOKIE = "user_session"
SESSION_VALUE = "search-ok"

# Keywords whose pages are answered late, and how late (seconds).
DELAYS = {"slow": 1.5, "stall": 30.0}

# What "fields" gives, as the site shows it.
FIELDS = {
    "title": "Fish &amp; Chips",
    "length": "3:05",
    "nico_views": "1,234,567",
    "yt_views": "3000000000",
    "date": "09/05/12 10:00",
    "published": "2009-05-12T10:00:00.000Z",
    "description": "All about fish",
    "seconds": "185",
}


def result_ids(keyword):
    """All results of a keyword, best first: numbers that become ids."""
    if keyword in ("red", "slow", "stall"):
        return list(range(0, 10))
    if keyword == "blue":
        return list(range(5, 15))
    if keyword == "sixtyseven":
        return list(range(100, 167))
    if keyword == "fields":
        return [900]
    if keyword == "\u3042":
        return list(range(300, 304))
    if keyword == "halfway":
        return list(range(400, 467))
    return []


def server_error(keyword, page):
    """The error status the result page (counted from 1) answers, or None."""
    if keyword == "broken" or (keyword == "halfway" and page >= 2):
        return 500
    if keyword == "gone":
        return 404
    return None


def server_error_page(status):
    return Response(status, "<html><body>Error %d</body></html>\n" % status)


def thumb_url(req, name):
    return "http://page.localhost:%d/_thumbs/%s" % (req.port("http"), name)


# ---- NicoNico-Douga ----

NICO_PAGES = {
    "thirty": [30, 30, 20, 30],
    "grow": [30, 40],
    "mismatch": [30, 30],
    "halfway": [30, 30],
}


def nico_page_numbers(keyword, page):
    """The numbers shown on a page (counted from 1)."""
    sizes = NICO_PAGES.get(keyword)
    if sizes is not None:
        if page > len(sizes):
            return []
        start = 1000 * (list(NICO_PAGES).index(keyword) + 1) + 100 * page
        return list(range(start, start + sizes[page - 1]))
    return result_ids(keyword) if page == 1 else []


def nico_item(req, number, with_date=True):
    fields = number == 900
    parts = ['<div class="item">\n']
    if with_date:
        date = FIELDS["date"] if fields else "10/%02d/%02d 12:00" % (1 + number % 12, 1 + number % 28)
        parts.append('<p class="date"><strong>%s</strong> posted<br>\n' % date)
    parts.append('<a href="watch/sm%d" class="thumb"><img alt="%s" src="%s" class="img_std96"></a>\n'
                 % (number, FIELDS["title"] if fields else "Nico %d" % number, thumb_url(req, "green.png")))
    length = FIELDS["length"] if fields else "%d:%02d" % (number % 7, number % 60)
    views = FIELDS["nico_views"] if fields else "{:,}".format(100000 - number)
    parts.append('<div class="info"><strong>%s</strong> length\n\u518d\u751f\uff1a<strong>%s</strong></div>\n'
                 % (length, views))
    parts.append("</div>\n")
    return "".join(parts)


def nico_search(req):
    log_note(req, "/__search_time", repr(time.time()))
    if req.cookies.get(SESSION_COOKIE) != SESSION_VALUE:
        return Response(200, "<html><body><form action=\"/secure/login\">Log in</form></body></html>\n")
    keyword = urllib.parse.unquote_plus(req.path[len("/search/"):])
    try:
        page = int(req.query.get("page", "1"))
    except ValueError:
        page = 1
    if keyword in DELAYS:
        time.sleep(DELAYS[keyword])
    status = server_error(keyword, page)
    if status:
        return server_error_page(status)
    numbers = nico_page_numbers(keyword, page)
    body = ["<html><head><title>search</title></head><body>\n"]
    for i, number in enumerate(numbers):
        # The mismatching page lacks the date of its fifth item.
        body.append(nico_item(req, number, with_date=not (keyword == "mismatch" and page == 2 and i == 4)))
    body.append("</body></html>\n")
    return Response(200, "".join(body))


def nico_login(req):
    password = req.form.get("password", "")
    note_argv_scan(req, "/__search_login_argv", password)
    if req.scheme != "https" or req.method != "POST":
        return Response(404, "Not Found")
    if req.form.get("mail") != MAIL or password != PASSWORD:
        return Response(200, "<html><body>Wrong mail or password.</body></html>\n")
    return Response(302, "", headers=[("Location", "http://www.nico.localhost:%d/" % req.port("http")),
                                      ("Set-Cookie", "%s=%s; Domain=nico.localhost; Path=/" % (SESSION_COOKIE, SESSION_VALUE))])


# ---- YouTube ----

def yt_id(number):
    return "v%03d" % number


def yt_entry(req, number, with_id=True):
    fields = number == 900
    parts = ["<entry>"]
    if with_id:
        parts.append("<id>http://%s/feeds/api/videos/%s</id>" % (req.host_port, yt_id(number)))
    published = FIELDS["published"] if fields else "2010-%02d-%02dT08:00:00.000Z" % (1 + number % 12,
                                                                                      1 + number % 28)
    parts.append("<published>%s</published><updated>2011-01-01T00:00:00.000Z</updated>" % published)
    parts.append("<title type='text'>%s</title>" % (FIELDS["title"] if fields else "Tube %d" % number))
    parts.append("<media:group><media:description type='plain'>%s</media:description>"
                 % (FIELDS["description"] if fields else "Description %d" % number))
    parts.append("<media:thumbnail url='%s' height='90' width='120'/>" % thumb_url(req, "red.png"))
    parts.append("<media:thumbnail url='%s' height='90' width='120'/>" % thumb_url(req, "blue.jpg"))
    parts.append("<yt:duration seconds='%s'/></media:group>"
                 % (FIELDS["seconds"] if fields else str(10 + number)))
    parts.append("<yt:statistics favoriteCount='3' viewCount='%s'/>"
                 % (FIELDS["yt_views"] if fields else str(5000 - number)))
    parts.append("</entry>\n")
    return "".join(parts)


def yt_search(req):
    log_note(req, "/__search_time", repr(time.time()))
    keyword = req.query.get("vq", "")
    try:
        start = int(req.query.get("start-index", "1"))
        count = int(req.query.get("max-results", "25"))
    except ValueError:
        return Response(400, "Bad request", "text/plain")
    if keyword in DELAYS:
        time.sleep(DELAYS[keyword])
    status = server_error(keyword, 1 + (start - 1) // count) if count > 0 else None
    if status:
        return server_error_page(status)
    body = ["<?xml version='1.0' encoding='UTF-8'?>\n"
            "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:media='http://search.yahoo.com/mrss/' "
            "xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
            "<id>http://%s/feeds/api/videos</id><title type='text'>Search results</title>\n" % req.host_port]
    if keyword == "noid":
        body.extend(yt_entry(req, 700 + i, with_id=(i != 1)) for i in range(3))
    else:
        numbers = result_ids(keyword)[start - 1:start - 1 + count] if start >= 1 else []
        body.extend(yt_entry(req, n) for n in numbers)
    body.append("</feed>\n")
    return Response(200, "".join(body), "application/atom+xml; charset=UTF-8")


def register(router):
    router.add(NICO_SECURE, r"/secure/search_login", nico_login)
    router.add(NICO_WWW, r"/search/.*", nico_search)
    router.add(YT_DATA, r"/feeds/api/videos", yt_search)
