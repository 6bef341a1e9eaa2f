/*
 * Keeps the process's single installed credential store, making a Secret Service store on first
 * use, and implements the in-memory store, whose every call answers Unavailable while switched
 * off.
 */
#include "core/CredentialStore.h"

namespace {

// A function-local static, so the slot exists whenever it is first reached, before or after other
// statics.
std::unique_ptr<CredentialStore>& Installed()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}

}  // namespace

CredentialStore::Status MemoryCredentialStore::Read(const wxString& site, wxString* password)
{
    if (!m_available) return Status::Unavailable;
    auto it = m_entries.find(site);
    if (it == m_entries.end()) return Status::NotFound;
    *password = it->second;
    return Status::Ok;
}

CredentialStore::Status MemoryCredentialStore::Write(const wxString& site, const wxString& password)
{
    if (!m_available) return Status::Unavailable;
    m_entries[site] = password;
    return Status::Ok;
}

CredentialStore::Status MemoryCredentialStore::Remove(const wxString& site)
{
    if (!m_available) return Status::Unavailable;
    // Erasing a site with no entry still answers Ok.
    m_entries.erase(site);
    return Status::Ok;
}

CredentialStore& Credentials()
{
    std::unique_ptr<CredentialStore>& store = Installed();
    // Created lazily, so after SetCredentialStore(nullptr) the next call builds a fresh Secret
    // Service store.
    if (!store) store = std::make_unique<SecretCredentialStore>();
    return *store;
}

void SetCredentialStore(std::unique_ptr<CredentialStore> store) { Installed() = std::move(store); }
