// The Manual and Support commands: what reaches the desktop opener, as one
// argument each, what the user is told when the opener finds no program,
// and the support menu while no support site is set.
#include <wx/filefn.h>

#include "MenusTestKit.h"
#include "engine/SiteHosts.h"

namespace {

using menukit::RecordingOpener;
using menukit::SendMenu;

class MenuHelp : public mainkit::MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SiteHosts::Set(SiteHosts::Defaults());
    }
    RecordingOpener opener;
};

TEST_F(MenuHelp, ManualOpensTheManualOfTheRunFolder)
{
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}});
    OpenWindow();
    SendMenu(window, frmMain::ID_MENUITEM_MANUAL);
    EXPECT_EQ(opener.WaitForArguments(), "manual-mac.pdf\n");
    // The build ships it beside the executable, where the relative name points.
    EXPECT_TRUE(testsupport::FileExists("manual-mac.pdf"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MenuHelp, SupportOpensTheSupportPage)
{
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}, {"HostSupport", "support.localhost:8123"}});
    OpenWindow();
    SendMenu(window, frmMain::ID_MENUITEM_SUPPORT);
    EXPECT_EQ(opener.WaitForArguments(), "http://support.localhost:8123/support/product.htm?k=kelvo03p\n");
    EXPECT_TRUE(boxes.shown.empty());
}

// The opener ends at once with "no program for this": the user is told what
// could not be opened, the manual with its whole path.
TEST_F(MenuHelp, AnOpenerThatFindsNoProgramIsTold)
{
    struct Case {
        int menu;
        wxString told;
    };
    const Case cases[] = {
        {frmMain::ID_MENUITEM_MANUAL,
         "No program could open the manual " + wxGetCwd() + "/manual-mac.pdf. Open it with a PDF viewer."},
        {frmMain::ID_MENUITEM_SUPPORT,
         "No program could open the page http://support.localhost:8123/support/product.htm?k=kelvo03p."},
    };
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}, {"HostSupport", "support.localhost:8123"}});
    OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        RecordingOpener failing(3);
        boxes.shown.clear();
        SendMenu(window, c.menu);
        EXPECT_FALSE(failing.WaitForArguments().empty());
        ASSERT_TRUE(testsupport::RunLoopUntil([this] { return !boxes.shown.empty(); }, 10000));
        EXPECT_EQ(boxes.shown[0].message, c.told);
    }
}

TEST_F(MenuHelp, SupportWithoutASupportSiteSaysSo)
{
    mainkit::WriteSettingsFile({{"Version", "1_3_3"}});
    OpenWindow();
    SendMenu(window, frmMain::ID_MENUITEM_SUPPORT);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message, "No support site is set.");
    EXPECT_FALSE(opener.Ran());
}

}  // namespace
