#pragma once
#include <wx/string.h>

// True when a line of ffmpeg's error output tells that its output could not
// be written whole: "Error writing ..." (the trailer, a header), "Error
// closing file ..." or a failure with "No space left on device". Lines that
// only repeat a title or a file name (stream and metadata lists, "Input #0,
// ... from '...':") are no such line, whatever words they hold.
bool IsFFmpegWriteError(const wxString& line);
