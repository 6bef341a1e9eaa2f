#pragma once
// The fake site's DevTools endpoint (tests/fakes/sites/devtools.py): what a
// browser's /json/list answers, set through the site's control address.
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ShellQuote.h"
#include "core/SyncExecute.h"

namespace testsupport {

// Sets what the fake endpoint answers ("list", "hang" or "status").
inline void SetDevTools(const FakeSite& site, const std::string& what, const std::string& body)
{
    std::string dir = MakeTempDir("devtools-body-");
    WriteFile(dir + "/body", body);
    wxString command = wxString::Format("curl -s -o /dev/null --data-binary @%s http://127.0.0.1:%d/__devtools/%s",
                                        QuoteSingle(dir + "/body"), site.HttpPort(), what);
    wxString out, err;
    EXPECT_EQ(SyncExecute(command, &out, &err), 0) << "cannot reach the fake DevTools endpoint";
    RemoveTree(dir);
}

// "127.0.0.1:PORT" of the fake endpoint, as the bridge takes it.
inline std::string DevToolsEndpoint(const FakeSite& site)
{
    return "127.0.0.1:" + std::to_string(site.HttpPort());
}

}  // namespace testsupport
