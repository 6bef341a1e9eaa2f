#pragma once
#include <string>

#include <wx/string.h>

// The authenticity check of a downloaded build file. Each file is published
// with a detached Ed25519 signature (the raw 64 bytes, in the file's address
// + ".sig") over this text, one value per line, each line ending in "\n":
//
//   strimora2-update
//   <latest version, e.g. 1_3_3>
//   <latest build, e.g. 002>
//   <the file's name as the update file lists it, e.g. Pellavo2.new>
//   <SHA-256 of the file, 64 lower-case hex digits>
//
// so a signature holds only for that file of that build under that name.
// Produce one with:  openssl pkeyutl -sign -rawin -inkey key.pem -in text -out file.sig

// The signed text for the values, UTF-8.
std::string UpdateSignedText(const wxString& version, const wxString& build, const wxString& name,
                             const std::string& sha256Hex);

// SHA-256 of the file's bytes as lower-case hex; false when it cannot be read.
bool Sha256HexOfFile(const wxString& path, std::string* hex);

// True when publicKey (see UpdateSigningKey) is a usable Ed25519 key.
bool IsUsableSigningKey(const wxString& publicKey);

// Checks the file against its signature file. False, with the reason in
// *why, for an unusable key, an unreadable file or a signature that does
// not hold.
bool VerifyUpdateFile(const wxString& publicKey, const wxString& version, const wxString& build,
                      const wxString& name, const wxString& filePath, const wxString& signaturePath,
                      wxString* why);
