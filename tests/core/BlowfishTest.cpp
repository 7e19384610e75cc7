// The Blowfish cipher: the published test vectors (with the byte order of
// each 32-bit half reversed, as the portfolio data stores blocks), round
// trips, refused and empty lengths, the key schedule over loaded tables,
// and agreement with the system's cryptographic library where it still
// offers the cipher.
#include "core/CBlowfish.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Turns each pair of hex digits into one byte, so "4EF9" gives 4E F9. Testing i + 1 keeps the loop
// from running on empty text, and it drops an odd last digit instead of reading past it.
std::vector<std::uint8_t> hexBytes(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The published vectors use big-endian words; the cipher reads little-endian ones.
std::vector<std::uint8_t> swapHalves(std::vector<std::uint8_t> block) {
    // Reverses each group of four bytes in place, so 4E F9 97 45 becomes 45 97 F9 4E. Applying it
    // twice restores the input, which lets one function serve both directions. A tail shorter than
    // four bytes is left as it is.
    for (std::size_t at = 0; at + 4 <= block.size(); at += 4) std::reverse(block.begin() + static_cast<long>(at), block.begin() + static_cast<long>(at) + 4);
    return block;
}

// Key, plaintext and ciphertext as hex text, sixteen digits for eight bytes. They stay in the
// published byte order; the test does the swapping.
struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
};

}  // namespace

TEST(BlowfishTest, PublishedVectorsHoldWithTheHalvesByteOrderReversed) {
    for (const Vector& v : kVectors) {
        const std::vector<std::uint8_t> key = hexBytes(v.key);
        CBlowfish cipher;
        // The key goes in unswapped: only the data blocks differ in byte order, not the key bytes.
        cipher.InitializeBlowfish(key.data(), static_cast<std::uint16_t>(key.size()));
        // The block is swapped on the way in and again for each comparison, while the buffer
        // itself stays in the cipher's order. Decrypt can therefore work directly on what Encrypt
        // left there.
        std::vector<std::uint8_t> block = swapHalves(hexBytes(v.plain));
        ASSERT_EQ(cipher.Encrypt(block.data(), 8), 1);
        EXPECT_EQ(swapHalves(block), hexBytes(v.cipher)) << "key " << v.key;
        ASSERT_EQ(cipher.Decrypt(block.data(), 8), 1);
        EXPECT_EQ(swapHalves(block), hexBytes(v.plain)) << "key " << v.key;
    }
}

// Checks the byte order without swapHalves, so a mistake in that helper cannot hide one in the
// cipher. The word 0x4EF99745 from Blowfish_encipher must appear in the Encrypt output with its
// low byte first, as 45 97 F9 4E.
TEST(BlowfishTest, TheHalvesAreLittleEndianWords) {
    const std::vector<std::uint8_t> key = hexBytes("0000000000000000");
    CBlowfish cipher;
    cipher.InitializeBlowfish(key.data(), 8);
    std::uint32_t l = 0, r = 0;
    cipher.Blowfish_encipher(&l, &r);
    EXPECT_EQ(l, 0x4EF99745u);
    EXPECT_EQ(r, 0x6198DD78u);
    std::vector<std::uint8_t> block(8, 0);
    cipher.Encrypt(block.data(), 8);
    EXPECT_EQ(block, (std::vector<std::uint8_t>{0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61}));
}

TEST(BlowfishTest, EncipherThenDecipherGivesTheInputBack) {
    const std::string key = "12_qmbzh";
    CBlowfish cipher;
    cipher.InitializeBlowfish(reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<std::uint16_t>(key.size()));
    std::vector<std::uint8_t> data(64);
    // The values wrap at 256: index 6 gives 233 and index 7 gives 270, stored as 14. Since 37 is
    // odd, all 64 bytes differ, so the eight blocks differ too and a mix-up between blocks would
    // show.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::vector<std::uint8_t> original = data;
    ASSERT_EQ(cipher.Encrypt(data.data(), 64), 1);
    // Without this check, a cipher that left the data alone would pass the round trip.
    EXPECT_NE(data, original);
    ASSERT_EQ(cipher.Decrypt(data.data(), 64), 1);
    EXPECT_EQ(data, original);
}

// The return value is 1 for success and 0 for a refused length.
TEST(BlowfishTest, LengthsThatAreNotWholeBlocksAreRefusedAndZeroSucceeds) {
    CBlowfish cipher;
    const std::uint8_t key[] = {'k'};
    cipher.InitializeBlowfish(key, 1);
    struct Case {
        std::uint32_t length;
        int result;
        bool changed;
    };
    // Length 12 contains one whole block, yet nothing may change: the length must be refused
    // before the first block is processed. Length 0 succeeds and leaves the data alone.
    const Case cases[] = {{12, 0, false}, {7, 0, false}, {0, 1, false}, {16, 1, true}};
    for (const Case& c : cases) {
        // Sixteen bytes cover the longest length in the table, and the uniform fill makes any
        // changed byte visible.
        std::vector<std::uint8_t> data(16, 0x5A);
        EXPECT_EQ(cipher.Encrypt(data.data(), c.length), c.result) << "length " << c.length;
        EXPECT_EQ(data != std::vector<std::uint8_t>(16, 0x5A), c.changed) << "length " << c.length;
        std::vector<std::uint8_t> again(16, 0x5A);
        EXPECT_EQ(cipher.Decrypt(again.data(), c.length), c.result) << "length " << c.length;
    }
}

