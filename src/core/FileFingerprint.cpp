/*
 * Writes a file only when its fingerprint says the bytes differ, and records them after each
 * successful replacement.
 */
#include "core/FileFingerprint.h"

bool FileFingerprint::WriteUnlessHeld(const wxString& path, const std::string& bytes, FileMode mode,
                                      WriteFailure* failure)
{
    if (Holds(bytes)) return true;
    wxString why;
    if (!ReplaceFileBytes(path, bytes, mode, &why)) {
        if (failure) *failure = MakeWriteFailure(path, why);
        return false;
    }
    // Noted only after success, so a failed write keeps the old knowledge.
    Note(bytes);
    return true;
}
