#pragma once
#include <memory>

#include <wx/statbmp.h>
#include <wx/weakref.h>

#include "core/AsyncTimer.h"

class TempFile;
class WatcherRegistry;

// Fetches the thumbnail picture of a search result with curl in the
// background and shows it in a picture control when the fetch has ended.
//
// The watcher registers itself with the window's registry, which owns it;
// when its fetch has ended it shows the picture and asks the registry to
// release it. Several may run at once: the last to end sets the picture.
// A control that is gone by then is left alone; a fetch that fails (no file,
// no picture) changes nothing. Only http and https addresses are fetched.
class ShowImageProcess : public AsyncTimer {
public:
    ShowImageProcess(WatcherRegistry& registry, wxStaticBitmapBase* bitmap, const wxString& url);
    ~ShowImageProcess() override;

    void Notify() override;

    // The size a thumbnail takes in a control of the given height: 4:3.
    static wxSize ThumbnailSize(int height);

private:
    void WhenRunning() {}
    void WhenTerminated();
    void ShowPicture();

    WatcherRegistry& m_registry;
    std::unique_ptr<TempFile> m_tempFile;
    wxWeakRef<wxStaticBitmapBase> m_bitmap;
    bool m_ended = false;
};
