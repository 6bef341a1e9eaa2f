// The download engine's knowledge of NicoNico-Douga. Not resolved yet: no
// title and no media address, so an item takes the no-address road.
#include "core/TempFile.h"
#include "engine/CurlDownloader.h"

wxString CurlDownloader::get_nicovideo_video_info(wxString /*videoId*/)
{
    return wxString();
}

wxString CurlDownloader::get_nicovideo_download_url(wxString /*videoId*/, wxString /*mail*/, wxString /*password*/,
                                                    bool /*premium*/)
{
    return wxString();
}

bool CurlDownloader::Nico_Login_download(wxString /*videoId*/, wxString /*mail*/, wxString /*password*/,
                                         TempFile* /*jar*/, wxString* reply)
{
    if (reply) reply->clear();
    return false;
}

bool CurlDownloader::Nico_NoLogin_download(wxString /*videoId*/, TempFile* /*jar*/, wxString* reply)
{
    if (reply) reply->clear();
    return false;
}
