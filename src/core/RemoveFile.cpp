/*
 * Unlinks one file, counting a missing file, or a missing folder on its path, as already removed.
 */
#include "core/RemoveFile.h"

#include <errno.h>
#include <unistd.h>

#include <wx/intl.h>
#include <wx/log.h>

bool RemoveFileIfPresent(const wxString& path)
{
    if (path.empty()) return true;
    if (unlink(path.fn_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return true;
    wxLogSysError(_("File '%s' couldn't be removed"), path);
    return false;
}
