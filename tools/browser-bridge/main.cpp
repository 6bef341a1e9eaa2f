// browser-bridge: what the application asks of the web browser.
//
//   browser-bridge [--devtools HOST:PORT] query URLFILE TITLEFILE
//       Writes the URL of the browser's front document into URLFILE and its
//       title (UTF-8, one line) into TITLEFILE, neither with a line end.
//       The browser is a Chromium-family browser started with
//       --remote-debugging-port; HOST:PORT is its DevTools HTTP endpoint
//       (an application setting that the caller passes here; while it is
//       unset the caller passes no --devtools). The front document is the
//       first "page" of /json/list.
//       With no endpoint given, no browser listening or no page, nothing is
//       written and the exit status is 0.
//
//   browser-bridge [--opener PROGRAM] open URL
//       Runs PROGRAM (default xdg-open) with the URL as its one argument,
//       detached. Only http and https addresses are accepted.
//
// Exit status: 0 done (also "no document"); 1 a result file could not be
// written, or the opener could not be started; 2 wrong arguments or a
// refused URL.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FrontDocument.h"
#include "HttpGet.h"
#include "Opener.h"

namespace {

struct Options {
    std::string devtools;
    std::string opener = "xdg-open";
    std::vector<std::string> rest;  // the command and its arguments
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: browser-bridge [--devtools HOST:PORT] query URLFILE TITLEFILE\n"
                 "       browser-bridge [--opener PROGRAM] open URL\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, Options* options)
{
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--devtools" && i + 1 < argc) {
            options->devtools = argv[++i];
        } else if (arg == "--opener" && i + 1 < argc) {
            options->opener = argv[++i];
        } else if (arg.compare(0, 2, "--") == 0) {
            return false;
        } else {
            break;
        }
    }
    for (; i < argc; ++i) options->rest.push_back(argv[i]);
    return !options->rest.empty();
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR) ok = false;
    }
    return close(fd) == 0 && ok;
}

int Query(const Options& options, const std::string& urlFile, const std::string& titleFile)
{
    if (options.devtools.empty()) return 0;  // no browser configured: no document
    bridge::Endpoint endpoint;
    if (!bridge::ParseEndpoint(options.devtools, &endpoint)) {
        std::fprintf(stderr, "browser-bridge: not a HOST:PORT endpoint: %s\n", options.devtools.c_str());
        return 2;
    }
    std::string list;
    if (bridge::HttpGet(endpoint, "/json/list", &list) != bridge::FetchResult::Ok) return 0;
    bridge::Document document;
    if (!bridge::FrontDocumentFromList(list, &document)) return 0;
    if (!WriteWhole(urlFile, document.url) || !WriteWhole(titleFile, document.title)) {
        std::fprintf(stderr, "browser-bridge: cannot write the result files: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

int Open(const Options& options, const std::string& url)
{
    if (!bridge::IsOpenableUrl(url)) {
        std::fprintf(stderr, "browser-bridge: only http and https addresses are opened\n");
        return 2;
    }
    int error = bridge::OpenDetached(options.opener, url);
    if (error != 0) {
        std::fprintf(stderr, "browser-bridge: cannot run %s: %s\n", options.opener.c_str(), std::strerror(error));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) return Usage();
    const std::vector<std::string>& rest = options.rest;
    if (rest[0] == "query" && rest.size() == 3) return Query(options, rest[1], rest[2]);
    if (rest[0] == "open" && rest.size() == 2) return Open(options, rest[1]);
    return Usage();
}
