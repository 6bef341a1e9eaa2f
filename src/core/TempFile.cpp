/*
 * Names a temporary file in the temp folder and deletes it when the object goes away;
 * CreatePrivate then makes it for this user alone.
 */
#include "core/TempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <wx/filefn.h>

#include "core/Paths.h"
#include "core/TempNames.h"
#include "core/WriteAllBytes.h"

int TempFile::m_count = 0;

TempFile::TempFile(const wxString& ext)
{
    // m_count is shared by every object, so names within one process differ, and a name already on
    // disk is skipped.
    do {
        m_path = TempDir() + wxString::Format(TempNames::TempFilePattern, static_cast<int>(getpid()), m_count, ext);
        ++m_count;
    } while (wxFileExists(m_path));
}

TempFile::~TempFile()
{
    if (!m_path.empty()) unlink(m_path.fn_str());
}

bool TempFile::CreatePrivate(const std::string& bytes)
{
    int fd = open(m_path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAllBytes(fd, bytes);
    // A failed close counts as a failed write.
    return (close(fd) == 0) && ok;
}
