#include "ui/main/ShowImageProcess.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include "core/CurlCommon.h"
#include "core/ShellQuote.h"
#include "core/TempFile.h"
#include "core/WatcherRegistry.h"

namespace {

bool LoadPicture(const wxString& path, wxImage* image)
{
    wxLogNull quiet;  // a failed load is no error worth a dialog
    return image->LoadFile(path, wxBITMAP_TYPE_ANY) && image->IsOk();
}

// False once the control or its window is gone or on its way out.
bool IsUsable(wxStaticBitmapBase* bitmap)
{
    if (!bitmap || bitmap->IsBeingDeleted()) return false;
    wxWindow* top = wxGetTopLevelParent(bitmap);
    return !top || !top->IsBeingDeleted();
}

}  // namespace

ShowImageProcess::ShowImageProcess(WatcherRegistry& registry, wxStaticBitmapBase* bitmap,
                                   const wxString& url)
    : m_registry(registry), m_bitmap(bitmap)
{
    m_registry.Add(this);
    if (!IsHttpUrl(url)) {
        // Nothing to fetch: the first tick, at once, releases the watcher
        // (never this constructor).
        ReportEndWithoutChild();
        return;
    }
    m_tempFile = std::make_unique<TempFile>("jpg");
    const wxString command = CurlCommon() + CurlProtoOptions() + CurlTimeoutOptions() + " -o " +
                             QuoteSingle(m_tempFile->GetValue()) + " " + QuoteSingle(url);
    Execute(command, 1000);
}

ShowImageProcess::~ShowImageProcess() = default;

void ShowImageProcess::Notify()
{
    if (m_ended) return;
    if (!PollChildEnded()) {
        WhenRunning();
        return;
    }
    m_ended = true;
    WhenTerminated();
}

wxSize ShowImageProcess::ThumbnailSize(int height)
{
    return wxSize(height * 4 / 3, height);
}

void ShowImageProcess::WhenTerminated()
{
    if (m_tempFile && wxFileExists(m_tempFile->GetValue())) ShowPicture();
    m_tempFile.reset();  // removes the file
    m_registry.Release(this);
}

void ShowImageProcess::ShowPicture()
{
    wxStaticBitmapBase* bitmap = m_bitmap.get();
    if (!IsUsable(bitmap)) return;
    wxImage image;
    if (!LoadPicture(m_tempFile->GetValue(), &image)) return;
    const wxSize size = ThumbnailSize(bitmap->GetSize().GetHeight());
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0) return;

    image.Rescale(size.GetWidth(), size.GetHeight(), wxIMAGE_QUALITY_NORMAL);
    // Freeze rather than hide the page: hiding a notebook page switches pages.
    wxWindow* page = bitmap->GetParent();
    if (page) page->Freeze();
    bitmap->SetMinSize(size);
    bitmap->SetBitmap(wxBitmap(image));
    if (page) {
        page->Layout();
        page->Thaw();
    }
}
