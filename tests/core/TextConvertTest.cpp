/*
 * Converts text between GBK and UTF-8 through several forms that differ in how they report
 * trouble. The buffer forms append to the caller's buffer and return a bool, while the Ex and
 * lenient forms return the text itself and answer missing input with one blank. Fields of more
 * than eight bytes lose their trailing full-width blanks, except in the file form. The small GBK
 * constants at the top are combined into the inputs, so the byte counts decide which rule applies.
 */
#include "core/QMBTextConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kZhongGuo = "\xD6\xD0\xB9\xFA";  // 中国 in GBK
const std::string kBlank = "\xA1\xA1";              // full-width blank
// A trim that looked at single bytes would take this A1 for half of a blank and cut the character
// in two.
const std::string kA = "\xB0\xA1";                  // 啊: second byte is A1

// A buffer without a block gives "", so a failed conversion can be compared like any other result.
std::string convertedText(const QMBCHqDataBuffer& b) { return b.IsValid() ? std::string(b.data()) : std::string(); }

TEST(TextConvertTest, GbkToUtf8DropsTrailingBlanksOfLongFieldsWithoutTouchingTheCaller) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // The first case has 3 + 4 + 1 + 2 = 10 bytes and is trimmed; the second has 2 + 4 + 2 = 8 and
    // is not. In the last case the field ends in NUL bytes, not in a blank, so the blank in front
    // of them stays.
    const Case cases[] = {
        {"10 bytes ending in a blank", "abc" + kZhongGuo + "x" + kBlank, "abc中国x"},
        {"8 bytes keep their blank", "ab" + kZhongGuo + kBlank, "ab中国\u3000"},
        {"several blanks", "abcdefg" + kBlank + kBlank + kBlank, "abcdefg"},
        {"last character ends in A1 stays whole", "12345678" + kA, "12345678啊"},
        {"character ending in A1 before blanks", "1234567" + kA + kBlank, "1234567啊"},
        {"lone A1 lead byte cut off at the end", "12345678\xA1", "12345678"},
        {"16-byte name field with NUL padding", kZhongGuo + std::string(12, '\0'), "中国"},
        {"blank padding inside NUL padding is kept", "ab" + kBlank + std::string(8, '\0'), "ab\u3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string callerBytes = c.bytes;
        QMBCHqDataBuffer out;
        bool ok = ChangeGBKToUTF8(callerBytes.data(), static_cast<int>(callerBytes.size()), &out);
        EXPECT_EQ(ok, !c.expected.empty());
        EXPECT_EQ(convertedText(out), c.expected);
        EXPECT_EQ(callerBytes, c.bytes) << "the caller's bytes must stay as they were";
    }
}

TEST(TextConvertTest, BufferFormsAppendAndRefuseEmptyInput) {
    QMBCHqDataBuffer out("pre:");
    EXPECT_TRUE(ChangeGBKToUTF8(kZhongGuo.data(), 4, &out));
    EXPECT_EQ(convertedText(out), "pre:中国");
    // "A" is the same byte in both encodings, so the buffer still reads as one text after a
    // conversion in each direction.
    EXPECT_TRUE(ChangeUTF8ToGBK("A", 1, &out));
    EXPECT_EQ(convertedText(out), "pre:中国A");

    struct Case {
        const char* name;
        const char* bytes;
        int len;
        bool withBuffer;
    };
    // All three functions share these refusals, and a refused call leaves the text already in the
    // buffer as it was.
    const Case refused[] = {
        {"absent bytes", nullptr, 4, true},
        {"zero length", "abc", 0, true},
        {"first byte NUL", "\0bc", 3, true},
        {"absent buffer", "abc", 3, false},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer b("keep");
        QMBCHqDataBuffer* target = c.withBuffer ? &b : nullptr;
        EXPECT_FALSE(ChangeGBKToUTF8(c.bytes, c.len, target));
        EXPECT_FALSE(ChangeGBKToUTF8_File(c.bytes, c.len, target));
        EXPECT_FALSE(ChangeUTF8ToGBK(c.bytes, c.len, target));
        EXPECT_EQ(convertedText(b), "keep");
    }
}

