#pragma once
#include <wx/string.h>

// Fetches from the update server: the update file and the link rules.
// Each fetch is one synchronous curl run that fails on an HTTP error, follows
// http and https only and carries the time-outs of synchronous fetches.
namespace UpdateFetch {

// The update file's address: base + "&ver=" + version + "&cpu=" + cpu,
// each value form-encoded.
wxString QueryUrl(const wxString& base, const wxString& version, const wxString& cpu);

// The command line that fetches url into path; both values are escaped for
// the double quotes they stand in.
wxString Command(const wxString& url, const wxString& path);

// Fetches url into a temporary file of the temp folder and puts it in
// place of path only after a complete, successful transfer, so a failed or
// cut-off fetch leaves path as it was. Returns the raw wait status of the
// run (0 on success), or -1 when there was nothing to fetch or the file
// could not be put in place.
int ToFile(const wxString& url, const wxString& path);

}  // namespace UpdateFetch
