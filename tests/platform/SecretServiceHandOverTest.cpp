// The keyring store against a stand-in for the Secret Service: what reaches
// the caller when the service answers, refuses, fails, is missing or stays
// silent, and when the file store takes over.
#include "support/CredentialCalls.h"
#include "support/TestSupport.h"
#include "platform/ConsoleLog.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/SecretServiceCredentialStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::CredentialRead;
using platform::MemoryCredentialStore;
using platform::SecretServiceAnswer;
using platform::SecretServiceBackend;
using platform::SecretServiceCredentialStore;
using Kind = SecretServiceAnswer::Kind;

namespace {

constexpr double kAnswerSeconds = 10.0;

// One request as the store made it. The reply is held here until the test chooses to answer, which
// lets a call stay open for as long as a case needs.
struct FakeCall {
    std::string op;  // "store", "lookup", "clear"
    std::string name;
    std::string secret;
    SecretServiceBackend::Reply reply;
    bool cancelled = false;
};

// What the stand-in was asked; shared with the test, as the store owns the backend.
struct FakeService {
    std::vector<FakeCall> calls;
    // Set when the backend is destroyed. From then on answer() drops replies, as they may point
    // into a store that is gone.
    bool backendGone = false;

    // Answers call i as the service would, if it is still waiting.
    void answer(std::size_t i, SecretServiceAnswer a) {
        ASSERT_LT(i, calls.size());
        FakeCall& call = calls[i];
        if (call.cancelled || backendGone || !call.reply) return;
        // The reply is taken out before it runs: it may make the store ask again, and the
        // push_back in add() can move the vector and leave call dangling. With the field set to
        // nullptr, a second answer to the same call is dropped.
        auto reply = std::move(call.reply);
        call.reply = nullptr;
        reply(std::move(a));
    }
};

class FakeBackend : public SecretServiceBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeService> service) : m_service(std::move(service)) {}
    ~FakeBackend() override { m_service->backendGone = true; }

    CallId store(const std::string& name, const std::string& secret, Reply reply) override {
        return add({"store", name, secret, std::move(reply)});
    }
    CallId lookup(const std::string& name, Reply reply) override { return add({"lookup", name, {}, std::move(reply)}); }
    CallId clear(const std::string& name, Reply reply) override { return add({"clear", name, {}, std::move(reply)}); }
    // Marks the record and keeps it, so a test can still see the call and that it was withdrawn.
    // at() throws for an id that add() did not give out.
    void cancel(CallId call) override { m_service->calls.at(call - 1).cancelled = true; }

private:
    // The id is the position plus one: the first call gets 1, found again by cancel() at index 0.
    // No call gets id 0.
    CallId add(FakeCall call) {
        m_service->calls.push_back(std::move(call));
        return m_service->calls.size();
    }
    std::shared_ptr<FakeService> m_service;
};

struct Rig {
    testsupport::ScopedVirtualRunLoop loop;
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    MemoryCredentialStore* file = nullptr;  // owned by the store
    std::unique_ptr<SecretServiceCredentialStore> store;
    std::vector<std::string> console;

    Rig() {
        auto fallback = std::make_unique<MemoryCredentialStore>();
        file = fallback.get();
        store = std::make_unique<SecretServiceCredentialStore>(std::make_unique<FakeBackend>(service),
                                                               std::move(fallback), kAnswerSeconds);
        platform::SetConsoleSink([this](std::string_view line) { console.emplace_back(line); });
    }
    // The sink writes into console, which is destroyed before the store, so it must be taken away
    // first.
    ~Rig() { platform::SetConsoleSink({}); }
};

// Returns an optional so that a row can hold either an answer or std::nullopt for silence. Done
// without a secret, on a lookup, means that the service has no such item.
std::optional<SecretServiceAnswer> answerOf(Kind kind, std::optional<std::string> secret = std::nullopt) {
    return SecretServiceAnswer{kind, std::move(secret)};
}

}  // namespace

