#include "ui/main/CloseBoxWhileDisabled.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace {

// Runs before the window's "delete-event" handlers, which wx connects and
// which drop the request of a disabled window.
gboolean OnEvent(GtkWidget*, GdkEvent* event, gpointer data)
{
    auto* window = static_cast<wxTopLevelWindow*>(data);
    if (event->type != GDK_DELETE || window->IsEnabled()) return FALSE;
    window->Close(false);
    return TRUE;
}

}  // namespace

CloseBoxWhileDisabled::CloseBoxWhileDisabled(wxTopLevelWindow* window) : m_window(window)
{
    if (GtkWidget* widget = m_window->GetHandle())
        m_handler = g_signal_connect(widget, "event", G_CALLBACK(OnEvent), m_window);
}

CloseBoxWhileDisabled::~CloseBoxWhileDisabled()
{
    if (m_handler) g_signal_handler_disconnect(m_window->GetHandle(), m_handler);
}
