/*
 * Keeps the combo box in step with KeywordDB: item 0 is the clean entry, item i + 1 is keyword i,
 * capped at kHistoryBoxKeywords.
 */
#include "ui/main/KeywordHistoryBox.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/intl.h>

#include "engine/KeywordDB.h"

void ShowKeywordHistory(wxComboBox* box, const KeywordDB& history)
{
    const wxArrayString& keywords = history.Keywords();
    // With 800 keywords only the newest 500 are listed; the history keeps all 800.
    const size_t shown = std::min<size_t>(keywords.size(), kHistoryBoxKeywords);
    wxArrayString items;
    items.reserve(shown + 1);
    items.Add(_("(Clean History)"));
    for (size_t i = 0; i < shown; ++i) items.Add(keywords[i]);
    box->Set(items);
    if (!keywords.empty()) box->SetValue(keywords[0]);
}

void RememberKeyword(wxComboBox* box, KeywordDB& history, const wxString& text)
{
    // was is where an equal keyword stood before; its old item goes unless it lay beyond the shown
    // ones.
    const int was = history.Remember(text);
    // Item i + 1 of the list is keyword i of the history.
    if (was != wxNOT_FOUND && static_cast<unsigned>(was) + 1 < box->GetCount()) box->Delete(was + 1);
    box->Insert(text, box->GetCount() > 0 ? 1 : 0);
    while (box->GetCount() > kHistoryBoxKeywords + 1) box->Delete(box->GetCount() - 1);
    box->SetValue(text);
}

void CleanKeywordHistory(wxComboBox* box, KeywordDB& history)
{
    history.Clear();
    box->Clear();
    box->Insert(_("(Clean History)"), 0);
    box->SetValue(wxString());
}
