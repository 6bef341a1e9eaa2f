/*
 * Returns the override from SetUpdateSigningKeyOverride when it is not empty, otherwise the
 * compiled-in key text, which is empty when the build supplies none.
 */
#include "engine/UpdateSigningKey.h"

// Set by the build (tools/autoupdate.cmake).
#ifndef STRIMORA_UPDATE_PUBLIC_KEY
#define STRIMORA_UPDATE_PUBLIC_KEY ""
#endif

namespace {
wxString& Override()
{
    static wxString key;
    return key;
}
}  // namespace

wxString UpdateSigningKey()
{
    if (!Override().empty()) return Override();
    return wxString::FromAscii(STRIMORA_UPDATE_PUBLIC_KEY);
}

void SetUpdateSigningKeyOverride(const wxString& base64Der) { Override() = base64Der; }
