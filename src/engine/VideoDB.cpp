#include "engine/VideoDB.h"

VideoDB::VideoDB() = default;
VideoDB::~VideoDB() = default;
void VideoDB::DeleteAllData() { retDataList.clear(); m_index.clear(); DataSet.clear(); }
int VideoDB::GetHashMapCounts() const { return static_cast<int>(DataSet.size()); }
int VideoDB::GetListCounts() const { return static_cast<int>(retDataList.size()); }
int VideoDB::AddEntry(DataEntry*) { return 0; }
DataEntry* VideoDB::FindEntry(const wxString&) const { return nullptr; }
int VideoDB::HashMap2List(int, int) { return 0; }
void VideoDB::SortResultList(int) {}
bool VideoDB::Save(const wxString&) { return false; }
wxString VideoDB::Load() { return wxString(); }
wxString VideoDB::FilePath() { return wxString(); }
