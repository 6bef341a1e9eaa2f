/*
 * Reads a growing file in steps from a remembered offset with pread, splitting the new bytes into
 * lines. The device and inode numbers detect a replaced file, and a size below the offset detects
 * a truncated one; either case restarts from byte zero.
 */
#include "core/ProgressFileTail.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void ProgressFileTail::Reset()
{
    m_offset = 0;
    m_device = 0;
    m_inode = 0;
    m_pending.clear();
    m_afterCr = false;
}

bool ProgressFileTail::ReadNew(std::vector<std::string>* newLines)
{
    newLines->clear();
    m_restarted = false;
    const int fd = open(m_path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    const bool sameFile = st.st_dev == m_device && st.st_ino == m_inode;
    // An offset of 0 means nothing was read yet, so a first read only records the file's identity
    // and does not flag a restart.
    if ((m_offset > 0 && !sameFile) || st.st_size < m_offset) {
        Reset();
        m_restarted = true;
    }
    m_device = st.st_dev;
    m_inode = st.st_ino;

    char buf[65536];
    for (;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, m_offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        m_offset += n;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            // A CR followed by an LF ends one line, not two, even when the pair is split across
            // two reads.
            if (c == '\n' && m_afterCr) {
                m_afterCr = false;
                continue;
            }
            m_afterCr = c == '\r';
            if (c == '\n' || c == '\r') {
                newLines->push_back(m_pending);
                m_pending.clear();
            } else {
                m_pending += c;
            }
        }
    }
    close(fd);
    return true;
}
