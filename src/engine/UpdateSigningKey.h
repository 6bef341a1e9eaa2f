#pragma once
#include <wx/string.h>

// The public key that published builds are signed with: the base64 text of
// its DER form (the body of the PEM file that "openssl pkey -pubout" writes),
// an Ed25519 key. It is a build setting (STRIMORA_UPDATE_PUBLIC_KEY); empty
// when the build was made without one, and then no auto update is possible.
wxString UpdateSigningKey();

// Puts another key in place of the built-in one (tests, with a key pair
// made at test time); an empty text restores the built-in key.
void SetUpdateSigningKeyOverride(const wxString& base64Der);
