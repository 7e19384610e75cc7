#pragma once
// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through
// libsecret, in its default collection. Each secret is an item of the schema
// kSchemaName with one attribute, "name"; secrets are kept as bytes, so any
// byte sequence survives. Calls block until the service answers.
#include "platform/CredentialStore.h"

namespace platform {

class SecretServiceCredentialStore : public CredentialStore {
public:
    static constexpr const char* kSchemaName = "org.qmbclient.Credential";

    // True when a session bus is reachable without starting one, a Secret
    // Service answers on it and it has a default collection to keep items
    // in. Never starts a bus of its own (no X11 autolaunch).
    static bool available();

    bool store(std::string_view name, std::string_view secret) override;
    std::optional<std::string> read(std::string_view name) override;
    bool remove(std::string_view name) override;
};

}  // namespace platform
