/*
 * Pins down the ciphers, key derivation and Base64 of the crypto layer, largely against values
 * made by openssl, so that data enciphered elsewhere stays readable. The file tests go from a
 * source path through a 32-byte key to a destination file, and the returned bytes must equal what
 * was written. The default password and the salt come from a settings file in the bundle folder,
 * which tests redirect through an environment variable set before the call and restored
 * afterwards. A failed path-based call gives none or false and must leave the destination as it
 * was.
 */
#include "FreshDocuments.h"

#include "core/QMBCDisStyleObj.h"
#include "core/QMBCProfileManager.h"
#include "core/VQCommCrypto.h"
#include "platform/Crypto.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <optional>
#include <string>

using testsupport::fixturePath;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// 16 characters, so the file key is these followed by 16 zero bytes. plain.txt.enc and
// empty.txt.enc were made with it and have to be made again if it changes.
const std::string kFixturePassword = "fixture password";
const std::string kTestSaltHex = "00112233445566778899aabbccddeeff";
// 33 characters; only the first 32 form the key.
const std::string kTestDefaultPassword = "Test.Default-Password_0123456789Z";

// Points the bundle folder elsewhere for one test.
class ScopedBundle {
public:
    explicit ScopedBundle(const std::string& folder) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid once the environment changes.
        if (const char* old = std::getenv("QMB_BUNDLE")) m_old = old;
        ::setenv("QMB_BUNDLE", folder.c_str(), 1);
    }
    ~ScopedBundle() {
        // A variable that was unset is unset again and not set to an empty string, since getenv
        // tells the two apart. In a destructor this also happens when an ASSERT leaves the test
        // early.
        if (m_old)
            ::setenv("QMB_BUNDLE", m_old->c_str(), 1);
        else
            ::unsetenv("QMB_BUNDLE");
    }

private:
    std::optional<std::string> m_old;
};

// A bundle holding only a settings file with the given text.
std::string makeBundle(const TempDir& dir, const std::string& settings) {
    const std::string folder = dir.file("bundle");
    // Does nothing when the folder is already there, so a test may create an empty bundle first
    // and add the settings later.
    std::filesystem::create_directories(folder);
    writeFile(folder + "/QMBSystermSetting.ini", settings);
    return folder;
}

std::string testSettings() {
    return "[SystemSetting]\r\nMainTitle=Test\r\n; installation configuration\r\n[FileCrypto]\r\n"
           "DefaultPassword=" + kTestDefaultPassword + "\r\nKeySalt=" + kTestSaltHex + "\r\n";
}

// Builds the raw key for openssl's -K: the first 32 bytes of the password, filled up with zero
// bytes, as 64 hex digits. "abc" becomes 616263 followed by 58 zeros, and the 33-character default
// password loses its last character.
std::string fileKeyHex(const std::string& password) {
    std::string key = password.substr(0, 32);
    key.resize(32, '\0');
    return platform::crypto::toHex(key);
}

// Runs the command and gives its standard output, or none when it fails.
std::optional<std::string> run(const std::string& command) {
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Output of a command that failed half way is dropped, so it cannot be compared by mistake.
    if (::pclose(p) != 0) return std::nullopt;
    return out;
}

// Gives repeatable bytes that differ from chunk to chunk. Without the i / 251 term the pattern
// would repeat every 256 bytes, and a swapped or doubled chunk of 4096 would go unseen. With it
// byte 0 is 0 but byte 4096 is 16, as 4096 * 31 is a multiple of 256 and 4096 / 251 is 16.
std::string patterned(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 31 + i / 251);
    return data;
}

std::optional<std::string> encipherFile(const std::string& src, const std::string& dst, const char* password) {
    return FileCommCryptCreateWithPathAndPass(src.c_str(), dst.c_str(), kVQCryptEncrypt, password);
}

std::optional<std::string> decipherFile(const std::string& src, const std::string& dst, const char* password) {
    return FileCommCryptCreateWithPathAndPass(src.c_str(), dst.c_str(), kVQCryptDecrypt, password);
}

// Opening with "wb" empties dst before the cipher runs, so unlike the path-based calls a failure
// here does not keep the old contents. A file that fails to open is passed on as null.
int streamCrypt(const std::string& src, const std::string& dst, int op, const char* password) {
    std::FILE* in = std::fopen(src.c_str(), "rb");
    std::FILE* out = std::fopen(dst.c_str(), "wb");
    const int status = StreamCryptAndPassword(in, out, op, password);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    return status;
}

}  // namespace

