#include "ui/dialogs/GridColumnWidth.h"

#include <algorithm>

#include <wx/grid.h>

namespace {

// wxGrid draws a label's text 2 pixels and a cell's 1 pixel inside the
// column; a few pixels more keep the text off the grid lines.
constexpr int kLabelInset = 2;
constexpr int kCellInset = 1;
constexpr int kClearance = 4;

int TextWidth(wxGrid* grid, const wxString& text, const wxFont& font)
{
    int width = 0, height = 0;
    grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

}  // namespace

int FittingColumnWidth(wxGrid* grid, const wxString& label, std::initializer_list<wxString> cellTexts, int least)
{
    int width = TextWidth(grid, label, grid->GetLabelFont()) + 2 * kLabelInset;
    for (const wxString& text : cellTexts)
        width = std::max(width, TextWidth(grid, text, grid->GetDefaultCellFont()) + 2 * kCellInset);
    return std::max(least, width + 2 * grid->FromDIP(kClearance));
}
