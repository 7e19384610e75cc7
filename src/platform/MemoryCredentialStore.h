#pragma once
// A credential store that lives only as long as the object (tests).
#include "platform/CredentialStore.h"

#include <functional>
#include <map>
#include <string>

namespace platform {

class MemoryCredentialStore : public LocalCredentialStore {
public:
    // While refusing, store and remove change nothing and answer false, as a
    // locked or broken store does.
    void setRefusing(bool refusing) { m_refusing = refusing; }

    bool storeNow(std::string_view name, std::string_view secret) override {
        if (m_refusing) return false;
        m_secrets[std::string(name)] = std::string(secret);
        return true;
    }
    CredentialRead readNow(std::string_view name) override {
        auto it = m_secrets.find(name);
        if (it == m_secrets.end()) return {true, std::nullopt};
        return {true, it->second};
    }
    bool removeNow(std::string_view name) override {
        if (m_refusing) return false;
        auto it = m_secrets.find(name);
        if (it != m_secrets.end()) m_secrets.erase(it);
        return true;
    }

private:
    std::map<std::string, std::string, std::less<>> m_secrets;
    bool m_refusing = false;
};

}  // namespace platform
