#include "platform/SecretServiceCredentialStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr const char* kNameAttribute = "name";
constexpr const char* kContentType = "application/octet-stream";
constexpr const char* kLabelPrefix = "qmbclient: ";

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema made{};
        made.name = SecretServiceCredentialStore::kSchemaName;
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = kNameAttribute;
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &s;
}

// Attribute values are C strings: a name with a zero byte would match
// another name, so it is refused.
bool usableName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

// GLib would otherwise try to autolaunch a bus through X11.
bool sessionBusAddressKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    const std::string socket = std::string(runtime) + "/bus";
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() { g_clear_error(&error); }
};

}  // namespace

bool SecretServiceCredentialStore::available() {
    if (!sessionBusAddressKnown()) return false;
    ErrorHolder e;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &e.error);
    if (!service) return false;
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &e.error);
    g_object_unref(service);
    if (!collection) return false;
    g_object_unref(collection);
    return true;
}

bool SecretServiceCredentialStore::store(std::string_view name, std::string_view secret) {
    if (!usableName(name)) return false;
    const std::string key(name);
    const std::string label = kLabelPrefix + key;
    SecretValue* value = secret_value_new(secret.empty() ? "" : secret.data(),
                                          static_cast<gssize>(secret.size()), kContentType);
    if (!value) return false;
    ErrorHolder e;
    const gboolean stored =
        secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                                          nullptr, &e.error, kNameAttribute, key.c_str(), nullptr);
    secret_value_unref(value);
    return stored && !e.error;
}

std::optional<std::string> SecretServiceCredentialStore::read(std::string_view name) {
    if (!usableName(name)) return std::nullopt;
    const std::string key(name);
    ErrorHolder e;
    SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &e.error,
                                                            kNameAttribute, key.c_str(), nullptr);
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::optional<std::string> secret;
    if (bytes || length == 0) secret.emplace(bytes ? bytes : "", length);
    secret_value_unref(value);
    return secret;
}

bool SecretServiceCredentialStore::remove(std::string_view name) {
    if (!usableName(name)) return true;  // no such item can exist
    const std::string key(name);
    ErrorHolder e;
    secret_password_clear_sync(schema(), nullptr, &e.error, kNameAttribute, key.c_str(), nullptr);
    return !e.error;
}

}  // namespace platform
