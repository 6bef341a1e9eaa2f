"""Link rules that fail to arrive, for the start-up fetch of "rules.txt".

  rules-cut.localhost  /pellavo/dl/pellavo2-update/rules.txt
        announces the whole file and drops the connection halfway
(Any other host without a route, e.g. rules-missing.localhost, answers 404.)
"""
from sites.common import text

BODY = "# cut-off rules\n" + "x" * 4000 + "\n"


def register(router):
    router.add(r"rules-cut\.localhost", r"/pellavo/dl/pellavo2-update/rules\.txt",
               lambda req: text(BODY, content_type="text/plain", cut_after=100))
