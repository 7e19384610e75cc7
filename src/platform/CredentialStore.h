#pragma once
// The protected store for secrets (passwords), by name. Implementations keep
// secrets out of clear text on disk and never log them.
//
// Every operation answers through its callback on a later turn of the main
// run loop, never inside the call: a store that waits on another process (a
// keyring that shows an unlock prompt) must not hold up sockets and timers.
#include "platform/Lifetime.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The outcome of a read: ok false when the store could not be read (the
// secret then says nothing); ok with no secret when there is none by that name.
struct CredentialRead {
    bool ok = false;
    std::optional<std::string> secret;
};

class CredentialStore {
public:
    // true once the change is kept; false when the store refused or failed.
    using Done = std::function<void(bool ok)>;
    using ReadDone = std::function<void(CredentialRead)>;

    virtual ~CredentialStore() = default;

    // Stores or replaces the secret under `name`.
    virtual void store(std::string_view name, std::string_view secret, Done done) = 0;
    virtual void read(std::string_view name, ReadDone done) = 0;
    // Ok when no secret remains under `name` (also when there was none).
    virtual void remove(std::string_view name, Done done) = 0;
};

// A store that does its work at once, in this process (a file, memory). The
// Now operations answer in the call; the callback ones post the same answer
// to the run loop. A store that goes first cancels its posted answers.
class LocalCredentialStore : public CredentialStore {
public:
    virtual bool storeNow(std::string_view name, std::string_view secret) = 0;
    virtual CredentialRead readNow(std::string_view name) = 0;
    virtual bool removeNow(std::string_view name) = 0;

    void store(std::string_view name, std::string_view secret, Done done) override;
    void read(std::string_view name, ReadDone done) override;
    void remove(std::string_view name, Done done) override;

private:
    Lifetime m_lifetime;
};

// The store of the process. Until one is installed this is a
// SecretServiceCredentialStore (falling back to the file store) when a
// session bus is known and the main loop serves GLib's sources, else a
// FileCredentialStore in the Library folder.
CredentialStore& credentialStore();
// Installs a store (not owned); nullptr restores the default.
void setCredentialStore(CredentialStore* store);

}  // namespace platform
