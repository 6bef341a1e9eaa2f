// The pages the two resolvers read on the way to a media address: the
// YouTube information feed and watch page, the NicoNico-Douga watch page,
// player page and address reply. Each reading goes the resolvers' way.
#include "FuzzSupport.h"
#include "core/CurlCommon.h"
#include "core/OnigRegex.h"
#include "core/Utf8Text.h"
#include "engine/CurlDownloader.h"
#include "engine/NicoAddress.h"
#include "engine/ServerDefinedParam.h"

namespace {

void CheckSafeTitle(const wxString& raw)
{
    const wxString title = CurlDownloader::ReplaceSafeVideoTitle(raw);
    FUZZ_CHECK(title.length() == raw.length());
    for (wxUniChar c : title) {
        FUZZ_CHECK(wxString(" \\/:*?\"<>|'").Find(c) == wxNOT_FOUND);
        FUZZ_CHECK(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::StartOnce();
    static const ServerDefinedParam rules;
    const wxString path = fuzz::WriteFile("temp/_tmp.page.html", data, size);
    wxString page;
    FUZZ_CHECK(GetUTF8Text(path, &page));

    // YouTube: information feed, watch page, sign-in pages.
    places_text(page, "<media:description type='plain'>", "</media:description>");
    CheckSafeTitle(places_text(page, "<title type='text'>", "</title>"));
    OnigRegGetMatch(rules.DlPattern, page, 1);
    OnigRegGetMatch(rules.YoutubeHDPattern, page, 1);
    OnigRegGetMatch("name=\"GALX\".*?value=\"(.*?)\"", page, 1);
    IsHttpUrl(OnigRegGetMatch("url=&#39;(.*?)&#39;", page, 1));

    // NicoNico-Douga: title, player key, address reply.
    wxString title = OnigRegGetMatch("<title>(.*?)</title>", page, 1);
    title.Replace(rules.NicoPrefix, wxString());
    CheckSafeTitle(title);
    OnigRegGetMatch(rules.NicoPlayKeyPattern, page, 1);
    const wxString address = DecodeNicoAddress(OnigRegGetMatch(rules.NicoPattern, page, 1));
    if (!address.empty() && IsHttpUrl(address)) {
        if (NicoExtension(address) == "swf") FUZZ_CHECK(SwfOutputPath("./out/" + title + ".flv").EndsWith(".swf"));
    }
    return 0;
}
