/*
 * Turns off "fit model" on the GTK cell view of a choice; a null choice, or a child that is not a
 * cell view, is left untouched.
 */
#include "ui/main/ChoiceSizing.h"

#include <gtk/gtk.h>
#include <wx/choice.h>

void MeasureOnlyTheShownItem(wxChoice* choice)
{
    if (!choice) return;
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(choice->GetHandle()));
    if (view && GTK_IS_CELL_VIEW(view)) gtk_cell_view_set_fit_model(GTK_CELL_VIEW(view), FALSE);
}
