#pragma once
#include <wx/string.h>

// The main window's setting records: plain text fields, flags "1" or "0",
// choice positions as decimal text. Owned by the main window, edited by the
// setting forms.

struct NicoLoginParam {
    wxString Mail;
    wxString ChkMail;
    wxString Pass;
    wxString ChkPass;
    wxString UseIE;       // kept and saved; no effect on this platform
    wxString ChkPremium;  // log in before asking for the video address
};

struct YoutubeLoginParam {
    wxString Mail;
    wxString ChkMail;
    wxString Pass;
    wxString ChkPass;
};

struct NetworkParam {
    wxString ProxyAddr;
    wxString ProxyPort;
    wxString UseProxy;
    wxString UseYouTubeHDCheck;
};

struct DigestParam {
    wxString ThumbWidth;
    wxString ThumbHeight;
    wxString ThumbRows;    // index into "1".."100"
    wxString ThumbCols;    // index into "1".."100"
    wxString ThumbFormat;  // "0" JPEG, "1" BMP
    wxString ThumbInfo;
    wxString Times;
    wxString Postfix;
};
