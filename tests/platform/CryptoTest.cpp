/*
 * Holds platform::crypto to outside references: published vectors for digests, PBKDF2 and RC4, and
 * the openssl command for AES-256-ECB, with round trips for GCM and the named ciphers. Operations
 * that can refuse their input return optionals, so the tests assert a value before dereferencing
 * it and expect an empty optional for bad input. Raw bytes travel in std::string and are compared
 * with the vectors through toHex, so a fault in toHex shows up in several tests at once. The ECB
 * comparison needs a POSIX shell with openssl on its path.
 */
#include "support/TestSupport.h"
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace crypto = platform::crypto;
using crypto::DigestAlgorithm;

namespace {

// Serves the trace text only. There is no default label, so a compiler that checks enum switches
// can point out an enumerator added later; the final return catches a value outside the listed
// ones.
const char* nameOf(DigestAlgorithm a) {
    switch (a) {
    case DigestAlgorithm::MD5: return "MD5";
    case DigestAlgorithm::SHA1: return "SHA-1";
    case DigestAlgorithm::SHA224: return "SHA-224";
    case DigestAlgorithm::SHA256: return "SHA-256";
    case DigestAlgorithm::SHA384: return "SHA-384";
    case DigestAlgorithm::SHA512: return "SHA-512";
    }
    return "?";
}

// The characters themselves are the key bytes, so the tests get a key of wrong length by cutting
// or appending characters. In hex it makes the 64 digits that openssl takes for a 256-bit key.
const std::string kKey = "0123456789abcdef0123456789ABCDEF";  // 32 bytes

// What the openssl command makes of the plaintext with the same key.
std::string opensslAes256Ecb(const testsupport::TempDir& dir, const std::string& plaintext) {
    // The plaintext goes through a file because one case consists of NUL bytes, which a command
    // line held in a C string cannot carry.
    testsupport::writeFile(dir.file("plain.bin"), plaintext);
    // With -K the key is used as given, without deriving it from a password, and padding stays at
    // the openssl default, PKCS#7. The result comes on standard output as raw bytes.
    const std::string cmd = "openssl enc -aes-256-ecb -K " + crypto::toHex(kKey) + " -nosalt -in " +
                            dir.file("plain.bin") + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    // An empty result cannot pass for a right answer, since padded cipher text is at least one
    // block of 16 bytes long.
    if (!p) return {};
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // A nonzero exit status, such as the shell gives when openssl is not found, turns into a text
    // of 14 characters. Cipher text is a multiple of 16 bytes long, so the comparison then fails
    // instead of accepting partial output.
    return ::pclose(p) == 0 ? out : std::string("openssl failed");
}

}  // namespace