TEST(TextConvertTest, FileFormKeepsTrailingBlanks) {
    // Ten bytes, long enough for ChangeGBKToUTF8 to drop the blank, so the test separates the two
    // forms.
    std::string bytes = "abcdefgh" + kBlank;
    QMBCHqDataBuffer out;
    EXPECT_TRUE(ChangeGBKToUTF8_File(bytes.data(), static_cast<int>(bytes.size()), &out));
    EXPECT_EQ(convertedText(out), "abcdefgh\u3000");
}

TEST(TextConvertTest, Utf8ToGbkEncodesAndRefusesWhatCannotBeEncoded) {
    QMBCHqDataBuffer out;
    EXPECT_TRUE(ChangeUTF8ToGBKEx(std::string("中国"), &out));
    EXPECT_EQ(convertedText(out), kZhongGuo);
    QMBCHqDataBuffer bad;
    // \xC3 opens a two-byte sequence, and "(" cannot continue it.
    EXPECT_FALSE(ChangeUTF8ToGBK("\xC3(", 2, &bad)) << "invalid UTF-8 appends nothing";
    EXPECT_FALSE(ChangeUTF8ToGBKEx(std::nullopt, &bad));
    EXPECT_FALSE(ChangeUTF8ToGBKEx(std::string(), &bad));
}

TEST(TextConvertTest, ExFormGivesABlankForNoBytesAndNoneForUndecodable) {
    EXPECT_EQ(ChangeGBKToUTF8Ex("abc", 0), " ");
    EXPECT_EQ(ChangeGBKToUTF8Ex(nullptr, 3), " ");
    EXPECT_EQ(ChangeGBKToUTF8Ex("\0a", 2), " ");
    EXPECT_EQ(ChangeGBKToUTF8Ex(kZhongGuo.data(), 4), "中国");
    // \x81 is a lead byte with nothing after it. Bytes that do not decode give no value, which
    // callers can tell from the blank given for missing input.
    EXPECT_FALSE(ChangeGBKToUTF8Ex("\x81", 1));
    std::string padded = "abcdefg" + kA + kBlank;
    EXPECT_EQ(ChangeGBKToUTF8Ex(padded.data(), static_cast<int>(padded.size())), "abcdefg啊");
}

TEST(TextConvertTest, LenientFormShowsWhatDoesNotDecodeAndKeepsTheRest) {
    const std::string r = "\uFFFD";
    struct Case {
        const char* name;
        const char* bytes;
        int len;
        std::string shown;
    };
    // The stray byte sits between two whole characters, so the lenient form has to resume at the
    // right byte to show the second one.
    const std::string badInside = kZhongGuo.substr(0, 2) + "\x80" + kZhongGuo.substr(2);
    const std::string padded = "abcdefg\x80" + kBlank + kBlank;
    const std::string loneLead = "\xD6\xD0\x81";
    // The table keeps only pointers into the strings above, so those must live as long as it does.
    const Case cases[] = {
        {"absent bytes", nullptr, 3, " "},
        {"zero length", "abc", 0, " "},
        {"first byte NUL", "\0a", 2, " "},
        {"good text", kZhongGuo.data(), 4, "中国"},
        {"one bad byte inside", badInside.data(), static_cast<int>(badInside.size()), "中" + r + "国"},
        {"a long field loses its trailing blanks", padded.data(), static_cast<int>(padded.size()), "abcdefg" + r},
        {"a lone lead byte at the end", loneLead.data(), 3, "中" + r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeGBKToUTF8Lenient(c.bytes, c.len), c.shown);
    }
    EXPECT_FALSE(ChangeGBKToUTF8Ex(badInside.data(), static_cast<int>(badInside.size())))
        << "the strict form still refuses";
}

TEST(TextConvertTest, AllocMultCharFallsBackToEightBitText) {
    // Valid UTF-8 is taken as it is. "caf\xE9" is not valid, so each byte is read as one character
    // and \xE9 becomes the two bytes \xC3\xA9.
    EXPECT_EQ(NSStringEx::AllocMultChar("中国"), "中国");
    EXPECT_EQ(NSStringEx::AllocMultChar("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(NSStringEx::AllocMultChar(nullptr), "");
}

}  // namespace