TEST(VQCommCryptoTest, FilesMatchWhatOpensslMakesWithTheSameKey) {
    struct Case {
        const char* password;
        const char* fixture;
    };
    const Case cases[] = {
        {"fixture password", "crypto/plain.txt.enc"},
        {"abc", "crypto/plain.txt.abc.enc"},  // padded with 29 zero bytes
        // Cut to its first 32 bytes.
        {"0123456789abcdefghijklmnopqrstuvWXYZ1234", "crypto/plain.txt.long.enc"},
    };
    TempDir dir;
    const std::string plain = readFile(fixturePath("crypto/plain.txt"));
    // 93 bytes are five whole blocks and 13 bytes over, so padding adds 3 and the cipher text has
    // 96. The check stops the test if the fixture was altered, say by a line-end conversion.
    ASSERT_EQ(plain.size(), 93u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string expected = readFile(fixturePath(c.fixture));
        auto enciphered = encipherFile(fixturePath("crypto/plain.txt"), dir.file("out.enc"), c.password);
        EXPECT_EQ(enciphered, expected);
        EXPECT_EQ(readFile(dir.file("out.enc")), expected);
        EXPECT_EQ(decipherFile(fixturePath(c.fixture), dir.file("out.txt"), c.password), plain);
        EXPECT_EQ(readFile(dir.file("out.txt")), plain);
    }
}

TEST(VQCommCryptoTest, FilesTravelBothWaysThroughTheOpensslCommand) {
    TempDir dir;
    // Three chunks and a part, not a whole number of blocks.
    const std::string data = patterned(3 * 4096 + 1001);
    writeFile(dir.file("data.bin"), data);
    const std::string password = "live openssl run";
    const std::string key = fileKeyHex(password);

    ASSERT_TRUE(encipherFile(dir.file("data.bin"), dir.file("here.enc"), password.c_str()).has_value());
    // Needs an openssl program on the path. -K passes the raw key, so openssl derives nothing from
    // a password. When the command fails, run gives none and the comparison fails with it.
    EXPECT_EQ(run("openssl enc -d -aes-256-ecb -K " + key + " -nosalt -in " + dir.file("here.enc")), data);

    // The other direction matters too: a mistake made in both halves of the cipher would cancel
    // out in a round trip through this code alone.
    auto theirs = run("openssl enc -e -aes-256-ecb -K " + key + " -nosalt -in " + dir.file("data.bin"));
    ASSERT_TRUE(theirs.has_value());
    writeFile(dir.file("there.enc"), *theirs);
    EXPECT_EQ(decipherFile(dir.file("there.enc"), dir.file("back.bin"), password.c_str()), data);
}

TEST(VQCommCryptoTest, EnciphersGrowToTheNextWholeBlock) {
    struct Case {
        std::size_t size;
        std::size_t enciphered;
    };
    // PKCS#7 adds 1 to 16 bytes, so the result is (size / 16 + 1) * 16: 15 grows to 16, but 16
    // grows to 32 because a full block gets a whole block of padding. 4095 to 4097 put the end
    // just before, on and after the border of a 4096-byte chunk.
    const Case cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {4095, 4096}, {4096, 4112}, {4097, 4112}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        const std::string data = patterned(c.size);
        writeFile(dir.file("in"), data);
        auto enciphered = encipherFile(dir.file("in"), dir.file("in.enc"), "pw");
        ASSERT_TRUE(enciphered.has_value());
        EXPECT_EQ(enciphered->size(), c.enciphered);
        EXPECT_EQ(decipherFile(dir.file("in.enc"), dir.file("back"), "pw"), data);
    }
    // The empty file's padding block is what openssl makes of it.
    EXPECT_EQ(encipherFile(fixturePath("crypto/empty.txt"), dir.file("e.enc"), kFixturePassword.c_str()),
              readFile(fixturePath("crypto/empty.txt.enc")));
}

TEST(VQCommCryptoTest, WrongPasswordFailsAtThePaddingCheck) {
    TempDir dir;
    const std::string fixture = fixturePath("crypto/plain.txt.enc");
    // With a wrong key the last block deciphers to noise and its padding bytes do not fit. This is
    // no sure test of a password: about one wrong key in 256 gives a last byte of 1 and passes, so
    // a different wrong password has to be tried out before it is used here.
    EXPECT_EQ(streamCrypt(fixture, dir.file("out"), kVQCryptDecrypt, "not the password"), kVQCryptDecodeError);
    EXPECT_FALSE(decipherFile(fixture, dir.file("out"), "not the password").has_value());

    // A cut file is not a whole number of blocks.
    writeFile(dir.file("cut.enc"), readFile(fixture).substr(0, 95));
    // The password is the right one, so the length is the sole cause: 95 bytes are five blocks and
    // 15 bytes over. The separate status tells a cut file from a wrong password.
    EXPECT_EQ(streamCrypt(dir.file("cut.enc"), dir.file("out"), kVQCryptDecrypt, kFixturePassword.c_str()),
              kVQCryptAlignmentError);
}

