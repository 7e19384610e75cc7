/*
 * Checks incremental encryption and decryption against the one-shot cipher call, then the limits
 * on keys, IVs and key derivation. A stream is created for one cipher and direction, fed through
 * update and closed with finish, and a failure at any of these stages comes back as an empty
 * result. The one-shot call serves as the reference for the stream, while key derivation is
 * compared with published vectors.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace crypto = platform::crypto;
using crypto::CipherDirection;

namespace {

// Feeds the input in pieces of `piece` bytes and joins what comes out.
std::optional<std::string> streamed(crypto::CipherStream& stream, const std::string& input, std::size_t piece) {
    std::string out;
    // The piece size must not be zero, or the loop would not advance. Empty input skips the loop
    // and goes straight to finish.
    for (std::size_t at = 0; at < input.size(); at += piece) {
        // The view's substr clamps its length, so the last piece may be short: 1000 bytes in
        // pieces of 333 end with a single byte.
        auto part = stream.update(std::string_view(input).substr(at, piece));
        if (!part) return std::nullopt;
        out += *part;
    }
    // The cipher may hold back a partial or final block until now, so output without this part
    // would be incomplete.
    auto last = stream.finish();
    if (!last) return std::nullopt;
    return out + *last;
}

}  // namespace

TEST(CipherStreamTest, PiecesGiveTheSameBytesAsOneShot) {
    std::string plain;
    // Since 7 is odd, the low byte runs through all 256 values before repeating, zero bytes
    // included.
    for (int i = 0; i < 1000; ++i) plain.push_back(static_cast<char>(i * 7));
    const std::string key(32, 'k');
    struct Case {
        const char* name;
        std::string iv;
        std::size_t piece;
    };
    // The sizes fall below, on and across the 16-byte AES block. The plaintext is 62 such blocks
    // plus 8 bytes, so AES also has to pad.
    const Case cases[] = {
        {"aes-256-ecb", "", 1},
        {"aes-256-ecb", "", 16},
        {"aes-256-ecb", "", 333},
        {"aes-256-cbc", std::string(16, 'v'), 100},
        {"bf-ecb", "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(c.piece));
        const std::string cipherKey = std::string(c.name) == "bf-ecb" ? key.substr(0, 16) : key;
        auto enc = crypto::CipherStream::create(c.name, CipherDirection::Encrypt, cipherKey, c.iv);
        ASSERT_TRUE(enc);
        auto sealed = streamed(*enc, plain, c.piece);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_EQ(sealed, crypto::cipher(c.name, CipherDirection::Encrypt, cipherKey, c.iv, plain));
        auto dec = crypto::CipherStream::create(c.name, CipherDirection::Decrypt, cipherKey, c.iv);
        ASSERT_TRUE(dec);
        EXPECT_EQ(streamed(*dec, *sealed, c.piece), plain);
    }
}

TEST(CipherStreamTest, BadPaddingFailsAtFinishAndBadSetupIsRefused) {
    const std::string key(32, 'k');
    auto sealed = crypto::cipher("aes-256-ecb", CipherDirection::Encrypt, key, "", "some text");
    ASSERT_TRUE(sealed.has_value());
    auto dec = crypto::CipherStream::create("aes-256-ecb", CipherDirection::Decrypt, std::string(32, 'x'), "");
    ASSERT_TRUE(dec);
    // The wrong key does not fail here, because the padding can only be judged once the end of the
    // data is known.
    ASSERT_TRUE(dec->update(*sealed).has_value());
    EXPECT_FALSE(dec->finish().has_value());
    // A stream that has been finished takes no more input.
    EXPECT_FALSE(dec->update("more").has_value());

    EXPECT_FALSE(crypto::CipherStream::create("no-such-cipher", CipherDirection::Encrypt, key, ""));
    // CBC needs an IV of one block, so an empty one is refused, as is an AES-256 key one byte
    // short on the next line.
    EXPECT_FALSE(crypto::CipherStream::create("aes-256-cbc", CipherDirection::Encrypt, key, ""));
    EXPECT_FALSE(crypto::CipherStream::create("aes-256-ecb", CipherDirection::Encrypt, key.substr(0, 31), ""));
}

TEST(CipherStreamTest, LongVariableKeysAreTakenUpToTheLimit) {
    // RC4 keys only use their first 256 bytes; RC2 takes up to 128.
    std::string key512(crypto::kMaxCipherKeySize, '\0');
    // Overwrites three bytes in place, so the key keeps its full length and the rest stays zero.
    key512.replace(0, 3, "Key");
    auto rc4Long = crypto::cipher("rc4", CipherDirection::Encrypt, key512, "", "Plaintext");
    ASSERT_TRUE(rc4Long.has_value());
    EXPECT_EQ(rc4Long, crypto::cipher("rc4", CipherDirection::Encrypt, key512.substr(0, 256), "", "Plaintext"));
    // Trailing zeros count as key bytes. RC4 repeats a short key, so "Key" acts as "KeyKeyKey..."
    // and gives another keystream.
    EXPECT_NE(rc4Long, crypto::cipher("rc4", CipherDirection::Encrypt, "Key", "", "Plaintext"));

    const std::string key128(128, 'r');
    auto rc2 = crypto::cipher("rc2-ecb", CipherDirection::Encrypt, key128, "", "12345678");
    ASSERT_TRUE(rc2.has_value());
    EXPECT_EQ(crypto::cipher("rc2-ecb", CipherDirection::Decrypt, key128, "", *rc2), "12345678");

    // One byte over the limit is refused rather than cut off.
    EXPECT_FALSE(crypto::cipher("rc4", CipherDirection::Encrypt, key512 + "x", "", "Plaintext").has_value());
}

TEST(CipherStreamTest, Pbkdf2MatchesKnownVectorsForEachDigest) {
    struct Case {
        crypto::DigestAlgorithm prf;
        const char* password;
        const char* salt;
        unsigned iterations;
        // Counted in bytes, so the hex text is twice as long: 20 bytes give 40 digits. The 64-byte
        // case needs two SHA-256 blocks joined.
        std::size_t length;
        const char* hex;
    };
    const Case cases[] = {
        // RFC 6070 and RFC 7914.
        {crypto::DigestAlgorithm::SHA1, "password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {crypto::DigestAlgorithm::SHA256, "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        auto key = crypto::pbkdf2Hmac(c.prf, c.password, c.salt, c.iterations, c.length);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(crypto::toHex(*key), c.hex);
    }
    // Zero iterations and a zero output length are both errors, not an empty key.
    EXPECT_FALSE(crypto::pbkdf2Hmac(crypto::DigestAlgorithm::SHA256, "p", "s", 0, 32).has_value());
    EXPECT_FALSE(crypto::pbkdf2Hmac(crypto::DigestAlgorithm::SHA256, "p", "s", 1, 0).has_value());
}
