// The digest-photo and network forms: their controls and layout, Reset,
// the proxy switch, how each form ends, record values through the forms as
// the main window maps them, and the refusal of a proxy address that holds
// a user name or password.
#include <gtest/gtest.h>

#include <vector>

#include <wx/statbox.h>

#include "../dialogs/DialogTestKit.h"
#include "TestSupport.h"
#include "ui/dialogs/DialogPattern.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/dlgDigestPhotoSetting.h"
#include "ui/dialogs/dlgProxy.h"
#include "ui/main/SettingRecords.h"

namespace {

const long kStyleA = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX;

dlgDigestPhotoSetting* NewDigestForm()
{
    return new dlgDigestPhotoSetting(nullptr, dlgDigestPhotoSetting::ID_DLGDIGESTPHOTOSETTING,
                                     _("dlgDigestPhotoSetting"), wxDefaultPosition, wxSize(400, 300), kStyleA);
}

dlgProxy* NewProxyForm()
{
    return new dlgProxy(nullptr, dlgProxy::ID_DLGPROXY, _("dlgProxySetting"), wxDefaultPosition, wxSize(400, 300),
                        kStyleA);
}

// The items the main window appends before filling the form.
void AppendItems(dlgDigestPhotoSetting* form)
{
    for (int i = 1; i <= 100; ++i) {
        form->m_ChoiceThumbRows->Append(wxString::Format("%d", i));
        form->m_ChoiceThumbCols->Append(wxString::Format("%d", i));
    }
    form->m_ChoiceThumbFormat->Append("JPEG");
    form->m_ChoiceThumbFormat->Append("BMP");
}

// The record into the form and back, as the main window maps it.
void FillDigest(dlgDigestPhotoSetting* form, const DigestParam& p)
{
    form->m_TextThumbWidth->SetValue(p.ThumbWidth);
    form->m_TextThumbHeight->SetValue(p.ThumbHeight);
    form->m_TextPostfix->SetValue(p.Postfix);
    DialogPattern::SelectPosition(form->m_ChoiceThumbRows, p.ThumbRows);
    DialogPattern::SelectPosition(form->m_ChoiceThumbCols, p.ThumbCols);
    DialogPattern::SelectPosition(form->m_ChoiceThumbFormat, p.ThumbFormat);
    form->m_CheckThumbInfo->SetValue(DialogPattern::IsFlagSet(p.ThumbInfo));
    form->m_CheckTimes->SetValue(DialogPattern::IsFlagSet(p.Times));
}

DigestParam ReadDigest(dlgDigestPhotoSetting* form)
{
    DigestParam p;
    p.ThumbWidth = form->m_TextThumbWidth->GetValue();
    p.ThumbHeight = form->m_TextThumbHeight->GetValue();
    p.Postfix = form->m_TextPostfix->GetValue();
    p.ThumbRows = DialogPattern::PositionText(form->m_ChoiceThumbRows);
    p.ThumbCols = DialogPattern::PositionText(form->m_ChoiceThumbCols);
    p.ThumbFormat = DialogPattern::PositionText(form->m_ChoiceThumbFormat);
    p.ThumbInfo = DialogPattern::FlagText(form->m_CheckThumbInfo->GetValue());
    p.Times = DialogPattern::FlagText(form->m_CheckTimes->GetValue());
    return p;
}

void ClickCheckBox(wxCheckBox* box)
{
    box->SetValue(!box->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
}

// Records every message box and answers OK.
class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        SetMessageBoxHandler([this](const wxString& message, const wxString&, long) {
            messages.push_back(message);
            return wxOK;
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxHandler(nullptr); }
    std::vector<wxString> messages;
};

}  // namespace

TEST(DigestPhotoForm, StartsEmptyWithItsIdsAndFitsItsContent)
{
    auto* form = NewDigestForm();
    EXPECT_EQ(form->GetId(), 10013);
    EXPECT_STREQ(form->GetClassInfo()->GetClassName(), L"dlgDigestPhotoSetting");
    const std::vector<std::pair<wxWindow*, int>> ids = {
        {form->m_TextThumbWidth, 10014}, {form->m_TextThumbHeight, 10015}, {form->m_ChoiceThumbRows, 10016},
        {form->m_ChoiceThumbCols, 10017}, {form->m_ChoiceThumbFormat, 10018}, {form->m_CheckThumbInfo, 10021},
        {form->m_CheckTimes, 10022}, {form->m_TextPostfix, 10023}, {form->m_ButtonReset, 10024},
        {form->m_ButtonClose, 10025}};
    for (const auto& [window, id] : ids) EXPECT_EQ(window->GetId(), id);
    EXPECT_TRUE(form->m_TextThumbWidth->IsEmpty());
    EXPECT_EQ(form->m_ChoiceThumbRows->GetCount(), 0u);
    EXPECT_FALSE(form->m_CheckThumbInfo->GetValue());
    EXPECT_EQ(form->m_ButtonReset->GetLabel(), "&Reset");
    EXPECT_NE(form->GetSize(), wxSize(400, 300));
    EXPECT_EQ(form->GetSize(), form->GetSizer()->ComputeFittingWindowSize(form));
    // The comment field spans the form's width.
    EXPECT_GT(form->m_TextPostfix->GetSize().x, form->m_TextThumbWidth->GetSize().x * 3);
    form->Destroy();
}

TEST(DigestPhotoForm, RecordValuesThroughTheForm)
{
    struct Case {
        const char* what;
        DigestParam in;
        wxString rowsShown;
        wxString formatShown;
        DigestParam out;
    };
    const Case cases[] = {
        {"standard values", {"160", "120", "4", "4", "0", "1", "1", ""}, "5", "JPEG",
         {"160", "120", "4", "4", "0", "1", "1", ""}},
        {"empty choice texts", {"", "", "", "", "", "", "", ""}, "1", "JPEG", {"", "", "0", "0", "0", "0", "0", ""}},
        {"not a number", {"abc", "x", "abc", "-3", "z", "yes", "0", "&co"}, "1", "JPEG",
         {"abc", "x", "0", "0", "0", "0", "0", "&co"}},
        {"out of range", {"1", "2", "150", "100", "7", "1", "0", "p"}, "100", "BMP",
         {"1", "2", "99", "99", "1", "1", "0", "p"}},
        {"BMP", {"80", "60", "9", "0", "1", "0", "1", "x"}, "10", "BMP", {"80", "60", "9", "0", "1", "0", "1", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* form = NewDigestForm();
        AppendItems(form);
        FillDigest(form, c.in);
        EXPECT_EQ(form->m_ChoiceThumbRows->GetStringSelection(), c.rowsShown);
        EXPECT_EQ(form->m_ChoiceThumbFormat->GetStringSelection(), c.formatShown);
        const DigestParam out = ReadDigest(form);
        EXPECT_EQ(out.ThumbWidth, c.out.ThumbWidth);
        EXPECT_EQ(out.ThumbHeight, c.out.ThumbHeight);
        EXPECT_EQ(out.ThumbRows, c.out.ThumbRows);
        EXPECT_EQ(out.ThumbCols, c.out.ThumbCols);
        EXPECT_EQ(out.ThumbFormat, c.out.ThumbFormat);
        EXPECT_EQ(out.ThumbInfo, c.out.ThumbInfo);
        EXPECT_EQ(out.Times, c.out.Times);
        EXPECT_EQ(out.Postfix, c.out.Postfix);
        form->Destroy();
    }
}

TEST(DigestPhotoForm, ResetThenCloseGivesTheStandardValues)
{
    auto* form = NewDigestForm();
    AppendItems(form);
    FillDigest(form, {"1", "2", "50", "60", "1", "0", "0", "old"});
    const int rc = dialogtest::ShowModalAndDo(form, [form] {
        dialogtest::Click(form->m_ButtonReset);
        EXPECT_TRUE(form->IsModal());  // Reset leaves the form open
        EXPECT_FALSE(dialogtest::SaveScreenshot(form, "dlgDigestPhotoSetting").empty());
        dialogtest::Click(form->m_ButtonClose);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(form->m_ChoiceThumbRows->GetStringSelection(), "5");
    EXPECT_EQ(form->m_ChoiceThumbCols->GetStringSelection(), "5");
    EXPECT_EQ(form->m_ChoiceThumbFormat->GetStringSelection(), "JPEG");
    const DigestParam out = ReadDigest(form);
    EXPECT_EQ(out.ThumbWidth, "160");
    EXPECT_EQ(out.ThumbHeight, "120");
    EXPECT_EQ(out.ThumbRows, "4");
    EXPECT_EQ(out.ThumbCols, "4");
    EXPECT_EQ(out.ThumbFormat, "0");
    EXPECT_EQ(out.Postfix, "");
    EXPECT_EQ(out.ThumbInfo, "1");
    EXPECT_EQ(out.Times, "1");
    form->Destroy();
}

TEST(DigestPhotoForm, ResetWithoutItemsAndTheCloseBox)
{
    auto* form = NewDigestForm();
    // No items appended: Reset sets the texts and boxes and leaves the lists alone.
    dialogtest::Click(form->m_ButtonReset);
    EXPECT_EQ(form->m_TextThumbWidth->GetValue(), "160");
    EXPECT_EQ(form->m_ChoiceThumbRows->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(form->m_CheckTimes->GetValue());
    form->m_TextPostfix->SetValue("typed");
    EXPECT_EQ(dialogtest::ShowModalAndDo(form, [form] { form->Close(); }), wxID_CANCEL);
    EXPECT_EQ(form->m_TextPostfix->GetValue(), "typed");  // kept for the main window to read
    form->Destroy();
}

TEST(ProxyForm, ControlsIdsAndHiddenGroup)
{
    auto* form = NewProxyForm();
    EXPECT_EQ(form->GetId(), 10060);
    EXPECT_STREQ(form->GetClassInfo()->GetClassName(), L"dlgProxy");
    EXPECT_EQ(form->m_CheckboxProxy->GetId(), 10000);
    EXPECT_EQ(form->m_TextProxyAddress->GetId(), 10061);
    EXPECT_EQ(form->m_TextProxyPort->GetId(), 10062);
    EXPECT_EQ(form->m_CheckboxIEToolbarIcon->GetId(), 10077);
    EXPECT_EQ(form->m_CheckboxIEExtMenu->GetId(), 10078);
    EXPECT_EQ(form->m_CheckboxYouTubeHDCheck->GetId(), 10080);
    EXPECT_FALSE(form->m_BoxIEToolbar->IsShown());
    EXPECT_FALSE(form->m_CheckboxIEToolbarIcon->IsShown());
    EXPECT_FALSE(form->m_CheckboxIEExtMenu->IsShown());
    EXPECT_TRUE(form->m_BoxYouTubeHD->IsShown());
    EXPECT_TRUE(form->m_CheckboxYouTubeHDCheck->IsShown());
    // The port field shows a five-digit port whole.
    wxTextCtrl* port = form->m_TextProxyPort;
    const int needed = port->GetSizeFromTextSize(port->GetTextExtent("65535").GetWidth()).GetWidth();
    EXPECT_GE(port->GetSize().GetWidth(), needed);
    // The hidden group takes no room.
    const wxSize fitted = form->GetSizer()->CalcMin();
    form->m_SizerMain->Show(form->m_SizerIEToolbarBox, true, true);
    EXPECT_GT(form->GetSizer()->CalcMin().y, fitted.y);
    form->m_SizerMain->Show(form->m_SizerIEToolbarBox, false, true);
    EXPECT_EQ(form->GetSize(), form->GetSizer()->ComputeFittingWindowSize(form));
    form->Destroy();
}

TEST(ProxyForm, TheSwitchEnablesTheFieldsAndKeepsTheirTexts)
{
    auto* form = NewProxyForm();
    form->m_TextProxyAddress->SetValue("proxy.example");
    form->m_TextProxyPort->SetValue("8080");
    form->m_CheckboxProxy->SetValue(false);
    form->UpdateGUI();  // as the main window does before showing it
    EXPECT_FALSE(form->m_TextProxyAddress->IsEnabled());
    EXPECT_FALSE(form->m_TextProxyPort->IsEnabled());

    ClickCheckBox(form->m_CheckboxProxy);
    EXPECT_TRUE(form->m_TextProxyAddress->IsEnabled());
    EXPECT_TRUE(form->m_TextProxyPort->IsEnabled());
    ClickCheckBox(form->m_CheckboxProxy);
    EXPECT_FALSE(form->m_TextProxyAddress->IsEnabled());
    EXPECT_EQ(form->m_TextProxyAddress->GetValue(), "proxy.example");
    EXPECT_EQ(form->m_TextProxyPort->GetValue(), "8080");
    form->Destroy();
}

TEST(ProxyForm, CloseEndsWithOkAndTheCloseBoxWithCancel)
{
    auto* form = NewProxyForm();
    form->m_TextProxyAddress->SetValue("proxy.example");
    form->m_TextProxyPort->SetValue("8080");
    form->m_CheckboxProxy->SetValue(true);
    form->UpdateGUI();
    int rc = dialogtest::ShowModalAndDo(form, [form] {
        EXPECT_FALSE(dialogtest::SaveScreenshot(form, "dlgProxy").empty());
        dialogtest::Click(form->FindWindow(wxID_OK));
    });
    EXPECT_EQ(rc, wxID_OK);
    rc = dialogtest::ShowModalAndDo(form, [form] { form->Close(); });
    EXPECT_EQ(rc, wxID_CANCEL);
    form->Destroy();
}

TEST(ProxyForm, AnAddressWithUserInformationIsRefused)
{
    struct Case {
        const char* address;
        bool userInfo;
    };
    const Case cases[] = {
        {"proxy.example", false},
        {"10.0.0.1", false},
        {"http://proxy.example/path@x", false},
        {"", false},
        {"user:secret@proxy.example", true},
        {"user@proxy.example", true},
        {"http://user:secret@proxy.example", true},
        {"socks5://u:p@h", true},
    };
    for (const Case& c : cases) EXPECT_EQ(dlgProxy::HasUserInfo(c.address), c.userInfo) << c.address;

    MessageBoxRecorder boxes;
    auto* form = NewProxyForm();
    form->m_TextProxyAddress->SetValue("user:secret@proxy.example");
    const int rc = dialogtest::ShowModalAndDo(form, [form, &boxes] {
        dialogtest::Click(form->FindWindow(wxID_OK));
        form->Close();
        EXPECT_TRUE(form->IsModal());  // neither "Close" nor the close box ended it
        EXPECT_EQ(boxes.messages.size(), 2u);
        form->m_TextProxyAddress->SetValue("proxy.example");
        dialogtest::Click(form->FindWindow(wxID_OK));
    });
    EXPECT_EQ(rc, wxID_OK);
    ASSERT_FALSE(boxes.messages.empty());
    EXPECT_TRUE(boxes.messages[0].Contains("user:password@")) << boxes.messages[0];
    EXPECT_FALSE(boxes.messages[0].Contains("secret"));
    form->Destroy();
}
