/*
 * Stores secrets through asynchronous libsecret calls and switches for good to a fallback store
 * when the service is unavailable or too slow. Each request passes through ask(), which records it
 * in m_calls with a timer and two continuations: one for the service's answer, one that repeats
 * the request on the fallback. Whichever event comes first takes the entry out of m_calls, so only
 * one continuation runs. Below that, the libsecret backend keeps its own record per call, which
 * lives until GLib reports completion, even if the call was cancelled or the backend has gone.
 */
#include "platform/SecretServiceCredentialStore.h"

#include "platform/ConsoleLog.h"
#include "platform/FileCredentialStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace platform {
namespace {

constexpr const char* kNameAttribute = "name";
constexpr const char* kContentType = "application/octet-stream";
constexpr const char* kLabelPrefix = "qmbclient: ";

// Static because the asynchronous calls use the schema after the caller has returned.
// Zero-initialising it leaves the second attribute's name null, which ends the attribute list.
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

SecretServiceAnswer::Kind kindOf(const GError* error) {
    using Kind = SecretServiceAnswer::Kind;
    // A cancelled operation is also in the G_IO_ERROR domain, so it has to be picked out before
    // the domain test below, which would turn it into Unavailable and cause a handover.
    if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return Kind::Refused;
    // No service on the bus, no bus, no default collection to keep items in.
    if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR ||
        g_error_matches(error, SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT))
        return Kind::Unavailable;
    return Kind::Failed;
}

// A Call is owned by the pending GLib operation and freed in finished(), not by m_calls, which
// only lists the calls whose reply is still wanted.
class LibsecretBackend : public SecretServiceBackend {
public:
    ~LibsecretBackend() override {
        // The callbacks still come once each cancellation is through; they
        // find no owner and only free what they carry.
        for (auto& [id, call] : m_calls) {
            call->owner = nullptr;
            g_cancellable_cancel(call->cancellable);
        }
    }

    CallId store(const std::string& name, const std::string& secret, Reply reply) override {
        Call* call = begin(Op::Store, std::move(reply));
        const std::string label = kLabelPrefix + name;
        // The length is passed explicitly, so zero bytes inside the secret are kept.
        SecretValue* value = secret_value_new(secret.empty() ? "" : secret.data(),
                                              static_cast<gssize>(secret.size()), kContentType);
        secret_password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                                     call->cancellable, &LibsecretBackend::finished, call, kNameAttribute,
                                     name.c_str(), nullptr);
        // Drops only our reference; the running store operation holds what it needs.
        secret_value_unref(value);
        return call->id;
    }

    CallId lookup(const std::string& name, Reply reply) override {
        Call* call = begin(Op::Lookup, std::move(reply));
        secret_password_lookup(schema(), call->cancellable, &LibsecretBackend::finished, call, kNameAttribute,
                               name.c_str(), nullptr);
        return call->id;
    }

    CallId clear(const std::string& name, Reply reply) override {
        Call* call = begin(Op::Clear, std::move(reply));
        secret_password_clear(schema(), call->cancellable, &LibsecretBackend::finished, call, kNameAttribute,
                              name.c_str(), nullptr);
        return call->id;
    }

    void cancel(CallId id) override {
        auto it = m_calls.find(id);
        if (it == m_calls.end()) return;
        Call* call = it->second;
        m_calls.erase(it);
        // Detached before the cancellation, so the completion that still follows finds no owner,
        // sends no reply and just frees the Call.
        call->owner = nullptr;
        g_cancellable_cancel(call->cancellable);
    }

