#pragma once
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/FileFingerprint.h"
#include "core/WriteFailure.h"
#include "engine/DataEntry.h"
#include "engine/VideoDBCsv.h"
#include "engine/VideoIdIndex.h"

// The search-result store: entries by video id in insertion order, and the
// filtered, sorted view that the results grid shows (row r is retDataList[r]).
// Saved to and loaded from "search-utf8.csv" in the data folder. The id of
// a stored entry is its key and is never changed.
class VideoDB {
public:
    VideoDB();
    virtual ~VideoDB();

    VideoDB(const VideoDB&) = delete;
    VideoDB& operator=(const VideoDB&) = delete;

    void DeleteAllData();
    int GetHashMapCounts() const;
    int GetListCounts() const;

    // A new id: the store takes the entry and returns 0. A known id: the
    // stored entry's mask gains the given mask, the given entry stays the
    // caller's and the result is its mask.
    int AddEntry(DataEntry* entry);
    // The entry stored under the id, or null.
    DataEntry* FindEntry(const wxString& vid) const;

    // Rebuilds the view: mode 1 (AND) keeps the entries found by every one
    // of keywordCount keywords, other modes keep all. Returns its length.
    int HashMap2List(int mode, int keywordCount);
    // Sorts the view by order 0..9 ("DL ASC" .. "TITLE DESC"); stable.
    // Other values leave it as it is.
    void SortResultList(int order);

    // Writes the store with siteWord as line 1 (temporary file, then rename),
    // unless the file holds that very text already (as read or last
    // written). Returns false, with *failure set when given, when the file
    // cannot be written; the old one stays.
    bool Save(const wxString& siteWord, WriteFailure* failure = nullptr);
    // Reads the file into the store (emptied first) and returns line 1;
    // "" with the store unchanged when there is no readable file.
    wxString Load();

    // What the last Load could not read: lines skipped, characters that
    // became U+FFFD.
    const VideoDBCsv::ParseDamage& LoadDamage() const { return m_damage; }

    // Store and file path of the search result.
    static wxString FilePath();

    // The view: pointers into the store's entries (not owned).
    std::vector<DataEntry*> retDataList;

private:
    // Stores a new id (taking the entry) or merges its mask into the stored
    // one (leaving the entry with the caller). True when it was taken.
    bool MergeOrTake(std::unique_ptr<DataEntry>& entry);
    // Builds the index over freshly loaded entries, merging repeated ids.
    void IndexLoadedEntries();

    // The store in insertion order, with an index by id.
    std::vector<std::unique_ptr<DataEntry>> DataSet;
    VideoIdIndex m_index{DataSet};
    VideoDBCsv::ParseDamage m_damage;
    // What the file holds.
    FileFingerprint m_onDisk;
};

// The orders of the view: negative when a goes first, positive when b goes
// first, 0 when their keys are equal.
int listcompare_dl_flag_asc(const DataEntry** a, const DataEntry** b);
int listcompare_dl_flag_desc(const DataEntry** a, const DataEntry** b);
int listcompare_pubdate_asc(const DataEntry** a, const DataEntry** b);
int listcompare_pubdate_desc(const DataEntry** a, const DataEntry** b);
int listcompare_refcounts_asc(const DataEntry** a, const DataEntry** b);
int listcompare_refcounts_desc(const DataEntry** a, const DataEntry** b);
int listcompare_duration_asc(const DataEntry** a, const DataEntry** b);
int listcompare_duration_desc(const DataEntry** a, const DataEntry** b);
int listcompare_title_asc(const DataEntry** a, const DataEntry** b);
int listcompare_title_desc(const DataEntry** a, const DataEntry** b);
