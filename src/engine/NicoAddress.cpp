/*
 * Turns the escaped video address of the site's reply into a usable one, and derives the
 * download's extension and its SWF output path.
 */
#include "engine/NicoAddress.h"

wxString DecodeNicoAddress(const wxString& escaped)
{
    wxString address = escaped;
    address.Replace("%3D", "=");
    address.Replace("%3F", "?");
    address.Replace("%26", "&");
    address.Replace("%2F", "/");
    address.Replace("%3A", ":");
    return address;
}

wxString NicoExtension(const wxString& address)
{
    if (address.Contains("?m=")) return "tmp.mp4";
    if (address.Contains("?s=")) return "swf";
    return "flv";
}

wxString SwfOutputPath(const wxString& path)
{
    // ".tmp.mp4" is tried before ".mp4", so "a.tmp.mp4" becomes "a.swf" rather than "a.tmp.swf".
    for (const char* ending : {".tmp.mp4", ".flv", ".mp4"}) {
        if (path.EndsWith(ending)) return path.Left(path.length() - wxStrlen(ending)) + ".swf";
    }
    return path.EndsWith(".swf") ? path : path + ".swf";
}
