/*
 * Exercises the in-memory and on-disk secret stores through the same calls, first directly and
 * then through callbacks answered by a run loop. The file store keeps an encrypted store file
 * beside a separate key file, and the tests read, alter or drop these files to see what a later
 * instance makes of them. A read reports two things: whether the store could be read, and whether
 * it held the name. The callback tests need a virtual loop in place before requests are made, and
 * answers arrive only once that loop is run.
 */
#include "support/CredentialCalls.h"
#include "support/TestSupport.h"
#include "platform/FileCredentialStore.h"
#include "platform/MemoryCredentialStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>

using platform::CredentialStore;
using platform::LocalCredentialStore;
using platform::FileCredentialStore;
using platform::MemoryCredentialStore;

namespace {

// Mixes punctuation, spaces and multi-byte UTF-8, so a store that assumed plain ASCII would show
// up. It holds no zero byte, which lets c_str() stand for the whole text in the disk search.
const std::string kSecret = "Tr@de-Pa55 中文 secret";

// Lets one test body run against each kind of store. The folder is passed to both makers, but the
// memory store ignores it.
struct Factory {
    const char* name;
    std::function<std::unique_ptr<LocalCredentialStore>(const std::string& folder)> make;
};

const Factory kFactories[] = {
    {"memory", [](const std::string&) { return std::make_unique<MemoryCredentialStore>(); }},
    {"file", [](const std::string& folder) { return std::make_unique<FileCredentialStore>(folder); }},
};

std::string storeFile(const testsupport::TempDir& dir) { return dir.file(FileCredentialStore::kStoreFileName); }
std::string keyFile(const testsupport::TempDir& dir) { return dir.file(FileCredentialStore::kKeyFileName); }

// Every byte the store has put on disk, folder-wide.
std::string everythingOnDisk(const std::string& folder) {
    std::string all;
    // Walks subfolders too, so a stray copy outside the two expected files would also be searched.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) all += testsupport::readFile(e.path().string());
    return all;
}

}  // namespace

TEST(CredentialStoreTest, EveryStoreKeepsReplacesAndRemovesSecretsByName) {
    for (const Factory& f : kFactories) {
        SCOPED_TRACE(f.name);
        testsupport::TempDir dir;
        auto store = f.make(dir.path());
        // Only the secret is checked here: an unknown name gives no value.
        EXPECT_FALSE(store->readNow("SysAccountPW").secret.has_value());
        EXPECT_TRUE(store->removeNow("SysAccountPW")) << "removing nothing leaves nothing";

        ASSERT_TRUE(store->storeNow("SysAccountPW", kSecret));
        // The explicit length of 9 is needed because the text starts with a zero byte; built from
        // the bare literal, the string would be empty.
        ASSERT_TRUE(store->storeNow("other", std::string("\x00\xff binary", 9)));
        ASSERT_TRUE(store->storeNow("empty", ""));
        EXPECT_EQ(store->readNow("SysAccountPW").secret, kSecret);
        EXPECT_EQ(store->readNow("other").secret, std::string("\x00\xff binary", 9));
        // An empty secret is still a stored one: the result holds an empty string, unlike the
        // missing value for an unknown name.
        EXPECT_EQ(store->readNow("empty").secret, std::string());
        // Names are matched by exact case.
        EXPECT_FALSE(store->readNow("sysaccountpw").secret.has_value());

        ASSERT_TRUE(store->storeNow("SysAccountPW", "second"));
        EXPECT_EQ(store->readNow("SysAccountPW").secret, "second");

        EXPECT_TRUE(store->removeNow("SysAccountPW"));
        EXPECT_FALSE(store->readNow("SysAccountPW").secret.has_value());
        // Removing one name must leave its neighbours as they were.
        EXPECT_EQ(store->readNow("other").secret, std::string("\x00\xff binary", 9));
    }
}

TEST(FileCredentialStoreTest, SecretsPersistAcrossInstancesAndNeverReachDiskInClear) {
    testsupport::TempDir dir;
    {
        // The inner block destroys this instance before the next one opens the folder, so what is
        // read back has to come from disk.
        FileCredentialStore store(dir.path());
        ASSERT_TRUE(store.storeNow("SysAccountPW", "an older secret"));
        ASSERT_TRUE(store.storeNow("SysAccountPW", kSecret));
        ASSERT_TRUE(store.storeNow("TradePW", "TradeOnly123"));
    }
    FileCredentialStore again(dir.path());
    EXPECT_EQ(again.readNow("SysAccountPW").secret, kSecret);
    EXPECT_EQ(again.readNow("TradePW").secret, "TradeOnly123");

    const std::string disk = everythingOnDisk(dir.path());
    // Looks for the replaced secret as well as the current ones, for a mere fragment of one, and
    // for an entry name, since names must not be readable on disk either.
    for (const char* secret : {kSecret.c_str(), "an older secret", "TradeOnly123", "Tr@de", "SysAccountPW"}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(disk.find(secret), std::string::npos);
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u) << "the store and its key, no temporary files";
}

