#pragma once
// Secrets in one owner-only file, enciphered with AES-256-GCM under a random
// per-installation key that lives in its own owner-only file beside it. The
// file is read afresh on every call and rewritten whole through a temporary
// file, so several stores (or processes) on one folder agree.
#include "platform/CredentialStore.h"

#include <string>

namespace platform {

class FileCredentialStore : public LocalCredentialStore {
public:
    static constexpr const char* kStoreFileName = "Credentials.store";
    static constexpr const char* kKeyFileName = "Credentials.key";

    // The files live in Paths::library(), located afresh on every call.
    FileCredentialStore() = default;
    // The files live in `folder` (created when missing).
    explicit FileCredentialStore(std::string folder);

    // A store file that cannot be deciphered (damaged, or made under another
    // key) reads as failure. The next change moves it aside to
    // "Credentials.store.damaged" and starts a fresh file.
    bool storeNow(std::string_view name, std::string_view secret) override;
    CredentialRead readNow(std::string_view name) override;
    bool removeNow(std::string_view name) override;

    std::string folder() const;

private:
    std::string m_folder;  // empty: the Library folder
};

}  // namespace platform
