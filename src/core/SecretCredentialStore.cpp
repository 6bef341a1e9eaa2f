#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <libsecret/secret.h>

#include "core/CredentialStore.h"

namespace {

// How long the keyring may take to answer one call. A keyring that does not
// answer (a stopped daemon, a hung bus) costs the user this once, not the
// D-Bus default of 25 s per call.
constexpr int kAnswerMs = 5000;

constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";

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

// Releases a GObject reference when it goes out of scope.
template <typename T>
class Ref {
public:
    explicit Ref(T* object) : m_object(object) {}
    ~Ref()
    {
        if (m_object) g_object_unref(m_object);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

// The attributes of a site's entry.
class SiteAttributes {
public:
    explicit SiteAttributes(const wxString& site)
        : m_site(site.utf8_str()), m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table, const_cast<char*>("site"), const_cast<char*>(m_site.c_str()));
    }
    ~SiteAttributes() { g_hash_table_unref(m_table); }
    SiteAttributes(const SiteAttributes&) = delete;
    SiteAttributes& operator=(const SiteAttributes&) = delete;
    GHashTable* get() const { return m_table; }

private:
    std::string m_site;
    GHashTable* m_table;
};

// True when the keyring service answers a ping on the session bus within
// kAnswerMs (a service that is not running is started by the bus first).
bool ServiceAnswers()
{
    GError* error = nullptr;
    Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (Failed(error) || !bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(bus.get(), kServiceName, kServicePath, "org.freedesktop.DBus.Peer",
                                                  "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, kAnswerMs,
                                                  nullptr, &error);
    if (reply) g_variant_unref(reply);
    return !Failed(error);
}

// The keyring with a session open, each of its calls bounded by kAnswerMs;
// null when none answers.
SecretService* AnsweringService()
{
    if (!SecretCredentialStore::SessionBusKnown() || !ServiceAnswers()) return nullptr;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (Failed(error) || !service) {
        if (service) g_object_unref(service);
        return nullptr;
    }
    g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(service), kAnswerMs);
    return service;
}

// True when new entries can go into the default collection without asking
// the user to unlock (or create) it: the program never raises a keyring
// prompt, which would wait for an answer.
bool DefaultCollectionOpen(SecretService* service)
{
    GError* error = nullptr;
    Ref<SecretCollection> collection(
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (Failed(error) || !collection) return false;
    return !secret_collection_get_locked(collection.get());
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
    Ref<SecretService> service(AnsweringService());
    if (!service) return Status::Unavailable;
    SiteAttributes attributes(site);
    GError* error = nullptr;
    // Locked entries are found but not unlocked: that would raise a prompt.
    GList* items = secret_service_search_sync(service.get(), LoginSchema(), attributes.get(),
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL |
                                                                             SECRET_SEARCH_LOAD_SECRETS),
                                              nullptr, &error);
    if (Failed(error)) return Status::Unavailable;
    Status status = Status::NotFound;
    for (GList* node = items; node && status != Status::Ok; node = node->next) {
        SecretItem* item = SECRET_ITEM(node->data);
        SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
        if (!value) {
            // A saved password that cannot be read now: the store is not
            // available, and the entry must not be taken as missing.
            status = Status::Unavailable;
            continue;
        }
        *password = wxString::FromUTF8(secret_value_get_text(value));
        secret_value_unref(value);
        status = Status::Ok;
    }
    g_list_free_full(items, g_object_unref);
    return status;
}

CredentialStore::Status SecretCredentialStore::Write(const wxString& site, const wxString& password)
{
    Ref<SecretService> service(AnsweringService());
    if (!service || !DefaultCollectionOpen(service.get())) return Status::Unavailable;
    SiteAttributes attributes(site);
    const wxString label = "Strimora2 login (" + site + ")";
    const wxScopedCharBuffer text = password.utf8_str();
    SecretValue* value = secret_value_new(text.data(), static_cast<gssize>(text.length()), "text/plain");
    GError* error = nullptr;
    const gboolean stored = secret_service_store_sync(service.get(), LoginSchema(), attributes.get(),
                                                      SECRET_COLLECTION_DEFAULT, label.utf8_str(), value, nullptr,
                                                      &error);
    secret_value_unref(value);
    if (Failed(error) || !stored) return Status::Unavailable;
    return Status::Ok;
}

CredentialStore::Status SecretCredentialStore::Remove(const wxString& site)
{
    Ref<SecretService> service(AnsweringService());
    if (!service) return Status::Unavailable;
    SiteAttributes attributes(site);
    GError* error = nullptr;
    secret_service_clear_sync(service.get(), LoginSchema(), attributes.get(), nullptr, &error);
    if (Failed(error)) return Status::Unavailable;
    return Status::Ok;
}
