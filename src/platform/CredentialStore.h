#pragma once
// The protected store for secrets (passwords), by name. Implementations keep
// secrets out of clear text on disk and never log them.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // Stores or replaces the secret under `name`; false when it could not be kept.
    virtual bool store(std::string_view name, std::string_view secret) = 0;
    // The secret under `name`; none when there is none or the store cannot be read.
    virtual std::optional<std::string> read(std::string_view name) = 0;
    // True when no secret remains under `name` (also when there was none);
    // false when the store could not be changed.
    virtual bool remove(std::string_view name) = 0;
};

// The store of the process. Until one is installed this is a
// SecretServiceCredentialStore when the session bus offers a Secret Service
// (decided on the first call), else a FileCredentialStore in the Library folder.
CredentialStore& credentialStore();
// Installs a store (not owned); nullptr restores the default.
void setCredentialStore(CredentialStore* store);

}  // namespace platform