private:
    enum class Op { Store, Lookup, Clear };
    struct Call {
        LibsecretBackend* owner;
        CallId id;
        Op op;
        Reply reply;
        GCancellable* cancellable;
    };

    Call* begin(Op op, Reply reply) {
        auto* call = new Call{this, ++m_nextId, op, std::move(reply), g_cancellable_new()};
        m_calls.emplace(call->id, call);
        return call;
    }

    static SecretServiceAnswer finish(Op op, GAsyncResult* result) {
        GError* error = nullptr;
        SecretServiceAnswer a;
        a.kind = SecretServiceAnswer::Kind::Done;
        switch (op) {
        case Op::Store: secret_password_store_finish(result, &error); break;
        case Op::Clear: secret_password_clear_finish(result, &error); break;  // false: there was none
        case Op::Lookup:
            // A null value without an error means that no such item exists: the answer stays Done
            // with an empty secret, which read() tells apart from a failure.
            if (SecretValue* value = secret_password_lookup_binary_finish(result, &error)) {
                gsize length = 0;
                const gchar* bytes = secret_value_get(value, &length);
                a.secret.emplace(bytes ? bytes : "", bytes ? length : 0);
                secret_value_unref(value);
            }
            break;
        }
        if (error) {
            a.kind = kindOf(error);
            a.secret.reset();
            g_error_free(error);
        }
        return a;
    }

    // Runs once for every call, cancelled or not. The reply is moved out of the Call so that the
    // Call can be freed before the reply runs.
    static void finished(GObject* /*source*/, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<Call*>(data);
        const SecretServiceAnswer a = finish(call->op, result);
        Reply reply;
        if (call->owner) {
            call->owner->m_calls.erase(call->id);
            reply = std::move(call->reply);
        }
        g_object_unref(call->cancellable);
        delete call;
        // Last: the reply may end the backend.
        if (reply) reply(a);
    }

    std::map<CallId, Call*> m_calls;
    // Incremented before use, so ids start at 1 and cancelling id 0 finds nothing.
    CallId m_nextId = 0;
};

}  // namespace

std::unique_ptr<SecretServiceBackend> makeLibsecretBackend() { return std::make_unique<LibsecretBackend>(); }

// With XDG_RUNTIME_DIR set to /run/user/1000 and no address in the environment, the answer depends
// on /run/user/1000/bus being a socket.
bool SecretServiceCredentialStore::sessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    const std::string socket = std::string(runtime) + "/bus";
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

SecretServiceCredentialStore::SecretServiceCredentialStore()
    : SecretServiceCredentialStore(makeLibsecretBackend(), std::make_unique<FileCredentialStore>()) {}

SecretServiceCredentialStore::SecretServiceCredentialStore(std::unique_ptr<SecretServiceBackend> backend,
                                                           std::unique_ptr<CredentialStore> fallback,
                                                           double answerSeconds)
    : m_fallback(std::move(fallback)), m_backend(std::move(backend)), m_answerSeconds(answerSeconds) {}

SecretServiceCredentialStore::~SecretServiceCredentialStore() {
    // Ended first, so work posted by later() does nothing from here on. Clearing the calls stops
    // their timers, and resetting the backend then cancels its operations without replies.
    m_lifetime.end();
    m_calls.clear();
    m_backend.reset();
}

// After the handover no entry or timer is made and the request goes straight to the fallback.
void SecretServiceCredentialStore::ask(const Start& start, Answered answered, std::function<void()> handOver) {
    if (m_handedOver) {
        handOver();
        return;
    }
    const std::uint64_t id = ++m_nextCall;
    Call& call = m_calls[id];
    call.handOver = std::move(handOver);
    call.timer.start(m_answerSeconds, false, [this, id] {
        if (m_calls.count(id)) handOverAll("the keyring did not answer in time");
    });
    // The backend must not reply from inside start(): answer() would erase the entry that call
    // refers to before the id is written to it.
    call.backendCall = start([this, id, answered = std::move(answered)](const SecretServiceAnswer& a) {
        answer(id, a, answered);
    });
}

void SecretServiceCredentialStore::answer(std::uint64_t id, const SecretServiceAnswer& a, const Answered& answered) {
    auto it = m_calls.find(id);
    if (it == m_calls.end()) return;
    // The entry stays in the map here, so that handOverAll() moves this request together with the
    // others.
    if (a.kind == SecretServiceAnswer::Kind::Unavailable) {
        handOverAll("no keyring answers on the session bus");
        return;
    }
    // Erased before the callback, which stops the timer and lets the callback make new requests.
    // Nothing in this method touches the store afterwards.
    m_calls.erase(it);
    answered(a);
}