TEST(BlowfishTest, TwoObjectsWithOneKeyAgreeAndAReloadStartsAfresh) {
    const std::uint8_t key[] = {'3', '_', 'q', 'm', 'b', 'z', 'h'};
    CBlowfish a, b;
    // The key is a byte array without a terminator, so sizeof gives exactly its seven bytes.
    a.InitializeBlowfish(key, sizeof key);
    b.CBlowfishInit(key, sizeof key);
    std::vector<std::uint8_t> x(8, 1), y(8, 1);
    a.Encrypt(x.data(), 8);
    b.Encrypt(y.data(), 8);
    EXPECT_EQ(x, y);
    // A second schedule over the keyed tables differs; a reload does not.
    a.InitializeBlowfish(key, sizeof key);
    // CBlowfishInit is the call for giving a used object a key again, since it reloads the tables
    // first. InitializeBlowfish mixes the key into whatever the tables hold, so it gives the
    // standard result only on a fresh object.
    b.CBlowfishInit(key, sizeof key);
    // The same plaintext as in the first round, so a difference can come only from the key
    // schedule.
    std::vector<std::uint8_t> p(8, 1), q(8, 1);
    a.Encrypt(p.data(), 8);
    b.Encrypt(q.data(), 8);
    EXPECT_NE(p, q);
    EXPECT_EQ(q, y);
}

// The legacy provider of OpenSSL 3 still carries Blowfish on this system;
// where it does, both agree for keys of every portfolio length.
TEST(BlowfishTest, AgreesWithTheCryptoLibraryWhereItOffersTheCipher) {
    // A library context of its own: loading providers into the process's
    // default one would stop the default provider loading by itself for the
    // tests that run after this one.
    OSSL_LIB_CTX* library = OSSL_LIB_CTX_new();
    ASSERT_NE(library, nullptr);
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(library, "legacy");
    // Once a provider is loaded explicitly, OpenSSL no longer loads the default one by itself in
    // that context, so it is requested by name.
    OSSL_PROVIDER* base = OSSL_PROVIDER_load(library, "default");
    EVP_CIPHER* bf = legacy ? EVP_CIPHER_fetch(library, "BF-ECB", nullptr) : nullptr;
    // Missing support is a property of the system and not a failure. GTEST_SKIP leaves the
    // function, so everything loaded is released before it.
    if (!bf) {
        if (base) OSSL_PROVIDER_unload(base);
        if (legacy) OSSL_PROVIDER_unload(legacy);
        OSSL_LIB_CTX_free(library);
        GTEST_SKIP() << "no Blowfish in the crypto library here";
    }
    for (int keyLength = 7; keyLength <= 11; ++keyLength) {
        std::vector<std::uint8_t> key(static_cast<std::size_t>(keyLength));
        // Gives distinct key bytes: the largest index, 10, adds 70, which stays below 75, so the
        // remainder never wraps here.
        for (int i = 0; i < keyLength; ++i) key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('0' + i * 7 % 75);
        std::vector<std::uint8_t> plain(32);
        for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 13 + keyLength);

        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        // The order matters: the cipher is chosen first, then the key length, and the key last.
        // Blowfish in OpenSSL defaults to 16 key bytes, so passing the key earlier would read
        // beyond these shorter ones.
        ASSERT_EQ(EVP_EncryptInit_ex2(ctx, bf, nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(EVP_CIPHER_CTX_set_key_length(ctx, keyLength), 1);
        ASSERT_EQ(EVP_EncryptInit_ex2(ctx, nullptr, key.data(), nullptr, nullptr), 1);
        // The 32 bytes are four whole blocks, so with padding off EVP_EncryptUpdate delivers the
        // complete output and no final call is needed.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        std::vector<std::uint8_t> theirs(plain.size());
        int written = 0;
        ASSERT_EQ(EVP_EncryptUpdate(ctx, theirs.data(), &written, plain.data(), static_cast<int>(plain.size())), 1);
        EVP_CIPHER_CTX_free(ctx);

        CBlowfish cipher;
        cipher.InitializeBlowfish(key.data(), static_cast<std::uint16_t>(keyLength));
        // The library uses the published byte order, so only our side is swapped, before and after
        // encryption.
        std::vector<std::uint8_t> ours = swapHalves(plain);
        cipher.Encrypt(ours.data(), static_cast<std::uint32_t>(ours.size()));
        EXPECT_EQ(swapHalves(ours), theirs) << "key of " << keyLength << " bytes";
    }
    // The fetched cipher and the providers are released before the context they came from.
    EVP_CIPHER_free(bf);
    OSSL_PROVIDER_unload(base);
    OSSL_PROVIDER_unload(legacy);
    OSSL_LIB_CTX_free(library);
}
