// The thumbnail preview against the fake site, with real curl: the picture
// is scaled to 4:3 of the control's height; anything that is no picture
// changes nothing; the address reaches curl as one argument; a window that
// goes away during the fetch is never touched.
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/generic/statbmpg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "TestSupport.h"
#include "ValgrindRerun.h"
#include "core/WatcherRegistry.h"
#include "ui/main/ShowImageProcess.h"

using testsupport::FakeSite;
using testsupport::RunLoopUntil;
using testsupport::ScopedRunDir;

namespace {

// Upper bound in milliseconds on each wait for the fetches to end; RunLoopUntil gives false when
// it passes, so the ASSERT around it fails instead of the test hanging.
const int kWaitMs = 20000;

// A window with a page holding the picture control, as the search page does.
struct PreviewWindow {
    wxFrame* frame;
    wxPanel* page;
    wxGenericStaticBitmap* bitmap;

    // The control's height is what the picture is scaled to, so it is set as both size and minimum
    // size, and the frame is shown and the page laid out before any fetch reads it. A height of
    // 120 gives a 160x120 picture.
    explicit PreviewWindow(int height)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "preview", wxDefaultPosition, wxSize(500, 400));
        page = new wxPanel(frame);
        bitmap = new wxGenericStaticBitmap(page, 10059, wxNullBitmap, wxDefaultPosition, wxSize(200, height));
        bitmap->SetMinSize(wxSize(200, height));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bitmap, 0, wxALL, 5);
        page->SetSizer(sizer);
        frame->Show();
        page->Layout();
    }
};

// Names in the run directory's "temp" folder that begin with "_tmp." (rfind at position 0 is a
// prefix test). An empty list after a fetch shows that its download file was removed; with no
// folder at all the list is empty too.
std::vector<std::string> TempLeftovers()
{
    std::vector<std::string> found;
    if (DIR* dir = opendir("temp")) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name).rfind("_tmp.", 0) == 0) found.push_back(e->d_name);
        closedir(dir);
    }
    return found;
}

// Tells which test picture is shown by the colour of its top-left pixel. With no bitmap set it
// gives wxNullColour, so a comparison with a real colour fails instead of reading pixels that are
// not there.
wxColour TopLeft(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk()) return wxNullColour;
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

// Members are destroyed in reverse order, so the registry goes before the fake site and the run
// directory.
class ThumbnailPreview : public ::testing::Test {
protected:
    wxString Url(const wxString& rest) const { return "http://" + site.HostPort("page.localhost") + rest; }

    // The process object is made with new and not kept: the registry counts it until it ends.
    // Count() reaching 0 means every fetch started through this registry has finished. The result
    // is false on timeout.
    bool Fetch(wxStaticBitmapBase* bitmap, const wxString& url)
    {
        new ShowImageProcess(registry, bitmap, url);
        return RunLoopUntil([this] { return registry.Count() == 0; }, kWaitMs);
    }

    ScopedRunDir run;
    FakeSite site;
    WatcherRegistry registry;
};

}  // namespace

TEST_F(ThumbnailPreview, PictureTakesFourThirdsOfTheControlHeight)
{
    struct Case {
        const char* path;
        int height;
        wxSize expected;
    } cases[] = {
        {"/_thumbs/red.png", 120, {160, 120}},
        {"/_thumbs/red.png", 100, {133, 100}},
        {"/_thumbs/blue.jpg", 120, {160, 120}},
    };
    // Width is height * 4 / 3 with the fraction dropped: 120 gives 160, 100 gives 133.33, so 133.
    for (const Case& c : cases) {
        PreviewWindow window(c.height);
        ASSERT_TRUE(Fetch(window.bitmap, Url(c.path))) << c.path;
        const wxBitmap shown = window.bitmap->GetBitmap();
        ASSERT_TRUE(shown.IsOk()) << c.path;
        EXPECT_EQ(shown.GetSize(), c.expected) << c.path;
        EXPECT_EQ(window.bitmap->GetMinSize(), c.expected);
        EXPECT_EQ(window.bitmap->GetSize(), c.expected);  // laid out again
        EXPECT_TRUE(window.frame->IsShown());
        EXPECT_TRUE(TempLeftovers().empty());
        window.frame->Destroy();
    }
    // Two of the three cases fetch red.png, and each fetch must reach the site exactly once.
    EXPECT_EQ(site.RequestsMatching({"/_thumbs/red.png"}).size(), 2u);
}

TEST_F(ThumbnailPreview, AnythingButAPictureChangesNothing)
{
    // Each of these answers must leave the green picture of the first fetch, and the control's
    // size, as they were.
    const char* paths[] = {"/_thumbs/page.html", "/_thumbs/broken.jpg", "/_thumbs/missing.png"};
    PreviewWindow window(120);
    ASSERT_TRUE(Fetch(window.bitmap, Url("/_thumbs/green.png")));
    const wxSize before = window.bitmap->GetSize();
    for (const char* path : paths) {
        ASSERT_TRUE(Fetch(window.bitmap, Url(path))) << path;
        EXPECT_EQ(TopLeft(window.bitmap->GetBitmap()), *wxGREEN) << path;
        EXPECT_EQ(window.bitmap->GetSize(), before) << path;
        EXPECT_TRUE(TempLeftovers().empty()) << path;
    }
    // No server at all.
    ASSERT_TRUE(Fetch(window.bitmap, "http://127.0.0.1:1/_thumbs/red.png"));
    // Even with no server the fetch ends, the registry empties, and the green picture stays.
    EXPECT_EQ(TopLeft(window.bitmap->GetBitmap()), *wxGREEN);
    window.frame->Destroy();
}

