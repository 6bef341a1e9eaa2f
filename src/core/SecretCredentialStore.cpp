#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <libsecret/secret.h>

#include "core/CredentialStore.h"

namespace {

const SecretSchema* LoginSchema()
{
    static const SecretSchema schema = {
        "org.strimora2.Login",
        SECRET_SCHEMA_NONE,
        {
            {"site", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Frees the error; true when there was one.
bool Failed(GError* error)
{
    if (!error) return false;
    g_error_free(error);
    return true;
}

}  // namespace

bool SecretCredentialStore::SessionBusKnown()
{
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    // The per-user bus of systemd sessions, which GLib finds by itself.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st;
    std::string socketPath = std::string(runtime) + "/bus";
    return stat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

CredentialStore::Status SecretCredentialStore::Read(const wxString& site, wxString* password)
{
    if (!SessionBusKnown()) return Status::Unavailable;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(LoginSchema(), nullptr, &error, "site",
                                                static_cast<const char*>(site.utf8_str()), nullptr);
    if (Failed(error)) return Status::Unavailable;
    if (!secret) return Status::NotFound;
    *password = wxString::FromUTF8(secret);
    secret_password_free(secret);
    return Status::Ok;
}

CredentialStore::Status SecretCredentialStore::Write(const wxString& site, const wxString& password)
{
    if (!SessionBusKnown()) return Status::Unavailable;
    GError* error = nullptr;
    wxString label = "Strimora2 login (" + site + ")";
    gboolean stored = secret_password_store_sync(
        LoginSchema(), SECRET_COLLECTION_DEFAULT, label.utf8_str(), password.utf8_str(), nullptr, &error, "site",
        static_cast<const char*>(site.utf8_str()), nullptr);
    if (Failed(error) || !stored) return Status::Unavailable;
    return Status::Ok;
}

CredentialStore::Status SecretCredentialStore::Remove(const wxString& site)
{
    if (!SessionBusKnown()) return Status::Unavailable;
    GError* error = nullptr;
    secret_password_clear_sync(LoginSchema(), nullptr, &error, "site", static_cast<const char*>(site.utf8_str()),
                               nullptr);
    if (Failed(error)) return Status::Unavailable;
    return Status::Ok;
}
