#pragma once
#include <wx/string.h>

#include "core/TempFile.h"

// The curl side of one "Update Links": the two logins and the page fetches,
// each a synchronous curl run through the relay script. One object per
// update: it owns the update's cookie jar and page file, which go with it.
// Passwords travel only in a private form file, form-encoded. The update's
// Cancel sets cancelFlag: it ends the login's pauses (the runs themselves
// watch the update's SyncCancelScope).
class LinksFetcher {
public:
    explicit LinksFetcher(const int& cancelFlag);

    // A page fetch: the text when the page came; else curl's exit code
    // and the status of the site's error answer (0 when none is known).
    struct Page {
        wxString text;
        int curlCode = 0;
        int httpStatus = 0;
    };

    // YouTube account login: the site's login page, the sign-in form, the
    // sign-in post and the address the post names (http or https only).
    // True when the post's curl ended with 0 and the jar gained a cookie.
    bool YouTubeLogin(const wxString& mail, const wxString& password);

    // NicoNico-Douga login: one post to loginUrl, which must be an https
    // address on the configured login host (nothing is sent otherwise).
    // True when curl ended with 0 and the jar holds a cookie.
    bool NicoLogin(const wxString& loginUrl, const wxString& mail, const wxString& password);

    // The page, sending the jar's cookies when asked. An error answer of
    // the site fails the fetch: it is no page to pick links from.
    Page FetchPage(const wxString& url, bool withCookies);

    // The first 2048 bytes of a page, fetched into a page file of its own.
    static wxString FetchPageHead(const wxString& url);

    const wxString& JarPath() const { return m_jar.GetValue(); }
    const wxString& PagePath() const { return m_page.GetValue(); }

private:
    // Runs one curl command (without the prefix) into the page file, which
    // is removed first so a failed run never leaves an older reply.
    int RunIntoPage(const wxString& arguments);
    wxString ReadPage();
    void RemovePage();

    // The pause between the login's requests, with the windows live.
    void LoginPause();

    const int& m_cancelFlag;
    TempFile m_jar;
    TempFile m_page;
};
