#pragma once
#include <map>
#include <memory>

#include <wx/string.h>

// Saved login passwords, one entry per site, kept outside the settings file.
// The process uses the system keyring (Secret Service); tests install an
// in-memory store.
class CredentialStore {
public:
    enum class Status {
        Ok,           // done (for Remove: the entry is gone, or was never there)
        NotFound,     // Read only: the store answered and holds no entry
        Unavailable,  // no store answered, or it is locked; nothing was read or written
    };

    virtual ~CredentialStore() = default;
    virtual Status Read(const wxString& site, wxString* password) = 0;
    virtual Status Write(const wxString& site, const wxString& password) = 0;
    virtual Status Remove(const wxString& site) = 0;

    // True the first time it is asked, false ever after, so that the user is
    // told only once that no store answers.
    bool FirstUnavailableNotice()
    {
        bool first = !m_noticeGiven;
        m_noticeGiven = true;
        return first;
    }

private:
    bool m_noticeGiven = false;
};

// The site names of the entries.
namespace CredentialSites {
constexpr const char* YouTube = "youtube";
constexpr const char* Niconico = "niconico";
}  // namespace CredentialSites

// Keeps the entries in memory. SetAvailable(false) makes every call answer
// Unavailable, as a missing keyring does.
class MemoryCredentialStore : public CredentialStore {
public:
    Status Read(const wxString& site, wxString* password) override;
    Status Write(const wxString& site, const wxString& password) override;
    Status Remove(const wxString& site) override;

    void SetAvailable(bool available) { m_available = available; }
    const std::map<wxString, wxString>& Entries() const { return m_entries; }

private:
    bool m_available = true;
    std::map<wxString, wxString> m_entries;
};

// The Secret Service through libsecret: schema "org.strimora2.Login" with the
// attribute "site". Without a session bus it answers Unavailable at once and
// never starts a bus or a keyring daemon of its own. It never asks the user
// to unlock the keyring: a locked entry or collection answers Unavailable,
// as does a keyring that does not answer within a few seconds.
class SecretCredentialStore : public CredentialStore {
public:
    Status Read(const wxString& site, wxString* password) override;
    Status Write(const wxString& site, const wxString& password) override;
    Status Remove(const wxString& site) override;

    // True when a session bus is there to ask.
    static bool SessionBusKnown();
};

// The process's store: the Secret Service unless another was installed.
CredentialStore& Credentials();
// Installs a store (tests); null goes back to the Secret Service.
void SetCredentialStore(std::unique_ptr<CredentialStore> store);
