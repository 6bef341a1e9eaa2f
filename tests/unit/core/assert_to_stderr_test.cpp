// A failed toolkit assertion in the shipped program: a line on standard
// error says where and what, and the program goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include <wx/debug.h>

#include "core/AssertToStderr.h"

namespace {

// What the code writes to standard error while it runs.
std::string StandardErrorOf(const std::function<void()>& run)
{
    FILE* capture = std::tmpfile();
    if (!capture) return "cannot capture";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

// The toolkit's own assertion macros, with the program's handler in place
// of the test program's.
TEST(AssertToStderr, WritesWhereAndWhatAndGoesOn)
{
    const wxAssertHandler_t testHandler = wxSetAssertHandler(AssertToStderr);
    int withMessage = 0;
    int withoutMessage = 0;
    bool wentOn = false;
    const int two = 2;
    const std::string text = StandardErrorOf([&] {
        withMessage = __LINE__ + 1;
        wxFAIL_MSG("the stored value is not read");
        withoutMessage = __LINE__ + 1;
        wxASSERT(two == 3);
        wentOn = true;
    });
    wxSetAssertHandler(testHandler);

    EXPECT_TRUE(wentOn);
    const std::string file = __FILE__;
    const std::string lines[] = {
        "Strimora2: toolkit assertion failed at " + file + ":" + std::to_string(withMessage) +
            " in operator()(): \"Assert failure\": the stored value is not read\n",
        "Strimora2: toolkit assertion failed at " + file + ":" + std::to_string(withoutMessage) +
            " in operator()(): two == 3\n",
    };
    EXPECT_EQ(text, lines[0] + lines[1]);
}

}  // namespace
