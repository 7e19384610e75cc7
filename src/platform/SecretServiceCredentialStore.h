#pragma once
// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through
// libsecret, in its default collection. Each secret is an item of the schema
// kSchemaName with one attribute, "name"; secrets are kept as bytes, so any
// byte sequence survives.
//
// The service is asked without blocking and answers on the main loop. A
// service that is missing, or that does not answer within the answer time
// (an unlock prompt nobody attends to), hands this store over to the file
// store for the rest of the process: the calls then waiting, and every later
// one, go there. A refusal (a locked keyring the user would not unlock) or an
// error of the service reaches the caller as a failure; it is not stored
// elsewhere against the user's word.
#include "platform/CredentialStore.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// What the Secret Service said to one call.
struct SecretServiceAnswer {
    enum class Kind {
        Done,         // kept, removed, or looked up (secret: none when there is none)
        Refused,      // locked, or an unlock prompt was dismissed
        Unavailable,  // no service or no default collection on the bus
        Failed,       // any other error of the service
    };
    Kind kind = Kind::Failed;
    std::optional<std::string> secret;
};

// The conversation with the service, apart so that tests can stand in for it.
class SecretServiceBackend {
public:
    using CallId = std::uint64_t;
    using Reply = std::function<void(SecretServiceAnswer)>;

    // A backend that goes cancels its calls: no reply comes after that.
    virtual ~SecretServiceBackend() = default;

    // Each call answers once, on a later turn of the main loop.
    virtual CallId store(const std::string& name, const std::string& secret, Reply reply) = 0;
    virtual CallId lookup(const std::string& name, Reply reply) = 0;
    virtual CallId clear(const std::string& name, Reply reply) = 0;
    // Gives up a call: its reply never comes, and a prompt it showed is withdrawn.
    virtual void cancel(CallId call) = 0;
};

// The backend on libsecret's asynchronous calls, answered through GLib's
// default main context (which Qt's GLib event dispatcher runs).
std::unique_ptr<SecretServiceBackend> makeLibsecretBackend();

class SecretServiceCredentialStore : public CredentialStore {
public:
    static constexpr const char* kSchemaName = "org.qmbclient.Credential";
    // How long a call may wait for the service before the file store takes over.
    static constexpr double kAnswerSeconds = 10.0;

    // True when a session bus address is known without starting one (no X11
    // autolaunch). Asks the bus nothing.
    static bool sessionBusKnown();

    // libsecret, handing over to a FileCredentialStore in the Library folder.
    SecretServiceCredentialStore();
    SecretServiceCredentialStore(std::unique_ptr<SecretServiceBackend> backend,
                                 std::unique_ptr<CredentialStore> fallback,
                                 double answerSeconds = kAnswerSeconds);
    ~SecretServiceCredentialStore() override;

    // A name holding a zero byte is refused (attribute values are C strings,
    // so it would match another name). A read the service answers with no
    // secret also looks in the file store, which may hold what was kept
    // while the service did not answer. A remove clears both.
    void store(std::string_view name, std::string_view secret, Done done) override;
    void read(std::string_view name, ReadDone done) override;
    void remove(std::string_view name, Done done) override;

    // True once the file store has taken over.
    bool handedOver() const { return m_handedOver; }

private:
    struct Call {
        SecretServiceBackend::CallId backendCall = 0;
        Timer timer;
        std::function<void()> handOver;  // the same call on the file store
    };
    using Start = std::function<SecretServiceBackend::CallId(SecretServiceBackend::Reply)>;
    using Answered = std::function<void(const SecretServiceAnswer&)>;

    void ask(const Start& start, Answered answered, std::function<void()> handOver);
    void answer(std::uint64_t id, const SecretServiceAnswer& a, const Answered& answered);
    void handOverAll(const char* why);
    // Runs fn on a later turn of the loop, unless this store has gone.
    void later(std::function<void()> fn);

    std::unique_ptr<CredentialStore> m_fallback;
    std::unique_ptr<SecretServiceBackend> m_backend;
    std::map<std::uint64_t, Call> m_calls;
    std::uint64_t m_nextCall = 0;
    double m_answerSeconds;
    bool m_handedOver = false;
    Lifetime m_lifetime;
};

}  // namespace platform
