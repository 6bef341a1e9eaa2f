// Relay: runs a tool with its arguments exactly as given, with the tool's
// standard error written to a file while it runs.
//
//   CommandConvStderr [--stderr FILE] TOOL [ARG...]
//
// The file (default ./temp/_stderr.txt) is truncated first and created with
// mode 0600. The relay execs the tool itself: no shell, no fork, so the
// tool's exit status is the relay's and a kill reaches the tool.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const char* stderrPath = "./temp/_stderr.txt";
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--stderr") == 0) {
        stderrPath = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--stderr FILE] TOOL [ARG...]\n", argv[0]);
        return 2;
    }

    int fd = open(stderrPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "CommandConvStderr: cannot open %s: %s\n", stderrPath, std::strerror(errno));
        return 126;
    }
    // An existing file keeps its mode on open: make it private either way.
    fchmod(fd, 0600);
    if (dup2(fd, STDERR_FILENO) < 0) return 126;
    if (fd != STDERR_FILENO) close(fd);

    execvp(argv[first], argv + first);
    std::fprintf(stderr, "CommandConvStderr: cannot run %s: %s\n", argv[first], std::strerror(errno));
    return errno == ENOENT ? 127 : 126;
}