TEST(FileCredentialStoreTest, FilesAreOwnerOnlyWhateverTheUmask) {
    testsupport::TempDir dir;
    // With a umask of 0 the system strips no permission bits, so a mode of 0600 can only come from
    // the store itself.
    const mode_t old = ::umask(0);
    FileCredentialStore store(dir.path());
    // The second write covers replacing an existing file. The outcome is kept and asserted later
    // because a failing ASSERT returns at once and would leave the process-wide umask at 0.
    const bool stored = store.storeNow("SysAccountPW", kSecret) && store.storeNow("SysAccountPW", "again");
    ::umask(old);
    ASSERT_TRUE(stored);
    for (const std::string& path : {storeFile(dir), keyFile(dir)}) {
        SCOPED_TRACE(path);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    struct stat key {};
    ASSERT_EQ(::stat(keyFile(dir).c_str(), &key), 0);
    // The key file holds the 32 raw key bytes and nothing else.
    EXPECT_EQ(key.st_size, 32);
}

TEST(FileCredentialStoreTest, EachWriteUsesAFreshNonce) {
    testsupport::TempDir dir;
    FileCredentialStore store(dir.path());
    ASSERT_TRUE(store.storeNow("a", kSecret));
    const std::string first = testsupport::readFile(storeFile(dir));
    ASSERT_TRUE(store.storeNow("a", kSecret));
    const std::string second = testsupport::readFile(storeFile(dir));
    // Name, secret and key are the same both times, so the sizes must agree, and the differing
    // bytes come from the nonce rather than from added content.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
}

TEST(FileCredentialStoreTest, ATamperedOrForeignStoreReadsAsFailureAndIsSetAsideOnTheNextChange) {
    testsupport::TempDir source;
    {
        FileCredentialStore store(source.path());
        ASSERT_TRUE(store.storeNow("SysAccountPW", kSecret));
    }
    const std::string good = testsupport::readFile(storeFile(source));
    const std::string key = testsupport::readFile(keyFile(source));
    // The layout is an 8-byte marker, a 12-byte nonce, the ciphertext and a 16-byte tag. More than
    // 36 bytes means there is some ciphertext to damage.
    ASSERT_GT(good.size(), 8u + 12u + 16u);
    // Works on a copy and changes a single bit, the smallest damage that must be noticed.
    auto flipped = [&](std::size_t at) {
        std::string s = good;
        s[at] ^= 0x01;
        return s;
    };
    std::string foreignKey = key;
    foreignKey[0] ^= 0x01;
    struct Case {
        const char* name;
        std::optional<std::string> store;  // none: no store file
        std::optional<std::string> key;    // none: no key file
    };
    // The offsets follow the layout: 0 is in the marker, 8 starts the nonce, 21 is the second
    // ciphertext byte and the last byte belongs to the tag. An existing but empty file counts as
    // damaged, not as a new store.
    const Case cases[] = {
        {"format marker", flipped(0), key},
        {"nonce", flipped(8), key},
        {"ciphertext", flipped(8 + 12 + 1), key},
        {"tag", flipped(good.size() - 1), key},
        {"truncated", good.substr(0, good.size() - 5), key},
        {"empty file", std::string(), key},
        {"foreign key", good, foreignKey},
        {"short key", good, key.substr(0, 16)},
        {"key missing", good, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        if (c.store) testsupport::writeFile(storeFile(dir), *c.store);
        if (c.key) testsupport::writeFile(keyFile(dir), *c.key);
        FileCredentialStore store(dir.path());
        // The read must report failure here; a plain "not found" would hide that a secret was
        // lost.
        EXPECT_FALSE(store.readNow("SysAccountPW").ok);

        // A write succeeds even though the old contents cannot be read: it starts a new store
        // holding just this entry, so the earlier name is then absent.
        ASSERT_TRUE(store.storeNow("TradePW", "fresh"));
        EXPECT_EQ(store.readNow("TradePW").secret, "fresh");
        EXPECT_FALSE(store.readNow("SysAccountPW").secret.has_value());
        // Relies on each row having a store file, since the optional is dereferenced. The copy set
        // aside must match the damaged bytes exactly.
        EXPECT_EQ(testsupport::readFile(storeFile(dir) + ".damaged"), *c.store) << "the old file is kept aside";
    }
}

TEST(FileCredentialStoreTest, TheDefaultStoreLivesInTheLibraryAndCanBeReplaced) {
    testsupport::ScopedVirtualRunLoop loop;
    testsupport::TempDir home(true);
    ASSERT_EQ(testsupport::storeSecret(platform::credentialStore(), "SysAccountPW", kSecret), true);
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/Library/" + FileCredentialStore::kStoreFileName));
    EXPECT_EQ(testsupport::secretOf(platform::credentialStore(), "SysAccountPW"), kSecret);

    MemoryCredentialStore memory;
    platform::setCredentialStore(&memory);
    // The replacement starts empty, so finding nothing shows that calls no longer reach the
    // default store.
    EXPECT_FALSE(testsupport::secretOf(platform::credentialStore(), "SysAccountPW").has_value());
    // Passing null brings back the default store with its contents intact. It also has to happen
    // before the local memory store is destroyed, as the setter was given its address.
    platform::setCredentialStore(nullptr);
    EXPECT_EQ(testsupport::secretOf(platform::credentialStore(), "SysAccountPW"), kSecret);
}

TEST(CredentialStoreTest, LocalStoresAnswerOnALaterTurnOfTheLoopWithTheirOutcome) {
    testsupport::ScopedVirtualRunLoop loop;
    testsupport::TempDir dir;
    // A store file without its key cannot be read: the read fails, which is
    // not the same as finding nothing.
    testsupport::TempDir keyless;
    testsupport::writeFile(keyless.file(FileCredentialStore::kStoreFileName), "QMBCRED1 something");
    // A refusing store still answers reads successfully; it is the storing and removing that
    // report false.
    MemoryCredentialStore refusing;
    refusing.setRefusing(true);
    struct Case {
        const char* name;
        LocalCredentialStore* store;
        bool firstReadOk;                   // before anything was stored
        bool stored;
        std::optional<std::string> secret;  // read after the store
        bool removed;
    };
    FileCredentialStore file(dir.path());
    FileCredentialStore unreadable(keyless.path());
    MemoryCredentialStore memory;
    // The last row fails its first read, then recovers: storing sets the unreadable file aside, so
    // the later read and removal succeed.
    const Case cases[] = {
        {"file", &file, true, true, kSecret, true},
        {"memory", &memory, true, true, kSecret, true},
        {"refusing memory", &refusing, true, false, std::nullopt, false},
        {"file without its key", &unreadable, false, true, kSecret, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<platform::CredentialRead> first, second;
        std::optional<bool> stored, removed;
        // The callback writes to locals of this iteration by reference, so the loop has to run
        // before they go out of scope.
        c.store->read("SysAccountPW", [&](platform::CredentialRead r) { first = std::move(r); });
        EXPECT_FALSE(first.has_value()) << "no answer inside the call";
        loop->runPending();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->ok, c.firstReadOk);
        EXPECT_FALSE(first->secret.has_value());

        c.store->store("SysAccountPW", kSecret, [&](bool ok) { stored = ok; });
        // Requested before the loop runs, yet it must see the outcome of the store call just
        // above: requests take effect in the order they were made.
        c.store->read("SysAccountPW", [&](platform::CredentialRead r) { second = std::move(r); });
        EXPECT_FALSE(stored || second) << "no answer inside the call";
        loop->runPending();
        // Tests that both answers arrived, not what they say; a stored value of false passes here
        // and is compared on the next line.
        ASSERT_TRUE(stored && second);
        EXPECT_EQ(*stored, c.stored);
        EXPECT_TRUE(second->ok);
        EXPECT_EQ(second->secret, c.secret);

        c.store->remove("SysAccountPW", [&](bool ok) { removed = ok; });
        EXPECT_FALSE(removed.has_value());
        loop->runPending();
        ASSERT_TRUE(removed.has_value());
        EXPECT_EQ(*removed, c.removed);
    }
}

TEST(CredentialStoreTest, AStoreThatGoesFirstNeverAnswers) {
    testsupport::ScopedVirtualRunLoop loop;
    // Declared outside the inner block so that it outlives the store; a late callback would then
    // set it visibly instead of writing to a dead variable.
    bool called = false;
    {
        MemoryCredentialStore memory;
        memory.store("SysAccountPW", kSecret, [&](bool) { called = true; });
        memory.read("SysAccountPW", [&](const platform::CredentialRead&) { called = true; });
        memory.remove("SysAccountPW", [&](bool) { called = true; });
    }
    // All three requests were still waiting when the store was destroyed. Running the loop now
    // must drop them without calling back, not even to report failure.
    loop->runPending();
    EXPECT_FALSE(called);
}
