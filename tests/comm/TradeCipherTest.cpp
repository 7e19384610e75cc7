/*
 * Checks a stream cipher that works in place on a buffer, against bytes worked out elsewhere and
 * for the properties its callers rely on. Enciphering twice restores the text, no call leaves
 * state for the next, and RC4 works with the installed key, which a guard object puts back
 * afterwards.
 */
#include "CommTestSupport.h"
#include "comm/TradeCipher.h"

#include <gtest/gtest.h>

using commtest::bytes;

namespace {

// Takes the text by value, so the in-place cipher changes a copy and the caller can compare both.
std::string ciphered(const std::string& key, std::string text) {
    TradeCipher(key, text.data(), text.size());
    return text;
}

// Restores the installed key when the test ends.
class InstalledKey {
public:
    explicit InstalledKey(const std::string& key) : m_old(TradeCipherKey()) { SetTradeCipherKey(key); }
    ~InstalledKey() { SetTradeCipherKey(m_old); }

private:
    std::string m_old;
};

}  // namespace

// Worked out apart from this code, from the cipher's definition: state 1..256, key byte i
// mod 8 taken as a signed byte.
TEST(TradeCipherTest, KnownVectors) {
    struct Case {
        const char* name;
        std::string key;
        std::string plain;
        std::string cipher;
    };
    // The zero row gives the key stream itself, which ties the rows of that key together: its
    // first byte B2 xor 'A' (41) is F3, the first byte of the first row.
    const Case cases[] = {
        {"request text", "12345678", "Action=1", bytes("F3 06 2C A1 2B 1A FD C4")},
        {"other key", "87654321", "Action=1", bytes("DF 6A 24 9B BB 0C 36 77")},
        {"zero bytes show the key stream", "12345678", std::string(16, '\0'),
         bytes("B2 65 58 C8 44 74 C0 F5 CF 5B 55 3D 5B F1 EA CD")},
        {"key bytes above 127 count as negative", bytes("80 FF 01 7F") + "3456", "Action=1",
         bytes("73 5E 68 7F 69 68 18 DC")},
        {"compressed reply head", "12345678", bytes("5A 4C 49 42 21 05 00 00 00"),
         bytes("E8 29 11 8A 65 71 C0 F5 CF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ciphered(c.key, c.plain), c.cipher);
    }
}

TEST(TradeCipherTest, EncipheringTwiceRestoresTheText) {
    const std::string texts[] = {"", "A", "Action=100\r\nIphoneKey=5\r\n", std::string(3000, '\x7F')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        const std::string once = ciphered("24681357", text);
        // An empty text has nothing to change, so it equals its cipher.
        if (!text.empty()) {
            EXPECT_NE(once, text);
        }
        EXPECT_EQ(ciphered("24681357", once), text);
    }
}

TEST(TradeCipherTest, EachCallStartsAfreshFromTheKey) {
    std::string first = "same";
    std::string second = "same";
    TradeCipher("12345678", first.data(), first.size());
    TradeCipher("12345678", second.data(), second.size());
    EXPECT_EQ(first, second);
}

TEST(TradeCipherTest, RequestsUseTheInstalledKey) {
    InstalledKey key("12345678");
    // A refused key must leave the installed one in place.
    EXPECT_FALSE(SetTradeCipherKey("1234567")) << "seven characters";
    EXPECT_EQ(TradeCipherKey(), "12345678");
    std::string text = "Action=1";
    RC4(text.data(), static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(text, bytes("F3 06 2C A1 2B 1A FD C4"));
}
