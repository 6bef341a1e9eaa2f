// The keyword search of both sites. Not built yet: every search fails.
#include "engine/CurlDownloader.h"

int CurlDownloader::get_nicovideo_video_list(const wxArrayString* /*keywords*/, VideoDB* /*store*/,
                                             wxString /*mail*/, wxString /*password*/)
{
    return 0;
}

int CurlDownloader::get_youtube_video_list(const wxArrayString* /*keywords*/, VideoDB* /*store*/)
{
    return 0;
}
