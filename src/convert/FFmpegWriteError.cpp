#include "convert/FFmpegWriteError.h"

#include <wx/wxcrt.h>

bool IsFFmpegWriteError(const wxString& line)
{
    // Indented lines list streams and metadata, whose values may say anything.
    if (line.empty() || wxIsspace(line[0])) return false;
    wxString text = wxString(line).Trim(true);
    // The context ffmpeg may put first: "[mp3 @ 0x55d1c2] ".
    if (text.StartsWith("[")) {
        const size_t close = text.find("] ");
        if (close != wxString::npos) text = text.Mid(close + 2);
    }
    // A failed write ends in the system's reason; a line that names a file
    // ends in the quote and colon after the name.
    return text.StartsWith("Error writing") || text.StartsWith("Error closing file") ||
           text.EndsWith("No space left on device");
}