TEST_F(ThumbnailPreview, ZeroHeightControlIsSkipped)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    auto* bitmap = new wxGenericStaticBitmap(frame, wxID_ANY, wxNullBitmap);
    // A control of height 0 gets no picture: the fetch still ends, but no bitmap is set.
    bitmap->SetSize(wxSize(200, 0));
    ASSERT_TRUE(Fetch(bitmap, Url("/_thumbs/red.png")));
    EXPECT_FALSE(bitmap->GetBitmap().IsOk());
    frame->Destroy();
}

TEST_F(ThumbnailPreview, AddressReachesCurlAsOneArgument)
{
    PreviewWindow window(120);
    // Command substitutions, backticks, ";", "|" and quotes. Passed through a shell, any of them
    // would create a pwned file in the working directory or in temp.
    const wxString query = "?a=$(id>pwned1)&b=`id>pwned2`;id>pwned3|x='q'\"";
    ASSERT_TRUE(Fetch(window.bitmap, Url("/_thumbs/red.png" + query)));
    for (const char* name : {"pwned1", "pwned2", "pwned3", "temp/pwned1"})
        EXPECT_FALSE(testsupport::FileExists(name)) << name;
    EXPECT_EQ(TopLeft(window.bitmap->GetBitmap()), *wxRED);
    // One request arrived with the query as written, so curl got the whole address as a single
    // argument.
    EXPECT_EQ(site.RequestsMatching({"/_thumbs/red.png", "$(id>pwned1)", ";id>pwned3"}).size(), 1u);
    window.frame->Destroy();
}

TEST_F(ThumbnailPreview, OnlyHttpAndHttpsAreFetched)
{
    PreviewWindow window(120);
    // A file address, an ftp address, an empty string, and text that begins like a curl option.
    // None of them may reach the site or set a picture.
    const char* urls[] = {"file:///etc/hostname", "ftp://page.localhost/x.png", "", "-o/tmp/x http://a/"};
    for (const char* url : urls) {
        new ShowImageProcess(registry, window.bitmap, url);
        ASSERT_TRUE(RunLoopUntil([this] { return registry.Count() == 0; }, kWaitMs)) << url;
        EXPECT_FALSE(window.bitmap->GetBitmap().IsOk()) << url;
    }
    EXPECT_TRUE(site.Requests().empty());
    window.frame->Destroy();
}

TEST_F(ThumbnailPreview, TheLaterEndingFetchWins)
{
    PreviewWindow window(120);
    new ShowImageProcess(registry, window.bitmap, Url("/_thumbs/red.png?slow=2"));
    new ShowImageProcess(registry, window.bitmap, Url("/_thumbs/green.png"));
    // Both fetches are started before the event loop runs, so both are in flight at once.
    EXPECT_EQ(registry.Count(), 2u);
    ASSERT_TRUE(RunLoopUntil([this] { return registry.Count() == 0; }, kWaitMs));
    // The slowed red fetch ends last and its picture stays. The fetch that ends later wins, not
    // the one started later.
    EXPECT_EQ(TopLeft(window.bitmap->GetBitmap()), *wxRED);
    window.frame->Destroy();
}

TEST_F(ThumbnailPreview, WindowDestroyedDuringSlowFetchIsNotTouched)
{
    PreviewWindow window(120);
    new ShowImageProcess(registry, window.bitmap, Url("/_thumbs/red.png?slow=2"));
    // The window goes while curl still waits for the slow answer. The fetch must still end and
    // remove its download file without touching the freed control, which the valgrind test below
    // checks.
    window.frame->Destroy();
    ASSERT_TRUE(RunLoopUntil([this] { return registry.Count() == 0; }, kWaitMs));
    EXPECT_TRUE(TempLeftovers().empty());
    EXPECT_EQ(site.RequestsMatching({"/_thumbs/red.png"}).size(), 1u);
}

TEST_F(ThumbnailPreview, RegistryGoingAwayEndsTheFetch)
{
    PreviewWindow window(120);
    auto owner = std::make_unique<WatcherRegistry>();
    new ShowImageProcess(*owner, window.bitmap, Url("/_thumbs/red.png?slow=30"));
    // Waits until the site has seen the request, so curl is surely running when the registry is
    // destroyed.
    ASSERT_TRUE(RunLoopUntil([this] { return !site.RequestsMatching({"/_thumbs/red.png"}).empty(); }, kWaitMs));
    owner.reset();  // kills and reaps curl, removes the temporary file
    EXPECT_TRUE(TempLeftovers().empty());
    // The watcher is gone: nothing of it can still arrive.
    ASSERT_TRUE(testsupport::HandleQueuedEvents());
    // No picture arrived after the registry went away.
    EXPECT_FALSE(window.bitmap->GetBitmap().IsOk());
    window.frame->Destroy();
}

// The destroyed-window case again under valgrind, which reports any read or
// write of freed memory (runs this same program with a filter).
TEST(ThumbnailPreviewMemory, DestroyedWindowCaseIsCleanUnderValgrind)
{
    // Runs that single test by its full name in this program under valgrind.
    testsupport::ExpectCleanUnderValgrind("ThumbnailPreview.WindowDestroyedDuringSlowFetchIsNotTouched");
}