TEST(SecretServiceHandOverTest, EveryAnswerOfTheServiceReachesTheCaller) {
    // None as the service's answer: it stays silent.
    struct Case {
        const char* name;
        const char* op;
        std::optional<SecretServiceAnswer> service;
        std::optional<std::string> inFileBefore;
        bool fileRefuses;
        // What the caller gets: ok, and the secret of a read.
        bool ok;
        // Compared for reads that succeed; a failed read is checked by ok alone.
        std::optional<std::string> secret;
        std::optional<std::string> inFileAfter;
        bool handedOver;
    };
    // Refused and Failed are final: the caller gets false and the file store is left as it was.
    // Unavailable or silence hands over, and the file store then decides: "store not answered in
    // time" ends with "s3cret" in the file and handedOver true. A lookup that finds no item also
    // looks in the file, without a hand-over. A remove succeeds when both places did, so a file
    // store error turns Done into false.
    const Case cases[] = {
        {"store kept by the service", "store", answerOf(Kind::Done), {}, false, true, {}, {}, false},
        {"store refused (locked keyring)", "store", answerOf(Kind::Refused), {}, false, false, {}, {}, false},
        {"store error of the service", "store", answerOf(Kind::Failed), {}, false, false, {}, {}, false},
        {"store without a service", "store", answerOf(Kind::Unavailable), {}, false, true, {}, "s3cret", true},
        {"store not answered in time", "store", std::nullopt, {}, false, true, {}, "s3cret", true},
        {"store not answered, file store error", "store", std::nullopt, {}, true, false, {}, {}, true},
        {"read answered", "lookup", answerOf(Kind::Done, "from keyring"), "from file", false, true, "from keyring",
         "from file", false},
        {"read of none finds what the file kept", "lookup", answerOf(Kind::Done), "from file", false, true,
         "from file", "from file", false},
        {"read of none anywhere", "lookup", answerOf(Kind::Done), {}, false, true, {}, {}, false},
        {"read refused", "lookup", answerOf(Kind::Refused), "from file", false, false, {}, "from file", false},
        {"read error of the service", "lookup", answerOf(Kind::Failed), {}, false, false, {}, {}, false},
        {"read not answered in time", "lookup", std::nullopt, "from file", false, true, "from file", "from file",
         true},
        {"remove clears both", "clear", answerOf(Kind::Done), "from file", false, true, {}, {}, false},
        {"remove refused", "clear", answerOf(Kind::Refused), "from file", false, false, {}, "from file", false},
        {"remove, file store error", "clear", answerOf(Kind::Done), "from file", true, false, {}, "from file",
         false},
        {"remove not answered in time", "clear", std::nullopt, "from file", false, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // The secret goes in before the file store is told to refuse; "remove, file store error"
        // needs both.
        if (c.inFileBefore) {
            ASSERT_TRUE(rig.file->storeNow("SysAccountPW", *c.inFileBefore));
        }
        rig.file->setRefusing(c.fileRefuses);

        std::optional<bool> done;
        std::optional<CredentialRead> read;
        const std::string op = c.op;
        if (op == "store") rig.store->store("SysAccountPW", "s3cret", [&](bool ok) { done = ok; });
        if (op == "lookup") rig.store->read("SysAccountPW", [&](CredentialRead r) { read = std::move(r); });
        if (op == "clear") rig.store->remove("SysAccountPW", [&](bool ok) { done = ok; });
        ASSERT_EQ(rig.service->calls.size(), 1u);
        EXPECT_EQ(rig.service->calls[0].op, op);
        EXPECT_EQ(rig.service->calls[0].name, "SysAccountPW");
        if (op == "store") {
            EXPECT_EQ(rig.service->calls[0].secret, "s3cret");
        }

        rig.loop->runPending();
        EXPECT_FALSE(done || read) << "nothing answers before the service does";
        if (c.service) {
            rig.service->answer(0, *c.service);
        } else {
            // 9.5 seconds pass without an answer, then the last 0.5 reaches the limit of 10
            // exactly.
            rig.loop->advance(kAnswerSeconds - 0.5);
            EXPECT_FALSE(done || read) << "the service still has time";
            rig.loop->advance(0.5);
            EXPECT_TRUE(rig.service->calls[0].cancelled) << "a prompt left open is withdrawn";
        }
        rig.loop->runPending();

        if (op == "lookup") {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->ok, c.ok);
            if (c.ok) {
                EXPECT_EQ(read->secret, c.secret);
            }
        } else {
            ASSERT_TRUE(done.has_value());
            EXPECT_EQ(*done, c.ok);
        }
        rig.file->setRefusing(false);
        EXPECT_EQ(rig.file->readNow("SysAccountPW").secret, c.inFileAfter);
        EXPECT_EQ(rig.store->handedOver(), c.handedOver);
        // A hand-over writes one console line, and the other cases write none. The line must not
        // contain the secret being stored.
        EXPECT_EQ(rig.console.size(), c.handedOver ? 1u : 0u);
        for (const std::string& line : rig.console) EXPECT_EQ(line.find("s3cret"), std::string::npos);

        // A late answer of the service changes nothing.
        done.reset();
        read.reset();
        // An answered call has no reply left, and a call that timed out is marked cancelled, so a
        // reply gets through only if the store did not withdraw it.
        rig.service->answer(0, SecretServiceAnswer{Kind::Done, "late"});
        rig.loop->runPending();
        EXPECT_FALSE(done || read);
    }
}

