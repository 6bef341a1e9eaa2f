#pragma once
// Shared by the auto-update tests: a throwaway Ed25519 key pair made with
// the openssl program, signatures in the published format (written out here
// on its own, so the format is checked, not restated), a folder the fake
// site serves build files from, and a recording stand-in for the installer.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace updatekit {

inline std::string Run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed: " + command);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    if (pclose(pipe) != 0) throw std::runtime_error("command failed: " + command);
    return out;
}

inline std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A key pair in a private folder, removed with the object.
class SigningKey {
public:
    SigningKey()
    {
        m_dir = testsupport::MakeTempDir("strimora-key-");
        Run("openssl genpkey -algorithm ed25519 -out '" + m_dir + "/key.pem' 2>/dev/null");
        std::string pem = Run("openssl pkey -in '" + m_dir + "/key.pem' -pubout");
        // The base64 body of the PEM file: the build setting's form.
        for (size_t pos = 0; pos < pem.size();) {
            size_t end = pem.find('\n', pos);
            if (end == std::string::npos) end = pem.size();
            std::string line = pem.substr(pos, end - pos);
            if (!line.empty() && line[0] != '-') m_public += line;
            pos = end + 1;
        }
    }
    ~SigningKey() { testsupport::RemoveTree(m_dir); }
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    const std::string& PublicBase64() const { return m_public; }

    // Writes file + ".sig" for the file under the values given.
    void Sign(const std::string& file, const std::string& version, const std::string& build,
              const std::string& name) const
    {
        std::string sha = Trim(Run("sha256sum '" + file + "' | cut -d' ' -f1"));
        std::string text = "strimora2-update\n" + version + "\n" + build + "\n" + name + "\n" + sha + "\n";
        std::string textFile = m_dir + "/signed.txt";
        testsupport::WriteFile(textFile, text);
        Run("openssl pkeyutl -sign -rawin -inkey '" + m_dir + "/key.pem' -in '" + textFile + "' -out '" + file +
            ".sig'");
    }

private:
    std::string m_dir;
    std::string m_public;
};

// The folder the fake site serves /builds/<name> from; set before the
// FakeSite starts (the server takes it from its environment).
class BuildsFolder {
public:
    BuildsFolder()
    {
        m_dir = testsupport::MakeTempDir("strimora-builds-");
        setenv("STRIMORA_FAKE_BUILDS", m_dir.c_str(), 1);
    }
    ~BuildsFolder()
    {
        unsetenv("STRIMORA_FAKE_BUILDS");
        testsupport::RemoveTree(m_dir);
    }
    BuildsFolder(const BuildsFolder&) = delete;
    BuildsFolder& operator=(const BuildsFolder&) = delete;

    std::string Put(const std::string& name, const std::string& bytes) const
    {
        testsupport::WriteFile(m_dir + "/" + name, bytes);
        return m_dir + "/" + name;
    }
    const std::string& Path() const { return m_dir; }

private:
    std::string m_dir;
};

// Replaces ./AutoUpdate of the private run folder by a script that appends
// its argument count and arguments, one per line, to `record`.
inline void InstallRecordingInstaller(const std::string& record)
{
    unlink("AutoUpdate");
    testsupport::WriteFile("AutoUpdate", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + record + "'\n");
    chmod("AutoUpdate", 0755);
}

}  // namespace updatekit
