/*
 * Joins lstat's device, inode, size, and nanosecond modification and status-change times into one
 * comparable string.
 */
#include "core/FileIdentity.h"

#include <sys/stat.h>

std::string FileIdentity(const wxString& path)
{
    struct stat st;
    // An empty path or a failed lstat gives an empty identity.
    if (path.empty() || lstat(path.fn_str(), &st) != 0) return std::string();
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}
