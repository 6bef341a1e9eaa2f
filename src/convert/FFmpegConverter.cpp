#include "convert/FFmpegConverter.h"

#include "convert/FFmpegProcess.h"

FFmpegConverter::FFmpegConverter(wxEvtHandler* parent) : ProcLauncherBase(parent) {}

FFmpegConverter::~FFmpegConverter() { Cancel(); }

void FFmpegConverter::Cancel() {}

void FFmpegConverter::Execute(ConvertParam*) {}

void FFmpegConverter::OnCommandTerminate() {}

wxString FFmpegConverter::GetConvertProgress(double* percent, int* seconds)
{
    *percent = -1.0;
    *seconds = -1;
    return wxString();
}

wxString FFmpegConverter::KeepAspect16(const wxString& command, const wxString&) { return command; }

void FFmpegConverter::GetFFMpegSize(const wxString&, long* width, long* height)
{
    *width = 0;
    *height = 0;
}

void FFmpegConverter::GetFFMpegInfo(const wxString&, wxString* duration, wxString* video, wxString* audio)
{
    *duration = *video = *audio = "(none)";
}