void SecretServiceCredentialStore::handOverAll(const char* why) {
    if (!m_handedOver) ConsoleLog(std::string(why) + ": secrets are kept in the file store");
    // Set before any request is repeated, so a request made from one of their callbacks goes to
    // the fallback too.
    m_handedOver = true;
    // Every waiting call goes to the file store, in the order it was made,
    // so that a later read finds what an earlier store kept.
    std::map<std::uint64_t, Call> waiting;
    // Emptying m_calls first makes late answers and timers find nothing. If request 4 learns that
    // there is no service while 3 and 5 wait, all are cancelled and then repeated as 3, 4, 5,
    // since ids only grow.
    waiting.swap(m_calls);
    for (auto& [id, call] : waiting) {
        call.timer.invalidate();
        m_backend->cancel(call.backendCall);
    }
    for (auto& [id, call] : waiting) call.handOver();
}

void SecretServiceCredentialStore::later(std::function<void()> fn) {
    runLoop().post([watch = m_lifetime.watch(), fn = std::move(fn)] {
        if (watch.alive()) fn();
    });
}

void SecretServiceCredentialStore::store(std::string_view name, std::string_view secret, Done done) {
    // Answered through later(), so the callback never runs before store() has returned.
    if (!usableName(name)) return later([done = std::move(done)] {
        if (done) done(false);
    });
    const std::string key(name);
    const std::string value(secret);
    // Shared because either continuation may have to consume the callback, and std::function needs
    // copyable captures; as only one of them runs, moving out of it is sound.
    auto shared = std::make_shared<Done>(std::move(done));
    ask([this, key, value](SecretServiceBackend::Reply reply) { return m_backend->store(key, value, std::move(reply)); },
        [shared](const SecretServiceAnswer& a) {
            if (*shared) (*shared)(a.kind == SecretServiceAnswer::Kind::Done);
        },
        [this, key, value, shared] { m_fallback->store(key, value, std::move(*shared)); });
}

void SecretServiceCredentialStore::read(std::string_view name, ReadDone done) {
    if (!usableName(name)) return later([done = std::move(done)] {
        if (done) done(CredentialRead{});
    });
    const std::string key(name);
    auto shared = std::make_shared<ReadDone>(std::move(done));
    ask([this, key](SecretServiceBackend::Reply reply) { return m_backend->lookup(key, std::move(reply)); },
        [this, key, shared](const SecretServiceAnswer& a) {
            // Only a clean "no such item" leads to the file store. A refusal or an error is
            // reported as a failed read, even if the file store has a copy.
            if (a.kind == SecretServiceAnswer::Kind::Done && !a.secret) {
                m_fallback->read(key, std::move(*shared));
                return;
            }
            CredentialRead result{a.kind == SecretServiceAnswer::Kind::Done, a.secret};
            if (*shared) (*shared)(std::move(result));
        },
        [this, key, shared] { m_fallback->read(key, std::move(*shared)); });
}

void SecretServiceCredentialStore::remove(std::string_view name, Done done) {
    // No item can be kept under such a name.
    if (!usableName(name)) return later([done = std::move(done)] {
        if (done) done(true);
    });
    const std::string key(name);
    auto shared = std::make_shared<Done>(std::move(done));
    ask([this, key](SecretServiceBackend::Reply reply) { return m_backend->clear(key, std::move(reply)); },
        [this, key, shared](const SecretServiceAnswer& a) {
            // The file copy is removed only after the service has cleared its own, and the caller
            // then gets the file store's result. If the service fails, the file copy stays and the
            // caller hears false.
            if (a.kind == SecretServiceAnswer::Kind::Done) {
                m_fallback->remove(key, std::move(*shared));
                return;
            }
            if (*shared) (*shared)(false);
        },
        [this, key, shared] { m_fallback->remove(key, std::move(*shared)); });
}

}  // namespace platform
