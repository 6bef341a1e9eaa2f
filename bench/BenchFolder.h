#pragma once
// A benchmark's private run folder under $TMPDIR (/tmp by default): temp/,
// out/ and cores_macosx/ with links to the named tools of the built run
// folder. The process works in it while it lives; it is removed at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace bench {

class BenchFolder {
public:
    BenchFolder(const std::string& runDir, std::initializer_list<const char*> tools)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/strimora-bench-XXXXXX";
        if (!mkdtemp(templ.data())) return;
        m_path = templ;
        m_ready = mkdir((m_path + "/temp").c_str(), 0700) == 0 && mkdir((m_path + "/out").c_str(), 0755) == 0 &&
                  mkdir((m_path + "/cores_macosx").c_str(), 0755) == 0;
        for (const char* tool : tools)
            m_ready = m_ready && symlink((runDir + "/cores_macosx/" + tool).c_str(),
                                         (m_path + "/cores_macosx/" + tool).c_str()) == 0;
        m_ready = m_ready && chdir(m_path.c_str()) == 0;
    }
    ~BenchFolder()
    {
        if (m_path.empty()) return;
        if (chdir("/") != 0) { /* removed below in any case */ }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // False when the folder could not be made: the benchmark reports it and ends.
    bool Ready() const { return m_ready; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_ready = false;
};

}  // namespace bench
