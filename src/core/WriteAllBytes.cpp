/*
 * Writes a buffer completely to a descriptor, retrying after interrupts and short writes.
 */
#include "core/WriteAllBytes.h"

#include <unistd.h>

#include <cerrno>

bool WriteAllBytes(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write of zero bytes would repeat forever; it fails with EIO instead.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
