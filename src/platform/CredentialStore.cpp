#include "platform/CredentialStore.h"

#include "platform/FileCredentialStore.h"
#include "platform/RunLoop.h"
#include "platform/SecretServiceCredentialStore.h"

#include <QAbstractEventDispatcher>

#include <memory>
#include <utility>

namespace platform {
namespace {

CredentialStore* g_installedCredentialStore = nullptr;

// libsecret answers through GLib's default main context, which only a
// GLib-based Qt event dispatcher runs.
bool mainLoopServesGlib() {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

}  // namespace

void LocalCredentialStore::store(std::string_view name, std::string_view secret, Done done) {
    const bool ok = storeNow(name, secret);
    runLoop().post([watch = m_lifetime.watch(), ok, done = std::move(done)] {
        if (watch.alive() && done) done(ok);
    });
}

void LocalCredentialStore::read(std::string_view name, ReadDone done) {
    CredentialRead result = readNow(name);
    runLoop().post([watch = m_lifetime.watch(), result = std::move(result), done = std::move(done)]() mutable {
        if (watch.alive() && done) done(std::move(result));
    });
}

void LocalCredentialStore::remove(std::string_view name, Done done) {
    const bool ok = removeNow(name);
    runLoop().post([watch = m_lifetime.watch(), ok, done = std::move(done)] {
        if (watch.alive() && done) done(ok);
    });
}

CredentialStore& credentialStore() {
    if (g_installedCredentialStore) return *g_installedCredentialStore;
    // Chosen once, without asking the bus anything: a keyring that does not
    // answer later hands over to the file store by itself.
    static const std::unique_ptr<CredentialStore> standard =
        SecretServiceCredentialStore::sessionBusKnown() && mainLoopServesGlib()
            ? std::unique_ptr<CredentialStore>(std::make_unique<SecretServiceCredentialStore>())
            : std::make_unique<FileCredentialStore>();
    return *standard;
}

void setCredentialStore(CredentialStore* store) { g_installedCredentialStore = store; }

}  // namespace platform
