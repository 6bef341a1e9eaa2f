/*
 * Implements MainWindowHost so that code under test reads canned answers from public fields and
 * leaves its calls in public vectors for the test to inspect afterwards. ScopedFakeHost holds one
 * FakeHost by value, passes that member's address to SetMainWindowHostOverride on construction and
 * nullptr on destruction. Copying is deleted so that only one object ever clears the override.
 * ServeEventsUntil is the one member that does more than record or return a field: it pumps
 * pending events and the active loop until a predicate holds or the time runs out.
 */
#pragma once
// A recording stand-in for the main window, for tests that run engines,
// watchers, the converter or dialogs without it. Fields set the answers;
// vectors record the calls. ScopedFakeHost installs it for a scope.
#include <algorithm>
#include <chrono>
#include <thread>
#include <functional>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>

#include "core/MainWindowHost.h"

namespace testsupport {

class FakeHost : public MainWindowHost {
public:
    // The target defaults to nullptr and GetNotificationTarget returns it unchanged.
    explicit FakeHost(wxEvtHandler* target = nullptr) : target(target) {}

    // Answers.
    int quality = 0;
    bool answerYes = true;
    // Not owned: GetServerDefinedParam hands this pointer back as it is, nullptr included.
    ServerDefinedParam* serverParam = nullptr;
    wxString nicoMail, nicoPass, youtubeMail, youtubePass;
    wxEvtHandler* target;

    // Records.
    wxString downloadedFile, outputFile;
    bool hdShown = false;
    int batchPageSelected = 0;
    // One entry per EnableStopButton call, in call order, so a test can check the enable and
    // disable sequence.
    std::vector<bool> stopButton;
    std::vector<wxString> statusText0, status, errorList, questions, messages, messageCaptions, safariUrls,
        batchEntries;
    // The time-out of every wait that served the event loop, in order.
    std::vector<int> serveTimeouts;

    int GetYouTubeQualitySelection() const override { return quality; }
    void SetDownloadedFile(const wxString& path) override { downloadedFile = path; }
    void SetOutputFile(const wxString& path) override { outputFile = path; }
    // Sticky: once any call passes true, later false calls leave hdShown true, so a test sees
    // whether the mark was ever shown.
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
    // Counts calls rather than setting a flag, so repeated selections are visible.
    void SelectBatchPage() override { ++batchPageSelected; }
    // The caption is dropped; every question gets the same answerYes.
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
    // Serves the loop as the main window does.
    bool ServeEventsUntil(const std::function<bool()>& done, int timeoutMs) override
    {
        serveTimeouts.push_back(timeoutMs);
        using Clock = std::chrono::steady_clock;
        // Negative timeouts count as zero.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        // served is false on the first pass, so the deadline check is skipped once. With timeoutMs
        // 0 the loop pumps pending events, checks done, dispatches with a 0 ms slice, and on the
        // second pass returns false if done still fails.
        for (bool served = false;; served = true) {
            if (wxAppConsole* app = wxAppConsole::GetInstance()) app->ProcessPendingEvents();
            if (done()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (served && left <= 0) return false;
            // Slices are capped at 50 ms so done is rechecked often; a 120 ms timeout waits in
            // slices of about 50, 50 and 20.
            const auto slice = std::clamp<long long>(left, 0, 50);
            // Without an active loop it only sleeps, and events are served solely by
            // ProcessPendingEvents.
            if (loop) loop->DispatchTimeout(static_cast<unsigned long>(slice));
            else std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        }
    }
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