TEST(VQCommCryptoTest, StreamCipherRefusesMissingStreamsPasswordsAndOperations) {
    TempDir dir;
    writeFile(dir.file("in"), "data");
    std::FILE* in = std::fopen(dir.file("in").c_str(), "rb");
    std::FILE* out = std::fopen(dir.file("out").c_str(), "wb");
    ASSERT_TRUE(in && out);
    struct Case {
        const char* name;
        std::FILE* in;
        std::FILE* out;
        int op;
        const char* password;
    };
    // Each case breaks a single argument and keeps the others usable. An empty password is an
    // error for the stream call, while the path-based calls take the configured default for it.
    const Case cases[] = {
        {"no input", nullptr, out, kVQCryptEncrypt, "pw"},
        {"no output", in, nullptr, kVQCryptEncrypt, "pw"},
        {"no password", in, out, kVQCryptEncrypt, nullptr},
        {"empty password", in, out, kVQCryptEncrypt, ""},
        {"unknown operation", in, out, 2, "pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamCryptAndPassword(c.in, c.out, c.op, c.password), kVQCryptParamError);
    }
    std::fclose(in);
    std::fclose(out);
}

TEST(VQCommCryptoTest, FileCipherGivesNoneForUnusablePaths) {
    TempDir dir;
    writeFile(dir.file("in"), "data");
    std::filesystem::create_directory(dir.file("folder"));
    const std::string in = dir.file("in");
    const std::string out = dir.file("out");
    const std::string missing = dir.file("missing");
    const std::string unreachable = dir.file("no-folder/out");
    const std::string folder = dir.file("folder");
    struct Case {
        const char* name;
        const char* src;
        const char* dst;
    };
    // One path is unusable in each row while password and operation are good, so the path alone
    // decides. A missing destination folder is a failure and is not created.
    const Case cases[] = {
        {"no source", nullptr, out.c_str()},
        {"no destination", in.c_str(), nullptr},
        {"empty source", "", out.c_str()},
        {"missing source", missing.c_str(), out.c_str()},
        {"destination folder missing", in.c_str(), unreachable.c_str()},
        // Opens, but every read fails: no half-enciphered file passes.
        {"source is a folder", folder.c_str(), out.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FileCommCryptCreateWithPathAndPass(c.src, c.dst, kVQCryptEncrypt, "pw").has_value());
    }
    // A source that cannot be opened leaves no destination behind.
    std::filesystem::remove(out);
    EXPECT_FALSE(encipherFile(missing, out, "pw").has_value());
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(VQCommCryptoTest, DefaultPasswordIsTheConfiguredOne) {
    TempDir dir;
    // Declared after the folder it points to, so the variable is restored before the folder goes
    // away.
    ScopedBundle bundle(makeBundle(dir, testSettings()));
    const std::string plain = readFile(fixturePath("crypto/plain.txt"));
    // Made with just the 32 characters that form the key. If the 33rd character of the setting
    // took part, the files made with the default would differ from this one.
    auto expected = encipherFile(fixturePath("crypto/plain.txt"), dir.file("explicit.enc"),
                                 kTestDefaultPassword.substr(0, 32).c_str());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(encipherFile(fixturePath("crypto/plain.txt"), dir.file("none.enc"), nullptr), expected);
    EXPECT_EQ(encipherFile(fixturePath("crypto/plain.txt"), dir.file("empty.enc"), ""), expected);
    EXPECT_EQ(decipherFile(dir.file("none.enc"), dir.file("back.txt"), nullptr), plain);
}

TEST(VQCommCryptoTest, WithoutAConfiguredDefaultPasswordNothingIsEnciphered) {
    struct Case {
        const char* name;
        std::optional<std::string> settings;
    };
    // A missing file, a missing section and an empty value count alike as no default, and the call
    // has to fail without creating the output.
    const Case cases[] = {
        {"no settings file", std::nullopt},
        {"no section", std::string("[SystemSetting]\r\nMainTitle=Test\r\n")},
        {"empty value", std::string("[FileCrypto]\r\nDefaultPassword=\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string folder = dir.file("bundle");
        std::filesystem::create_directories(folder);
        if (c.settings) folder = makeBundle(dir, *c.settings);
        ScopedBundle bundle(folder);
        EXPECT_FALSE(encipherFile(fixturePath("crypto/plain.txt"), dir.file("out.enc"), nullptr).has_value());
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.enc")));
        // None of these settings has a KeySalt, so key derivation fails for want of a salt even
        // though a password is passed in.
        EXPECT_FALSE(VQCommCrypto::AESKeyForPassword("password").has_value());
    }
}

TEST(VQCommCryptoTest, ShippedBundleConfiguresThePasswordAndTheSalt) {
    // Climbs from the fixture folder to the folder that holds bundle/. parent_path on a path
    // ending in a slash takes off just the slash, so the number of steps depends on how
    // fixturePath ends its result.
    const std::string root = std::filesystem::path(fixturePath("")).parent_path().parent_path().parent_path();
    const std::string settings = root + "/bundle/QMBSystermSetting.ini";
    ASSERT_TRUE(std::filesystem::exists(settings)) << settings;
    QMBCProfileManager profile;
    profile.SetFileName(settings.c_str());
    profile.ReadIniFile();
    auto password = profile.GetFileString("FileCrypto", "DefaultPassword", "").GetNsString();
    auto salt = profile.GetFileString("FileCrypto", "KeySalt", "").GetNsString();
    ASSERT_TRUE(password && salt);
    EXPECT_EQ(password->size(), 33u);
    // The cast is needed because isgraph is undefined for negative values, and a byte of a
    // non-ASCII character is negative where char is signed.
    for (char ch : *password) EXPECT_TRUE(std::isgraph(static_cast<unsigned char>(ch))) << ch;
    auto saltBytes = platform::crypto::fromHex(*salt);
    ASSERT_TRUE(saltBytes.has_value());
    EXPECT_EQ(saltBytes->size(), 16u);

    ScopedBundle bundle(root + "/bundle");
    TempDir dir;
    EXPECT_EQ(encipherFile(fixturePath("crypto/plain.txt"), dir.file("a.enc"), nullptr),
              encipherFile(fixturePath("crypto/plain.txt"), dir.file("b.enc"), password->c_str()));
    EXPECT_TRUE(VQCommCrypto::AESKeyForPassword("password").has_value());
}

TEST(VQCommCryptoTest, RemoveFlagDeletesTheDestinationAfterwards) {
    TempDir dir;
    const std::string out = dir.file("out.enc");
    auto kept = VQCommCrypto::FileCommCryptCreateWithPath(fixturePath("crypto/plain.txt"), out, kVQCryptEncrypt,
                                                          kFixturePassword.c_str(), false);
    EXPECT_EQ(kept, readFile(fixturePath("crypto/plain.txt.enc")));
    EXPECT_TRUE(std::filesystem::exists(out));

    auto removed = VQCommCrypto::FileCommCryptCreateWithPath(fixturePath("crypto/plain.txt"), out,
                                                             kVQCryptEncrypt, kFixturePassword.c_str(), true);
    // The bytes are still returned although the file is gone, so they have to be in memory before
    // it is removed.
    EXPECT_EQ(removed, kept);
    EXPECT_FALSE(std::filesystem::exists(out));

    // A failure wrote nothing, so nothing is removed: a file that was there stays.
    writeFile(out, "old");
    EXPECT_FALSE(VQCommCrypto::FileCommCryptCreateWithPath(dir.file("missing"), out, kVQCryptEncrypt, "pw", true)
                     .has_value());
    EXPECT_EQ(readFile(out), "old");
}

TEST(VQCommCryptoTest, FailedCipherLeavesTheDestinationAsItWas) {
    TempDir dir;
    const std::string fixture = fixturePath("crypto/plain.txt.enc");
    writeFile(dir.file("cut.enc"), readFile(fixture).substr(0, 95));
    // Several chunks: the first ones decipher (to garbage) before the
    // padding check at the end fails.
    writeFile(dir.file("long"), patterned(3 * 4096 + 100));
    // 12388 bytes become 12400, which is three chunks of 4096 and 112 bytes. A cipher writing
    // straight to the destination would have replaced it by the time the last block fails.
    ASSERT_TRUE(encipherFile(dir.file("long"), dir.file("long.enc"), kFixturePassword.c_str()));
    std::filesystem::remove(dir.file("long"));
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        const char* name;
        std::string src;
        int op;
        const char* password;
    };
    const Case cases[] = {
        {"wrong password", fixture, kVQCryptDecrypt, "not the password"},
        {"wrong password on a file of many chunks", dir.file("long.enc"), kVQCryptDecrypt, "not the password"},
        {"cut cipher text", dir.file("cut.enc"), kVQCryptDecrypt, kFixturePassword.c_str()},
        {"source is a folder", dir.file("folder"), kVQCryptEncrypt, "pw"},
        {"missing source", dir.file("missing"), kVQCryptDecrypt, "pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both starting states matter: an existing file must keep its contents, and a missing one
        // must not appear, not even empty.
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(existed ? "destination existed" : "no destination");
            const std::string out = dir.file("out");
            std::filesystem::remove(out);
            if (existed) writeFile(out, "the user's file");
            // The cipher into a working file fails the same way.
            for (const bool working : {false, true}) {
                SCOPED_TRACE(working ? "into a working file" : "read back");
                // Reset before each of the two calls, so that damage done by one is not blamed on
                // the other.
                std::filesystem::remove(out);
                if (existed) writeFile(out, "the user's file");
                if (working) {
                    EXPECT_FALSE(FileCommCryptIntoWorkingFile(c.src.c_str(), out.c_str(), c.op, c.password));
                } else {
                    EXPECT_FALSE(FileCommCryptCreateWithPathAndPass(c.src.c_str(), out.c_str(), c.op, c.password));
                }
                if (existed) {
                    EXPECT_EQ(readFile(out), "the user's file");
                } else {
                    EXPECT_FALSE(std::filesystem::exists(out));
                }
                // The whole folder is listed, so a forgotten temporary file is found whatever its
                // name.
                std::vector<std::string> left;
                for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                    left.push_back(entry.path().filename().string());
                std::sort(left.begin(), left.end());
                // Written in sorted order, because directory_iterator gives no fixed order and the
                // list is sorted before the comparison. "out" sorts after "long.enc", so it can be
                // appended.
                std::vector<std::string> expected = {"cut.enc", "folder", "long.enc"};
                if (existed) expected.push_back("out");
                EXPECT_EQ(left, expected) << "no temporary file stays";
            }
        }
    }
}

TEST(VQCommCryptoTest, WorkingFileHoldsWhatTheReadBackCipherGives) {
    TempDir dir;
    // Several chunks and a last partial block.
    writeFile(dir.file("plain"), patterned(5 * 4096 + 7));
    // 20487 bytes become 20496, so deciphering has to drop 9 padding bytes from the last block.
    const auto sealed = encipherFile(dir.file("plain"), dir.file("sealed"), kFixturePassword.c_str());
    ASSERT_TRUE(sealed.has_value());
    struct Case {
        const char* name;
        std::string src;
        int op;
        std::string expected;
    };
    const Case cases[] = {
        {"encipher", dir.file("plain"), kVQCryptEncrypt, *sealed},
        {"decipher", dir.file("sealed"), kVQCryptDecrypt, patterned(5 * 4096 + 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file("working");
        // Old contents are put in place to show that the working file is replaced and not appended
        // to.
        writeFile(out, "an older working file");
        ASSERT_TRUE(FileCommCryptIntoWorkingFile(c.src.c_str(), out.c_str(), c.op, kFixturePassword.c_str()));
        EXPECT_EQ(readFile(out), c.expected);
        EXPECT_EQ(FileCommCryptCreateWithPathAndPass(c.src.c_str(), dir.file("read back").c_str(), c.op,
                                                     kFixturePassword.c_str()),
                  c.expected);
    }
}

TEST(VQCommCryptoTest, EveryDataCipherRoundTripsAndShortPasswordsAreRefused) {
    // The two Chinese characters count 3 bytes each. 37 is no multiple of 8 or 16, so a block
    // cipher cannot do without padding here.
    const std::string plain = "data cipher text of 37 bytes, 中文!";
    // 17 characters, one more than an AES block. A round trip cannot tell whether the vector is
    // used, as both directions might ignore it; the next test checks that.
    const std::string iv = "initial vector 16";
    struct Case {
        int type;
        int options;
        std::string password;
        bool accepted;
    };
    // Option bit 0x1 turns on PKCS#7 padding and 0x2 selects ECB in place of chaining; type 4 is a
    // stream cipher and needs neither. The pairs around each limit give the shortest password
    // taken: 5 bytes for type 3, 1 for types 4 and 5, and 8 for type 6. Types 0 to 2 take an empty
    // one, and type 9 is handled as AES.
    const Case cases[] = {
        {0, 0x1, "", true},         {0, 0x3, "aes password", true},
        {1, 0x1, "", true},         {1, 0x3, "des", true},
        {2, 0x1, "", true},         {2, 0x3, "triple des password", true},
        {3, 0x1, "1234", false},    {3, 0x1, "12345", true},
        {3, 0x3, "12345", true},    {4, 0x0, "", false},
        {4, 0x0, "k", true},        {5, 0x1, "", false},
        {5, 0x1, "r", true},        {5, 0x3, "r", true},
        {6, 0x1, "1234567", false}, {6, 0x1, "12345678", true},
        {6, 0x3, "12345678", true}, {9, 0x1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", options " + std::to_string(c.options) +
                     ", password length " + std::to_string(c.password.size()));
        auto enciphered = VQCommCrypto::EncryptWithPlainData(plain, c.type, c.options, c.password, iv);
        if (!c.accepted) {
            EXPECT_FALSE(enciphered.has_value());
            continue;
        }
        ASSERT_TRUE(enciphered.has_value());
        EXPECT_NE(*enciphered, plain);
        EXPECT_EQ(VQCommCrypto::DecryptWithCipherdata(*enciphered, c.type, c.options, c.password, iv), plain);
    }
}

TEST(VQCommCryptoTest, DataCipherKeysAndVectorsFollowTheAlgorithmTable) {
    const std::string plain = readFile(fixturePath("crypto/plain.txt"));
    // AES-256, ECB and PKCS#7: the same bytes as the enciphered file.
    EXPECT_EQ(VQCommCrypto::EncryptWithPlainData(plain, 0, 0x3, kFixturePassword, std::nullopt),
              readFile(fixturePath("crypto/plain.txt.enc")));
    // Any algorithm outside 1-6 is AES.
    EXPECT_EQ(VQCommCrypto::EncryptWithPlainData(plain, 7, 0x3, kFixturePassword, std::nullopt),
              readFile(fixturePath("crypto/plain.txt.enc")));

    // The classic DES vector: key 0123456789abcdef, "Now is t".
    auto des = VQCommCrypto::EncryptWithPlainData("Now is t", 1, 0x2, std::string("\x01\x23\x45\x67\x89\xab\xcd\xef"),
                                                  std::nullopt);
    ASSERT_TRUE(des.has_value());
    EXPECT_EQ(platform::crypto::toHex(*des), "3fa40e8a984d4815");

    // Keys are zero-padded (RC4's to 512 bytes) and cut.
    EXPECT_EQ(VQCommCrypto::EncryptWithPlainData(plain, 4, 0, "Key", std::nullopt),
              VQCommCrypto::EncryptWithPlainData(plain, 4, 0, std::string("Key") + std::string(509, '\0'),
                                                 std::nullopt));
    // The key of type 6 ends at 56 bytes, so "tail" is cut off and changes nothing.
    EXPECT_EQ(VQCommCrypto::EncryptWithPlainData(plain, 6, 0x3, std::string(56, 'b') + "tail", std::nullopt),
              VQCommCrypto::EncryptWithPlainData(plain, 6, 0x3, std::string(56, 'b'), std::nullopt));

    // Chained mode starts from zeros without a vector; a short vector is zero-padded.
    const auto noVector = VQCommCrypto::AES256EncryptWithPlainData(plain, "pw", std::nullopt);
    EXPECT_EQ(noVector, VQCommCrypto::AES256EncryptWithPlainData(plain, "pw", std::string(16, '\0')));
    EXPECT_EQ(VQCommCrypto::AES256EncryptWithPlainData(plain, "pw", std::string("iv")),
              VQCommCrypto::AES256EncryptWithPlainData(plain, "pw", std::string("iv") + std::string(14, '\0')));
    // Guards the comparisons above, which would also hold if the vector were ignored.
    EXPECT_NE(noVector, VQCommCrypto::AES256EncryptWithPlainData(plain, "pw", std::string("iv")));
    EXPECT_EQ(VQCommCrypto::AES256EncryptWithPlainText(plain, "pw", std::nullopt), noVector);
    EXPECT_EQ(VQCommCrypto::AES256DecryptWithCipherdata(*noVector, "pw", std::nullopt), plain);
}

TEST(VQCommCryptoTest, DataCipherGivesNoneForMissingInputsAndCipherErrors) {
    struct Case {
        const char* name;
        std::optional<std::string> data;
        int operation;
        int options;
        std::optional<std::string> password;
    };
    // 15 bytes can be enciphered with padding but not without it. 17 bytes are refused for
    // deciphering although padding is on, because AES cipher text comes in whole 16-byte blocks.
    const Case cases[] = {
        {"no data", std::nullopt, kVQCryptEncrypt, 0x1, std::string("pw")},
        {"no password", std::string("data"), kVQCryptEncrypt, 0x1, std::nullopt},
        {"unknown operation", std::string("data"), 5, 0x1, std::string("pw")},
        {"no padding, part of a block", std::string(15, 'x'), kVQCryptEncrypt, 0x2, std::string("pw")},
        {"deciphering part of a block", std::string(17, 'x'), kVQCryptDecrypt, 0x3, std::string("pw")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The views point into the strings of c, which outlive the call. A view left unset means a
        // missing value, which is not the same as an empty string: AES takes an empty password but
        // not a missing one.
        std::optional<std::string_view> data, password;
        if (c.data) data = *c.data;
        if (c.password) password = *c.password;
        EXPECT_FALSE(VQCommCrypto::dataCryptWithData(data, c.operation, 0, c.options, password, std::nullopt)
                         .has_value());
    }
}

TEST(VQCommCryptoTest, AesKeyIsPbkdf2OverTheConfiguredSalt) {
    TempDir dir;
    ScopedBundle bundle(makeBundle(dir, testSettings()));
    // Values of `openssl kdf ... -kdfopt digest:SHA1 -kdfopt iter:10000 PBKDF2`.
    struct Case {
        const char* password;
        const char* hex;
    };
    // The second password has 9 UTF-8 bytes but is measured as 5, and the fifth byte lies inside
    // the second character. Counting bytes instead would give another key, and data under existing
    // keys could no longer be opened. For ASCII both counts agree.
    const Case cases[] = {
        {"trade password", "d11e061b7ae454bddd54df2d1f96e697f18dfd2dcf0bb43a952a9ad754408735"},
        // Five UTF-16 units: the first five UTF-8 bytes (e5 af 86 e7 a0).
        {"密码abc", "e01e5995ffdf644b024ab721486d8d67c073c4e76bcc4aee1490db6e4e43844d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        auto key = VQCommCrypto::AESKeyForPassword(c.password);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(platform::crypto::toHex(*key), c.hex);
    }
}

TEST(VQCommCryptoTest, MalformedSaltSettingGivesNoKey) {
    // 31 digits, 34 digits (17 bytes), and 32 characters that are not all hex. A salt of the wrong
    // size is refused, not padded or cut as a file password is.
    const char* salts[] = {"0011223344556677889aabbccddeeff", "00112233445566778899aabbccddeeff00",
                           "zz112233445566778899aabbccddeeff"};
    for (const char* salt : salts) {
        SCOPED_TRACE(salt);
        TempDir dir;
        ScopedBundle bundle(makeBundle(dir, std::string("[FileCrypto]\r\nKeySalt=") + salt + "\r\n"));
        EXPECT_FALSE(VQCommCrypto::AESKeyForPassword("password").has_value());
    }
}

TEST(VQCommCryptoTest, CommonKeyDerivationUsesAsMuchSaltAsKey) {
    const std::string salt32 = "salt of exactly thirty-two bytes";
    // Values of `openssl kdf` with the salt cut to the key size.
    struct Case {
        std::size_t keySize;
        int prf;
        std::string salt;
        unsigned rounds;
        const char* hex;
    };
    // The salt is cut to keySize bytes: 20 of 32 in the second row and 64 of 68 in the third.
    const Case cases[] = {
        {32, 3, salt32, 1000, "1b96a2c90bc5663191c56e97098d48fa4391291d0cc2f13708a99b7472a3f214"},
        {20, 1, salt32, 2, "1b9552f6359e1e1ed3601e13ef748dc719c591bc"},
        {64, 5, salt32 + salt32 + "more", 3,
         "d19d37025c0c9e7e7e53897843ffc4cc8aa02b45349195a69d524f730344e3db"
         "4d9c7dcb8c3eeb470f531e0b4fb4ea6b462b372741328b60ec48187e09591d76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("prf " + std::to_string(c.prf));
        auto key = VQCommCrypto::commKeyForPassword("password", c.keySize, c.prf, c.salt, c.rounds);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(platform::crypto::toHex(*key), c.hex);
    }
    EXPECT_FALSE(VQCommCrypto::commKeyForPassword(std::nullopt, 32, 1, salt32, 10).has_value());
    EXPECT_FALSE(VQCommCrypto::commKeyForPassword("password", 0, 1, salt32, 10).has_value());
    // 33 bytes of key need 33 of salt and there are 32, so the call fails.
    EXPECT_FALSE(VQCommCrypto::commKeyForPassword("password", 33, 1, salt32, 10).has_value());
    // An unknown prf number gives none, where the digest and data cipher calls fall back to a
    // default algorithm.
    EXPECT_FALSE(VQCommCrypto::commKeyForPassword("password", 32, 9, salt32, 10).has_value());
    EXPECT_FALSE(VQCommCrypto::commKeyForPassword("password", 32, 1, salt32, 0).has_value());
}

TEST(VQCommCryptoTest, Base64DecodingSkipsSpaceAndPaddingAndRefusesStrays) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> data;
    };
    // Four characters carry 24 bits: T, W, F and u are 19, 22, 5 and 46, which join to 4d 61 6e,
    // "Man". Two or three left over still give 1 or 2 bytes, but a single one has 6 bits, less
    // than a byte, and is refused. '=' is skipped wherever it stands, so nothing but padding gives
    // empty data while empty text gives none.
    const Case cases[] = {
        {"whole group", "TWFu", std::string("Man")},
        {"padded two", "TWE=", std::string("Ma")},
        {"padded one", "TQ==", std::string("M")},
        {"unpadded", "TWE", std::string("Ma")},
        {"line breaks", "TWFu\r\nTWFu\nTQ==\n", std::string("ManManM")},
        {"blanks and tabs", " T W\tF u ", std::string("Man")},
        {"padding anywhere", "T=W=F=u", std::string("Man")},
        {"only padding", "====", std::string()},
        {"plus and slash", "+/8=", std::string("\xfb\xff")},
        {"single character at the end", "TWFuT", std::nullopt},
        {"stray character", "TW*u", std::nullopt},
        {"at sign", "TWFu@", std::nullopt},
        {"non-ASCII", "TWFu\xc3\xa9", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VQCommCrypto::dataWithBase64EncodedString(c.text), c.data);
    }
}

TEST(VQCommCryptoTest, Base64EncodingMatchesRfc4648) {
    struct Case {
        std::string data;
        const char* text;
    };
    // Lengths 0 to 6 cover each remainder by 3: one byte over ends in ==, two in =, and none has
    // no padding. The last row brings out + and /.
    const Case cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VQCommCrypto::stringWithBase64Encoding(c.data), c.text);
        // Empty text decodes to none and not to empty data, so it has no way back.
        if (!c.data.empty()) {
            EXPECT_EQ(VQCommCrypto::dataWithBase64EncodedString(c.text), c.data);
        }
    }
}

TEST(VQCommCryptoTest, Base64ExInsertsAnAtSignAfterEverySixtyCharacters) {
    // 45 bytes give exactly 60 characters, and the at sign is added even with nothing after it.
    // The decoder refuses '@', so such text has to be stripped of it first.
    EXPECT_EQ(VQCommCrypto::stringWithBase64EncodingEx(std::string(45, '\0')), std::string(60, 'A') + "@");
    EXPECT_EQ(VQCommCrypto::stringWithBase64EncodingEx(""), "");
    // 44, 45 and 46 bytes give 60, 60 and 64 characters and one at sign each; 200 bytes give 268
    // characters and four.
    const std::size_t sizes[] = {1, 44, 45, 46, 90, 91, 200};
    for (std::size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string data = patterned(size);
        const std::string plain = VQCommCrypto::stringWithBase64Encoding(data);
        const std::string ex = VQCommCrypto::stringWithBase64EncodingEx(data);
        std::string withoutAt;
        std::size_t ats = 0;
        // Takes the at signs out again and counts them. withoutAt holds just the Base64 characters
        // so far, so the at signs themselves do not count toward the 60.
        for (std::size_t i = 0; i < ex.size(); ++i) {
            if (ex[i] != '@') {
                withoutAt.push_back(ex[i]);
                continue;
            }
            ++ats;
            EXPECT_EQ(withoutAt.size() % 60, 0u) << "at sign at " << i;
        }
        EXPECT_EQ(withoutAt, plain);
        EXPECT_EQ(ats, plain.size() / 60);
    }
}

TEST(VQCommCryptoTest, LogLinesTellWhatHappenedButNeverThePasswordOrKey) {
    FreshDocuments home;
    testsupport::ScopedVirtualRunLoop loop;
    writeFile(home.bundle() + "QMBSystermSetting.ini", testSettings());
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    // Set before the first cipher call, as the log is expected to hold the lines of that call too.
    g_pDefStyle->m_nDebugInfo = 1;

    TempDir dir;
    const std::string password = "secret-password-xyz";
    const std::string plainPath = fixturePath("crypto/plain.txt");
    // The calls from here on go through one outcome each: success, a wrong password, the default
    // password, a missing destination folder, part of a block without padding, and a hex dump. The
    // expected lines below come from them.
    ASSERT_TRUE(encipherFile(plainPath, dir.file("a.enc"), password.c_str()).has_value());
    EXPECT_FALSE(decipherFile(dir.file("a.enc"), dir.file("a.txt"), "wrong password").has_value());
    ASSERT_TRUE(encipherFile(plainPath, dir.file("b.enc"), nullptr).has_value());
    EXPECT_FALSE(VQCommCrypto::FileCommCryptCreateWithPath(plainPath, dir.file("none/c.enc"), kVQCryptEncrypt,
                                                           password.c_str(), false)
                     .has_value());
    EXPECT_FALSE(VQCommCrypto::EncryptWithPlainData(std::string(15, 'x'), 0, 0x2, password, std::nullopt));
    VQCommCrypto::OutputDataHEX(std::string("\x01\x02\xff", 3));

    const std::string log = readFile(home.data() + "Log/QMBlog.dat");
    // 80 and 16 add up to 96 for the 93 bytes: the last 13 wait for the final call, which pads
    // them with 3. -4304 comes from the wrong password and -4303 from the 15 bytes without
    // padding. The line end is part of the search, so a longer number does not match.
    const char* expected[] = {
        "StreamCryptAndPassword::resultCreate:0\r\n",
        // 93 bytes: one short chunk of which 80 bytes come out at once.
        "StreamCryptAndPassword::resultUpdate:0,80\r\n",
        "StreamCryptAndPassword::resultFinal:0,16\r\n",
        "StreamCryptAndPassword::resultRelease:0\r\n",
        "StreamCryptAndPassword::resultFinal:-4304,0\r\n",
        "FileCommCryptCreateWithPathAndPass::加解密出错！！\r\n",
        "FileCommCryptCreateWithPathAndPass::传入密码为空，使用默认密码！！！\r\n",
        "FileCommCryptCreateWithPathAndPass::不能读取输出文件！\r\n",
        "EncryptStatus:-4303\r\n",
        "DataHex:0102ff\r\n",
    };
    for (const char* line : expected) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Keys are searched for as hex, the form the dump call writes. For the default password the
    // first 16 characters are enough, so a line holding it cut short is caught as well.
    const std::string secrets[] = {password, fileKeyHex(password), kTestDefaultPassword.substr(0, 16),
                                   fileKeyHex(kTestDefaultPassword), "wrong password"};
    for (const std::string& secret : secrets) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}