TEST(CryptoTest, DigestsMatchThePublishedVectors) {
    const std::string abc = "abc";
    // These 56 bytes do not leave room for the padding in one 64-byte block: 56 + 1 marker byte +
    // 8 length bytes = 65. SHA-1, SHA-224 and SHA-256 therefore have to process a second block.
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    struct Case {
        DigestAlgorithm algorithm;
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        // RFC 1321
        {DigestAlgorithm::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {DigestAlgorithm::MD5, abc, "900150983cd24fb0d6963f7d28e17f72"},
        {DigestAlgorithm::MD5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        // FIPS 180 examples
        {DigestAlgorithm::SHA1, abc, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {DigestAlgorithm::SHA1, two, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {DigestAlgorithm::SHA224, abc, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {DigestAlgorithm::SHA224, two, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
        {DigestAlgorithm::SHA256, abc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {DigestAlgorithm::SHA256, two, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {DigestAlgorithm::SHA384, abc,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
         "8086072ba1e7cc2358baeca134c825a7"},
        {DigestAlgorithm::SHA512, abc,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.algorithm)) + " of \"" + c.input + "\"");
        const std::string d = crypto::digest(c.algorithm, c.input);
        EXPECT_EQ(crypto::toHex(d), c.hex);
        // The digest is raw bytes, half as long as its hex text: 32 bytes for the 64 digits of
        // SHA-256. Callers that size buffers by digestSize rely on this match.
        EXPECT_EQ(d.size(), crypto::digestSize(c.algorithm));
    }
}

TEST(CryptoTest, StreamingDigestOfAMillionAsMatchesTheVectorsAndStartsOver) {
    struct Case {
        DigestAlgorithm algorithm;
        const char* hex;
    };
    const Case cases[] = {
        {DigestAlgorithm::SHA1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {DigestAlgorithm::SHA256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const std::string chunk(977, 'a');  // chunks that do not align with blocks
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.algorithm));
        crypto::Digest d(c.algorithm);
        std::size_t fed = 0;
        while (fed < 1'000'000) {
            // Clips the last chunk. After 1023 full chunks 999,471 bytes are in, so the 1024th
            // update gets the remaining 529. The unsigned subtraction cannot wrap, because fed
            // never passes a million.
            const std::size_t n = std::min(chunk.size(), 1'000'000 - fed);
            d.update(std::string_view(chunk).substr(0, n));
            fed += n;
        }
        EXPECT_EQ(crypto::toHex(d.finish()), c.hex);
        // finish must leave the object as if newly made; anything left over from the million bytes
        // would make this second digest differ from the one-shot one.
        d.update("abc");
        EXPECT_EQ(d.finish(), crypto::digest(c.algorithm, "abc"));
    }
}

TEST(CryptoTest, HexTextBothWays) {
    // The length is passed because the text starts with a NUL byte; built from the pointer alone,
    // the string would be empty.
    EXPECT_EQ(crypto::toHex(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
    EXPECT_EQ(crypto::toHex(std::string("\x0f\xa5", 2), true), "0FA5");
    EXPECT_EQ(crypto::fromHex("000fA5Ff"), std::string("\x00\x0f\xa5\xff", 4));
    // No digits are valid input for no bytes. The result is an optional holding an empty string,
    // unlike the empty optional of the two failures below.
    EXPECT_EQ(crypto::fromHex(""), std::string());
    // Three digits do not make whole bytes, so an odd length is refused rather than filled up with
    // a zero.
    EXPECT_FALSE(crypto::fromHex("abc").has_value());
    EXPECT_FALSE(crypto::fromHex("0g").has_value());
}

TEST(CryptoTest, Aes256EcbAgreesWithTheOpensslCommandAndRoundTrips) {
    testsupport::TempDir dir;
    const std::string cases[] = {"", "a", "exactly sixteen!", "中文 and 0123456789 over two blocks.",
                                 std::string(1000, '\0')};
    for (const std::string& plain : cases) {
        SCOPED_TRACE(std::to_string(plain.size()) + " bytes");
        auto enc = crypto::aes256EcbEncrypt(kKey, plain);
        ASSERT_TRUE(enc.has_value());
        // A whole padding block is added when the text already ends on a block boundary: 0 and 1
        // bytes give 16, 16 bytes give 32, and 1000 bytes give 1008.
        EXPECT_EQ(enc->size(), (plain.size() / 16 + 1) * 16) << "PKCS#7 always pads";
        EXPECT_EQ(*enc, opensslAes256Ecb(dir, plain));
        EXPECT_EQ(crypto::aes256EcbDecrypt(kKey, *enc), plain);
    }
}

TEST(CryptoTest, Aes256EcbRefusesBadKeysLengthsAndPadding) {
    auto enc = crypto::aes256EcbEncrypt(kKey, "sixteen byte txt");
    ASSERT_TRUE(enc.has_value());
    // Sixteen bytes of text fill the first block, so the second is padding alone. The check also
    // keeps index 31 below within the string.
    ASSERT_EQ(enc->size(), 32u);
    std::string badPadding = *enc;
    badPadding[31] ^= 0x01;  // the padding block no longer deciphers to valid padding
    std::string wrongKey = kKey;
    wrongKey[0] ^= 0x01;
    struct Case {
        const char* name;
        std::string key;
        std::string ciphertext;
    };
    // The short key has 16 bytes, a proper AES-128 length, and must still be refused rather than
    // select a smaller cipher. Empty input fails because even an empty text encrypts to one block.
    const Case cases[] = {
        {"short key", kKey.substr(0, 16), *enc},
        {"long key", kKey + "x", *enc},
        {"empty input", kKey, ""},
        {"partial block", kKey, enc->substr(0, 31)},
        {"bad padding", kKey, badPadding},
        {"wrong key", wrongKey, *enc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dec = crypto::aes256EcbDecrypt(c.key, c.ciphertext);
        // A wrong key can by chance yield valid padding; then it must not yield the text.
        if (dec) {
            EXPECT_NE(*dec, "sixteen byte txt");
        }
        // The case is recognised by its name, so the text here and in the table must change
        // together.
        if (std::string(c.name) != "wrong key") {
            EXPECT_FALSE(dec.has_value());
        }
    }
    EXPECT_FALSE(crypto::aes256EcbEncrypt(kKey.substr(0, 31), "x").has_value());
}

TEST(CryptoTest, GcmOpensWhatItSealedAndDetectsEveryTamper) {
    const std::string plain = "password 中文";
    const std::string aad = "QMBCRED1";
    auto sealed = crypto::aes256GcmSeal(kKey, plain, aad);
    ASSERT_TRUE(sealed.has_value());
    // The sealed form is nonce, cipher text and tag in one string. GCM adds no padding, so the
    // middle part is as long as the plaintext.
    EXPECT_EQ(sealed->size(), crypto::kGcmNonceSize + plain.size() + crypto::kGcmTagSize);
    EXPECT_EQ(sealed->find(plain), std::string::npos);
    EXPECT_EQ(crypto::aes256GcmOpen(kKey, *sealed, aad), plain);

    auto again = crypto::aes256GcmSeal(kKey, plain, aad);
    ASSERT_TRUE(again.has_value());
    // Two seals under one key with the same nonce would expose how the two plaintexts differ and
    // undermine the tag, so the nonce must not depend on the input alone.
    EXPECT_NE(again->substr(0, crypto::kGcmNonceSize), sealed->substr(0, crypto::kGcmNonceSize))
        << "each seal takes a fresh nonce";

    // Works on a copy, so each case differs from the good message in a single bit and the changes
    // do not add up.
    auto flipped = [&](std::size_t at) {
        std::string s = *sealed;
        s[at] ^= 0x01;
        return s;
    };
    std::string otherKey = kKey;
    otherKey[5] ^= 0x20;
    struct Case {
        const char* name;
        std::string key;
        std::string sealed;
        std::string aad;
    };
    // The byte flips reach each of the three parts in turn. The associated data is not stored in
    // the sealed string, yet the tag covers it, so opening with another value has to fail as well.
    const Case cases[] = {
        {"nonce byte", kKey, flipped(0), aad},
        {"ciphertext byte", kKey, flipped(crypto::kGcmNonceSize + 2), aad},
        {"tag byte", kKey, flipped(sealed->size() - 1), aad},
        {"truncated", kKey, sealed->substr(0, sealed->size() - 1), aad},
        {"too short for a tag", kKey, sealed->substr(0, crypto::kGcmNonceSize + 3), aad},
        {"other associated data", kKey, *sealed, "QMBCRED2"},
        {"other key", otherKey, *sealed, aad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(crypto::aes256GcmOpen(c.key, c.sealed, c.aad).has_value());
    }
}

TEST(CryptoTest, Pbkdf2HmacSha1MatchesRfc6070) {
    struct Case {
        std::string password;
        std::string salt;
        unsigned iterations;
        std::size_t length;
        const char* hex;
    };
    // HMAC-SHA1 yields 20 bytes per block, so 25 bytes need a second block cut to 5, and 16 bytes
    // cut the first one short. The last case carries NUL bytes, hence the explicit lengths 9 and
    // 5.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iterations) + " iterations, " + std::to_string(c.length) + " bytes");
        auto key = crypto::pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(crypto::toHex(*key), c.hex);
    }
    EXPECT_FALSE(crypto::pbkdf2HmacSha1("p", "s", 0, 20).has_value());
}

TEST(CryptoTest, RandomBytesHaveTheLengthAskedAndDiffer) {
    auto a = crypto::randomBytes(32);
    auto b = crypto::randomBytes(32);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32u);
    // Two honest draws of 32 bytes coincide with a chance of 1 in 2^256, so equality here means a
    // generator that repeats itself.
    EXPECT_NE(*a, *b);
    // Asking for nothing succeeds with an empty string; it is not reported as a failure.
    EXPECT_EQ(crypto::randomBytes(0), std::string());
}

TEST(CryptoTest, NamedCiphersIncludingLegacyOnesRoundTrip) {
    const std::string plain = "legacy cipher text, 中文";
    struct Case {
        const char* name;
        std::string key;
        std::string iv;
    };
    // ECB and RC4 use no initial vector, so theirs is empty, while CBC needs one block of 16
    // bytes. The plaintext is 26 bytes in UTF-8, a multiple of neither 8 nor 16, so the block
    // ciphers have to pad.
    const Case cases[] = {
        {"des-ecb", "8bytekey", ""},
        {"bf-ecb", "a blowfish key of any size", ""},
        {"cast5-ecb", "16 byte key 1234", ""},
        {"rc2-ecb", "16 byte key 1234", ""},
        {"rc4", "Secret", ""},
        {"aes-128-cbc", "16 byte key 1234", "initial vector!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto enc = crypto::cipher(c.name, crypto::CipherDirection::Encrypt, c.key, c.iv, plain);
        ASSERT_TRUE(enc.has_value());
        EXPECT_NE(*enc, plain);
        EXPECT_EQ(crypto::cipher(c.name, crypto::CipherDirection::Decrypt, c.key, c.iv, *enc), plain);
    }
}

TEST(CryptoTest, Rc4MatchesKnownVectorsAndBadRequestsFail) {
    struct Case {
        std::string key;
        std::string plain;
        const char* hex;
    };
    // RC4 is a stream cipher and adds no padding: the 9 bytes of "Plaintext" give exactly 18 hex
    // digits.
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto enc = crypto::cipher("rc4", crypto::CipherDirection::Encrypt, c.key, "", c.plain);
        ASSERT_TRUE(enc.has_value());
        EXPECT_EQ(crypto::toHex(*enc), c.hex);
    }
    using crypto::CipherDirection;
    EXPECT_FALSE(crypto::cipher("no-such-cipher", CipherDirection::Encrypt, "k", "", "x").has_value());
    // DES takes a key of 8 bytes; one of 5 must be refused, not stretched.
    EXPECT_FALSE(crypto::cipher("des-ecb", CipherDirection::Encrypt, "short", "", "x").has_value());
    EXPECT_FALSE(crypto::cipher("aes-128-cbc", CipherDirection::Encrypt, "16 byte key 1234", "", "x").has_value());
    // Key and nonce have the right lengths for GCM, so it is the mode itself that is refused: this
    // call has no place for a tag or associated data.
    EXPECT_FALSE(crypto::cipher("aes-256-gcm", CipherDirection::Encrypt, kKey, "123456789012", "x").has_value());
}
