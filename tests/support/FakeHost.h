#pragma once
// A recording stand-in for the main window, for tests that run engines,
// watchers, the converter or dialogs without it. Fields set the answers;
// vectors record the calls. ScopedFakeHost installs it for a scope.
#include <vector>

#include <wx/event.h>

#include "core/MainWindowHost.h"

namespace testsupport {

class FakeHost : public MainWindowHost {
public:
    explicit FakeHost(wxEvtHandler* target = nullptr) : target(target) {}

    // Answers.
    int quality = 0;
    bool answerYes = true;
    ServerDefinedParam* serverParam = nullptr;
    wxString nicoMail, nicoPass, youtubeMail, youtubePass;
    wxEvtHandler* target;

    // Records.
    wxString downloadedFile, outputFile;
    bool hdShown = false;
    int batchPageSelected = 0;
    std::vector<bool> stopButton;
    std::vector<wxString> statusText0, status, errorList, questions, messages, messageCaptions, safariUrls,
        batchEntries;

    int GetYouTubeQualitySelection() const override { return quality; }
    void SetDownloadedFile(const wxString& path) override { downloadedFile = path; }
    void SetOutputFile(const wxString& path) override { outputFile = path; }
    void ShowHDMark(bool show) override { hdShown = hdShown || show; }
    void EnableStopButton(bool enable) override { stopButton.push_back(enable); }
    void SetStatusText0(const wxString& text) override { statusText0.push_back(text); }
    void ShowStatus(const wxString& text) override { status.push_back(text); }
    void AppendErrorList(const wxString& line) override { errorList.push_back(line); }
    ServerDefinedParam* GetServerDefinedParam() override { return serverParam; }
    wxString GetNicoMail() const override { return nicoMail; }
    wxString GetNicoPass() const override { return nicoPass; }
    wxString GetYoutubeMail() const override { return youtubeMail; }
    wxString GetYoutubePass() const override { return youtubePass; }
    void UseSafari(const wxString& url) override { safariUrls.push_back(url); }
    bool AddDownloadEntryBatch(const wxString& text) override
    {
        batchEntries.push_back(text);
        return true;
    }
    void SelectBatchPage() override { ++batchPageSelected; }
    bool AskQuestion(const wxString& message, const wxString&) override
    {
        questions.push_back(message);
        return answerYes;
    }
    void ShowMessage(const wxString& message, const wxString& caption) override
    {
        messages.push_back(message);
        messageCaptions.push_back(caption);
    }
    wxEvtHandler* GetNotificationTarget() override { return target; }
};

class ScopedFakeHost {
public:
    explicit ScopedFakeHost(wxEvtHandler* target = nullptr) : host(target) { SetMainWindowHostOverride(&host); }
    ~ScopedFakeHost() { SetMainWindowHostOverride(nullptr); }
    ScopedFakeHost(const ScopedFakeHost&) = delete;
    ScopedFakeHost& operator=(const ScopedFakeHost&) = delete;
    FakeHost host;
};

}  // namespace testsupport
