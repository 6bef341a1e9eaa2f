#pragma once
// The engine against the fake site: a private run folder, the fake site with
// the host settings pointed at it, a recording fake host and one engine.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "EngineTestSupport.h"
#include "core/Events.h"
#include "engine/CurlDownloader.h"
#include "engine/CurlProcess.h"
#include "engine/ServerDefinedParam.h"

namespace enginetest {

class EngineSite : public ::testing::Test {
protected:
    EngineSite()
    {
        UseFakeSiteHosts(m_site);
        m_rules = std::make_unique<ServerDefinedParam>();
        m_rules->ReadConfigData();
        m_engine = std::make_unique<CurlDownloader>(&m_events);
        m_out = m_run.File("out");
        mkdir(m_out.c_str(), 0755);
    }
    ~EngineSite() override { m_engine.reset(); }

    wxString WatchUrl(const wxString& id) const
    {
        return "http://" + m_site.HostPort("www.yt.localhost") + "/watch?v=" + id;
    }

    CurlParam Request(const wxString& id, CurlParam::DownloadMode mode = CurlParam::DM_SIMPLE,
                      CurlParam::FileNameType nameType = CurlParam::NAME_VIDEO_ID)
    {
        CurlParam param;
        param.mode = mode;
        param.requestKind = 0;
        param.nameType = nameType;
        param.url = WatchUrl(id);
        param.outputFolder = m_out;
        param.tempFolder = "./temp/";
        param.digestPostfix = "_digest";
        param.serverParam = m_rules.get();
        return param;
    }

    // Runs the request and the event loop until the item has ended: its
    // exit, a download error or the next-item event arrived and no transfer
    // is running.
    void Run(CurlParam param, int timeoutMs = 30000)
    {
        m_engine->Execute(&param);
        ASSERT_TRUE(testsupport::RunLoopUntil([&] { return ItemEnded(); }, timeoutMs));
        ASSERT_TRUE(testsupport::HandleQueuedEvents());
    }

    bool ItemEnded() const
    {
        CurlProcess* watcher = m_engine->GetCurlProcess();
        bool running = watcher && !watcher->IsFinished();
        return !running && (m_events.Has(ID_CURL_DOWNLOAD_EXIT) || m_events.Has(ID_CURL_DOWNLOAD_ERROR) ||
                            m_events.Has(ID_FFMPEG_CONVERT_COMPLETE));
    }

    void Reset()
    {
        m_events.events.clear();
        m_host.errorList.clear();
        m_host.questions.clear();
        m_host.status.clear();
    }

    // The bytes the fake site serves for a video.
    std::string ExpectedMedia(const std::string& id, bool slow = false) const
    {
        return FakeSiteBytes("youtube", "youtube.media('" + id + "'" + (slow ? ", youtube.SLOW_SIZE" : "") + ")");
    }

    // What an expression over one of the fake site's modules gives, as
    // bytes: the tests compare downloads with what the site made.
    static std::string FakeSiteBytes(const std::string& module, const std::string& expression)
    {
        const std::string cmd = "python3 -c \"import sys; sys.path[:0] = ['" + testsupport::SourceDir() +
                                "/tests/fakes']; from sites import " + module + "; sys.stdout.buffer.write(" +
                                expression + ")\"";
        std::string bytes;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[65536];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof(buf), p)) > 0) bytes.append(buf, n);
        if (p) pclose(p);
        return bytes;
    }

    std::vector<std::string> OutputFiles() const { return ListDir(m_out); }

public:
    static std::vector<std::string> ListDir(const std::string& dir)
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(d);
        }
        return names;
    }

protected:
    // Points one host setting elsewhere and reloads the hosts.
    void SetHost(const char* key, const wxString& value)
    {
        Config->Write(key, value);
        SiteHosts::Load();
    }

    testsupport::ScopedRunDir m_run;
    testsupport::FakeSite m_site;
    ScopedConfig m_config;
    EventRecorder m_events;
    testsupport::ScopedFakeHost m_scopedHost{&m_events};
    testsupport::FakeHost& m_host = m_scopedHost.host;
    std::unique_ptr<ServerDefinedParam> m_rules;
    std::unique_ptr<CurlDownloader> m_engine;
    std::string m_out;
};

}  // namespace enginetest
