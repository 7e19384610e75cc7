#pragma once
// A credential store that lives only as long as the object (tests).
#include "platform/CredentialStore.h"

#include <functional>
#include <map>
#include <string>

namespace platform {

class MemoryCredentialStore : public CredentialStore {
public:
    bool store(std::string_view name, std::string_view secret) override {
        m_secrets[std::string(name)] = std::string(secret);
        return true;
    }
    std::optional<std::string> read(std::string_view name) override {
        auto it = m_secrets.find(name);
        if (it == m_secrets.end()) return std::nullopt;
        return it->second;
    }
    bool remove(std::string_view name) override {
        auto it = m_secrets.find(name);
        if (it != m_secrets.end()) m_secrets.erase(it);
        return true;
    }

private:
    std::map<std::string, std::string, std::less<>> m_secrets;
};

}  // namespace platform
