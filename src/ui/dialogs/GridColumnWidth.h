#pragma once
#include <initializer_list>

#include <wx/string.h>

class wxGrid;

// The width a grid column needs to show its label and each of the texts
// whole, measured in the grid's label and cell fonts, and never less than
// `least`. Narrow columns ("DL", "Site") take it so that their marks and
// labels are not clipped in any font or language.
int FittingColumnWidth(wxGrid* grid, const wxString& label, std::initializer_list<wxString> cellTexts, int least);
