#include "ui/main/ChoiceSizing.h"

#include <wx/choice.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#include <glib-object.h>
#endif

void MeasureOnlyTheShownItem(wxChoice* choice)
{
#ifdef __WXGTK__
    // The one GTK call is looked up in the running toolkit, so the build
    // needs no GTK headers; without it nothing changes.
    using BinGetChild = GObject* (*)(void*);
    static const auto getChild = reinterpret_cast<BinGetChild>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    if (!choice || !getChild) return;
    GObject* view = getChild(choice->GetHandle());
    if (view && g_object_class_find_property(G_OBJECT_GET_CLASS(view), "fit-model"))
        g_object_set(view, "fit-model", FALSE, nullptr);
#else
    (void)choice;
#endif
}