// The first call starts at 0 s and the read at 5 s. At 10 s the first runs out of time, and the
// read goes to the file store with it although it has waited only 5 s. The answers must keep the
// order of the calls: the read returns "first" because the store ran before it.
TEST(SecretServiceHandOverTest, OnceHandedOverEveryWaitingAndLaterCallGoesToTheFileStoreInOrder) {
    Rig rig;
    std::vector<std::string> answers;
    rig.store->store("SysAccountPW", "first", [&](bool ok) { answers.push_back(ok ? "stored" : "refused"); });
    rig.loop->advance(kAnswerSeconds / 2);
    rig.store->read("SysAccountPW", [&](CredentialRead r) { answers.push_back(r.secret.value_or("none")); });
    ASSERT_EQ(rig.service->calls.size(), 2u);

    // The first call's time runs out: the read still waiting goes along and
    // finds what the store kept.
    rig.loop->advance(kAnswerSeconds / 2);
    rig.loop->runPending();
    EXPECT_EQ(answers, (std::vector<std::string>{"stored", "first"}));
    EXPECT_TRUE(rig.service->calls[0].cancelled);
    EXPECT_TRUE(rig.service->calls[1].cancelled);

    rig.store->store("TradePW", "second", [&](bool ok) { answers.push_back(ok ? "stored" : "refused"); });
    rig.store->remove("SysAccountPW", [&](bool ok) { answers.push_back(ok ? "removed" : "kept"); });
    rig.loop->runPending();
    EXPECT_EQ(rig.service->calls.size(), 2u) << "the service is not asked again";
    EXPECT_EQ(answers, (std::vector<std::string>{"stored", "first", "stored", "removed"}));
    EXPECT_EQ(rig.file->readNow("TradePW").secret, "second");
    EXPECT_FALSE(rig.file->readNow("SysAccountPW").secret.has_value());
}

// Calls are answered out of order, "b" after 9 s and "a" after 9.5 s, both inside their limit. The
// replies arrive within answer() itself, without another run of the loop. Another 30 s then pass,
// in which a timer left running would cause a hand-over.
TEST(SecretServiceHandOverTest, AnAnswerInTimeKeepsTheOtherCallsWithTheService) {
    Rig rig;
    std::optional<bool> first, second;
    rig.store->store("a", "1", [&](bool ok) { first = ok; });
    rig.store->store("b", "2", [&](bool ok) { second = ok; });
    rig.loop->advance(kAnswerSeconds - 1);
    rig.service->answer(1, SecretServiceAnswer{Kind::Done, {}});
    EXPECT_EQ(second, true);
    rig.loop->advance(0.5);
    rig.service->answer(0, SecretServiceAnswer{Kind::Done, {}});
    EXPECT_EQ(first, true);
    rig.loop->advance(kAnswerSeconds * 3);
    EXPECT_FALSE(rig.store->handedOver()) << "answered calls leave no timer behind";
    EXPECT_FALSE(rig.file->readNow("a").secret || rig.file->readNow("b").secret);
}

TEST(SecretServiceHandOverTest, NamesWithAZeroByteAreRefusedWithoutAskingTheService) {
    Rig rig;
    const std::string name("SysAccountPW\0x", 14);
    std::optional<bool> stored, removed;
    std::optional<CredentialRead> read;
    rig.store->store(name, "s3cret", [&](bool ok) { stored = ok; });
    rig.store->read(name, [&](CredentialRead r) { read = std::move(r); });
    rig.store->remove(name, [&](bool ok) { removed = ok; });
    EXPECT_FALSE(stored || read || removed) << "answered later, not inside the call";
    rig.loop->runPending();
    EXPECT_EQ(stored, false);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->ok);
    EXPECT_EQ(removed, true) << "no such item can exist";
    EXPECT_TRUE(rig.service->calls.empty());
}

// The store is destroyed with two kinds of work open: a call waiting for the service, and a
// refusal queued on the loop because of the zero byte in the name. Neither may reach a callback
// later.
TEST(SecretServiceHandOverTest, AStoreThatGoesWithCallsWaitingNeverAnswersThem) {
    testsupport::ScopedVirtualRunLoop loop;
    auto service = std::make_shared<FakeService>();
    bool called = false;
    {
        SecretServiceCredentialStore store(std::make_unique<FakeBackend>(service),
                                           std::make_unique<MemoryCredentialStore>(), kAnswerSeconds);
        store.store("a", "1", [&](bool) { called = true; });
        store.read(std::string("\0", 1), [&](CredentialRead) { called = true; });
    }
    EXPECT_TRUE(service->backendGone);
    loop->advance(kAnswerSeconds * 2);
    service->answer(0, SecretServiceAnswer{Kind::Done, {}});
    EXPECT_FALSE(called);
}
