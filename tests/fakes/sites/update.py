"""The update file and link rules of the update server, for the update routine.

  update.localhost           /pellavo/dl/pellavo2-update/?app=...&ver=...&cpu=...
        a valid update file: latest version 1_3_3, build 002, two messages
        (the second without an address), one build file and one rule
        (search_max_page 7). The rules of this host come from links.py.
  update-badroot.localhost   the update file with the root "uploader"
                             (not an update file); the rules as below
  update-norules.localhost   the valid update file; the rules are a 404
  update-cutrules.localhost  the valid update file; the rules announce the
                             whole file and the connection drops halfway
"""
from sites.common import text

UPDATE_PATH = r"/pellavo/dl/pellavo2-update/"
RULES_PATH = r"/pellavo/dl/pellavo2-update/rules\.txt"
RULES_BODY = "# link rules of the fake update server (menus)\n" + "#" * 3000 + "\n"

CHILDREN = """
  <latest_version>1_3_3</latest_version>
  <latest_build>002</latest_build>
  <messages>
    <item><mes>A new build is out &amp; ready</mes><url>http://support.localhost/news.htm</url></item>
    <item><mes>Second note</mes><url></url></item>
  </messages>
  <latest_build_items>
    <item><latest_build_url>https://update.localhost/builds/Pellavo2.new</latest_build_url>
          <latest_build_name>Pellavo2.new</latest_build_name></item>
  </latest_build_items>
  <search_max_page>7</search_max_page>
"""


def update_file(root):
    body = '<?xml version="1.0" encoding="UTF-8"?>\n<%s>%s</%s>\n' % (root, CHILDREN, root)
    return lambda req: text(body, content_type="text/xml; charset=utf-8")


def register(router):
    router.add(r"update(-norules|-cutrules)?\.localhost", UPDATE_PATH, update_file("downloader"))
    router.add(r"update-badroot\.localhost", UPDATE_PATH, update_file("uploader"))
    router.add(r"update-badroot\.localhost", RULES_PATH,
               lambda req: text(RULES_BODY, content_type="text/plain"))
    router.add(r"update-cutrules\.localhost", RULES_PATH,
               lambda req: text(RULES_BODY, content_type="text/plain", cut_after=100))
