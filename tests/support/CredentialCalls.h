#pragma once
// One call of a credential store, run to its answer: the due work of an
// installed virtual loop, else Qt's events (a real keyring answers through
// them). None when no answer came within the real-time guard.
#include "support/TestSupport.h"
#include "platform/CredentialStore.h"
#include "platform/RunLoop.h"
#include "platform/VirtualRunLoop.h"

#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

inline bool settleUntil(const std::function<bool()>& answered, double guardSeconds = 20.0) {
    return processEventsUntil(
        [&] {
            if (auto* loop = dynamic_cast<platform::VirtualRunLoop*>(&platform::runLoop())) loop->runPending();
            return answered();
        },
        guardSeconds);
}

inline std::optional<bool> storeSecret(platform::CredentialStore& store, std::string_view name,
                                       std::string_view secret) {
    std::optional<bool> answer;
    store.store(name, secret, [&](bool ok) { answer = ok; });
    settleUntil([&] { return answer.has_value(); });
    return answer;
}

inline std::optional<bool> removeSecret(platform::CredentialStore& store, std::string_view name) {
    std::optional<bool> answer;
    store.remove(name, [&](bool ok) { answer = ok; });
    settleUntil([&] { return answer.has_value(); });
    return answer;
}

inline std::optional<platform::CredentialRead> readSecret(platform::CredentialStore& store, std::string_view name) {
    std::optional<platform::CredentialRead> answer;
    store.read(name, [&](platform::CredentialRead r) { answer = std::move(r); });
    settleUntil([&] { return answer.has_value(); });
    return answer;
}

// The secret read, or none when the read failed, found nothing or never answered.
inline std::optional<std::string> secretOf(platform::CredentialStore& store, std::string_view name) {
    const auto r = readSecret(store, name);
    return r && r->ok ? r->secret : std::nullopt;
}

}  // namespace testsupport
