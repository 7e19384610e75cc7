/*
 * Checks the conversions between GB 18030, UTF-8, UTF-16 and Latin-1 and the writer that fills
 * fixed-size GB 18030 fields. The strict GB 18030 conversions return an optional that is empty for
 * a text with a bad sequence, while the lenient decode puts U+FFFD in its place and goes on.
 * Several tests walk a table of cases; others step through whole code ranges, decoding each code
 * and, for the round trips, encoding it back to compare bytes. The codes swapped in the 2022
 * edition get tests of their own, alone and inside longer text.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(TextCodecTest, Gb18030RoundTripsChineseText) {
    const std::string gbk = "\xD6\xD0\xB9\xFA";  // 中国
    auto utf8 = platform::gb18030ToUtf8(gbk);
    // Fatal, since the next line dereferences the optional.
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, "中国");
    EXPECT_EQ(platform::utf8ToGb18030("中国"), gbk);
}

TEST(TextCodecTest, Gb18030DecodesTheCodesThe2022EditionSwapped) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    // Both sides of a swap are listed: 82359037 gives the private-use U+E81E while FE59 gives
    // U+9FB4, so neither code may take the other's character. Two of the vertical forms run
    // crosswise: 84318237 gives U+E78F and 84318238 gives U+E78E.
    const Case cases[] = {
        // Four-byte codes whose characters moved to two-byte codes: the
        // private-use points those two-byte codes had.
        {"first of the FE59 row", "\x82\x35\x90\x37", "\uE81E"},
        {"last of the FE59 row", "\x82\x35\x91\x34", "\uE864"},
        {"first vertical form", "\x84\x31\x82\x36", "\uE78D"},
        {"U+FE11 went to A6DB", "\x84\x31\x82\x37", "\uE78F"},
        {"U+FE12 went to A6DA", "\x84\x31\x82\x38", "\uE78E"},
        {"last vertical form", "\x84\x31\x83\x35", "\uE796"},
        // Two-byte codes keep the characters of the 2022 edition.
        {"FE59", "\xFE\x59", "\u9FB4"},
        {"A6D9", "\xA6\xD9", "\uFE10"},
        {"A6DA", "\xA6\xDA", "\uFE12"},
        {"FE51", "\xFE\x51", "\U00020087"},
        {"A8BC", "\xA8\xBC", "\u1E3F"},
        {"one swapped code inside a name", "\xD6\xD0\x82\x35\x90\x37\xB9\xFA", "中\uE81E国"},
        {"swapped codes side by side", "A\x84\x31\x83\x35\x82\x35\x91\x34", "A\uE796\uE864"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional is unequal to a string, so a refused text fails here without being
        // dereferenced.
        EXPECT_EQ(platform::gb18030ToUtf8(c.bytes), c.utf8);
    }
}

// The loops cover 39420 codes up to the bound: 37800 under the leads 81 to 83, 1260 under 8430 and
// 360 under 8431.
TEST(TextCodecTest, Gb18030DecodesEveryFourByteCodeOfTheBasicPlane) {
    // 81308130 to 8431A439, counted through their four digits.
    int refused = 0;
    std::string firstRefused;
    for (int b1 = 0x81; b1 <= 0x84; ++b1)
        for (int b2 = 0x30; b2 <= 0x39; ++b2)
            for (int b3 = 0x81; b3 <= 0xFE; ++b3)
                for (int b4 = 0x30; b4 <= 0x39; ++b4) {
                    const std::string code{static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3), static_cast<char>(b4)};
                    // Strings compare byte by byte as unsigned values and all codes have four
                    // bytes, so this is numeric order. It skips 8431A530 and what follows it.
                    if (code > "\x84\x31\xA4\x39") continue;
                    const std::optional<std::string> utf8 = platform::gb18030ToUtf8(code);
                    // Exactly one character is required, so a code that decodes to several or to
                    // none counts as refused too.
                    if (utf8 && platform::utf8Characters(*utf8).size() == 1) continue;
                    // The count is tested before it is raised, so the first failure is kept and
                    // the test reports once instead of for each code.
                    if (refused++ == 0) firstRefused = code;
                }
    EXPECT_EQ(refused, 0) << "first: " << testing::PrintToString(firstRefused);
}

TEST(TextCodecTest, LenientDecodeShowsEachBadSequenceAsOneReplacementAndKeepsTheRest) {
    const std::string r = "\uFFFD";
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
        bool decodes;  // whether the strict decode takes the bytes
    };
    // A broken sequence gives up only its lead byte: in 81 30 D6 D0 the 81 becomes one
    // replacement, 30 is read again as the digit 0 and D6D0 still gives 中. A complete four-byte
    // code that has no character, such as 84328130, is replaced as a whole. Some literals are
    // split in two because a hex escape would otherwise take the following letter as a further
    // digit.
    const Case cases[] = {
        {"a stray 80", "A\x80" "B", "A" + r + "B", false},
        {"a lone lead byte at the end", "\xD6\xD0\x81", "中" + r, false},
        {"FF before a character", "\xFF\xD6\xD0", r + "中", false},
        {"81 7F: the lead alone, 7F is kept", "\x81\x7F", r + "\x7F", false},
        {"a bad byte between two characters", "\xD6\xD0\x80\xB9\xFA", "中" + r + "国", false},
        {"a lead before a blank keeps the blank", "\xD6\xD0\x81 \xB9\xFA", "中" + r + " 国", false},
        {"a lead before FF: two replacements", "\x81\xFF\xD6\xD0", r + r + "中", false},
        {"a four-byte code beyond the plane: one replacement for all four", "\xD6\xD0\x84\x32\x81\x30\xB9\xFA",
         "中" + r + "国", false},
        {"a four-byte code beyond U+10FFFF", "\xE3\x32\x9A\x36" "A", r + "A", false},
        {"the last four-byte code", "\xFE\x39\xFE\x39", r, false},
        {"a broken four-byte code: the lead alone, the rest read again", "\x81\x30\xD6\xD0", r + "0中", false},
        {"a four-byte code cut at the end", "A\x81\x30\x81", "A" + r + "0" + r, false},
        {"a bad byte before a swapped code", "\x80\x82\x35\x90\x37", r + "\uE81E", false},
        {"a swapped code before a bad byte", "\x84\x31\x83\x35\xFF", "\uE796" + r, false},
        {"a zero byte is kept", std::string("a\0\x80", 3), std::string("a\0", 2) + r, false},
        {"good text unchanged", "\xD6\xD0\xB9\xFA", "中国", true},
        {"U+FFFD's own code is a character", "\x84\x31\xA4\x37", r, true},
        {"a four-byte code of the plane", "\x94\x39\xFC\x36", "\xF0\x9F\x98\x80", true},
        {"nothing", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::gb18030ToUtf8Lenient(c.bytes), c.shown);
        // The strict decode must refuse the rows that needed a repair and agree with the lenient
        // one on the others. The shown text alone cannot tell them apart, since U+FFFD may be the
        // real content, as in the row for its own code.
        const std::optional<std::string> strict = platform::gb18030ToUtf8(c.bytes);
        EXPECT_EQ(strict.has_value(), c.decodes);
        if (strict) {
            EXPECT_EQ(*strict, c.shown);
        }
    }
}

// The four-byte codes whose characters the 2022 edition moved to two-byte
// codes: 82359037-82359134 (the FE59 row) and 84318236-84318335 (the
// vertical forms of A6D9-A6DF, A6EC-A6ED, A6F3), linear in their last digit.
namespace {

// Counts in the last digit and carries into the third byte. In the first run n = 2 gives 9 and so
// 82359039, n = 3 gives 10 and so 82359130; in the second, n = 4 gives 10 and so 84318330. The
// casts are needed because a braced list does not narrow int to char.
std::vector<std::string> swappedFourByteCodes() {
    std::vector<std::string> codes;
    for (int n = 0; n < 8; ++n)  // 8235 9037 ... 8235 9134
        codes.push_back({'\x82', '\x35', static_cast<char>(0x90 + (7 + n) / 10), static_cast<char>(0x30 + (7 + n) % 10)});
    for (int n = 0; n < 10; ++n)  // 8431 8236 ... 8431 8335
        codes.push_back({'\x84', '\x31', static_cast<char>(0x82 + (6 + n) / 10), static_cast<char>(0x30 + (6 + n) % 10)});
    return codes;
}

}  // namespace

TEST(TextCodecTest, TheEighteenSwappedCodesEncodeBackToTheirBytes) {
    const std::vector<std::string> codes = swappedFourByteCodes();
    // The ends of the runs are checked first, index 7 being the last of the first eight, so that a
    // slip in the helper's counting is not taken for one in the codec.
    ASSERT_EQ(codes.front(), "\x82\x35\x90\x37");
    ASSERT_EQ(codes[7], "\x82\x35\x91\x34");
    ASSERT_EQ(codes.back(), "\x84\x31\x83\x35");
    std::string all;
    for (const std::string& code : codes) {
        SCOPED_TRACE(testing::PrintToString(code));
        const std::optional<std::string> utf8 = platform::gb18030ToUtf8(code);
        ASSERT_TRUE(utf8);
        ASSERT_EQ(platform::utf8Characters(*utf8).size(), 1u);
        EXPECT_EQ(platform::utf8ToGb18030(*utf8), code);
        all += "\xD6\xD0" + code;  // 中 before each
    }
    // The joined text alternates an ordinary two-byte code with a swapped four-byte one, 18 times
    // 6 bytes, so the swapped codes are also converted among neighbours.
    const std::optional<std::string> text = platform::gb18030ToUtf8(all);
    ASSERT_TRUE(text);
    EXPECT_EQ(platform::utf8ToGb18030(*text), all) << "inside a text too";
}

TEST(TextCodecTest, EveryTwoByteAndFourByteCodeOfTheBasicPlaneEncodesBackToItsBytes) {
    // Two-byte codes: lead 81-FE, trail 40-7E and 80-FE. Four-byte codes:
    // 81308130 to 8431A439, then a few beyond the basic plane.
    std::vector<std::string> codes;
    // 126 leads with 190 trails give 23940 codes; 7F is left out because it is no trail byte.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F) codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    for (int b1 = 0x81; b1 <= 0x84; ++b1)
        for (int b2 = 0x30; b2 <= 0x39; ++b2)
            for (int b3 = 0x81; b3 <= 0xFE; ++b3)
                for (int b4 = 0x30; b4 <= 0x39; ++b4) {
                    std::string code{static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                                     static_cast<char>(b4)};
                    if (code <= "\x84\x31\xA4\x39") codes.push_back(std::move(code));
                }
    for (const char* beyond : {"\x90\x30\x81\x30", "\x94\x39\xFC\x36", "\xE3\x32\x9A\x35"}) codes.emplace_back(beyond);
    std::string all;
    for (const std::string& code : codes) all += code;
    // All codes go through in one call each way; the search code by code below runs only after a
    // mismatch.
    const std::optional<std::string> text = platform::gb18030ToUtf8(all);
    ASSERT_TRUE(text);
    const std::optional<std::string> back = platform::utf8ToGb18030(*text);
    if (back == all) return;
    // Name the first code that does not come back.
    for (const std::string& code : codes) {
        const std::optional<std::string> utf8 = platform::gb18030ToUtf8(code);
        // A code that does not even decode leaves this empty, which is unequal to the code, so it
        // is reported as well.
        const std::optional<std::string> again = utf8 ? platform::utf8ToGb18030(*utf8) : std::nullopt;
        if (again != code) {
            ADD_FAILURE() << "first code that does not come back: " << testing::PrintToString(code);
            return;
        }
    }
    // Reached when each code passed on its own, so the difference must come from how neighbouring
    // codes are converted together.
    ADD_FAILURE() << "every code comes back alone, the whole text does not";
}

TEST(TextCodecTest, RejectsBytesThatDoNotDecode) {
    EXPECT_FALSE(platform::gb18030ToUtf8("\x81"));           // a lead byte cut off
    EXPECT_FALSE(platform::gb18030ToUtf8("\x82\x35\x90\x37\xFF")) << "after a swapped code";
    EXPECT_FALSE(platform::gb18030ToUtf8("\x80\x82\x35\x90\x37")) << "before a swapped code";
    EXPECT_FALSE(platform::utf8ToGb18030("\xC3"));           // cut UTF-8
    // Empty input is a success with an empty string, not a refusal, because an empty optional
    // would be unequal to std::string().
    EXPECT_EQ(platform::gb18030ToUtf8(""), std::string());
}

// Conversions one after another on a thread: a refused text leaves nothing
// behind for the next, ASCII comes through as it is either way.
TEST(TextCodecTest, EachTextConvertsAloneWhateverCameBefore) {
    struct Case {
        std::string gb18030;
        std::optional<std::string> utf8;
    };
    // The lone lead D6 is refused right before D6 D0 is converted, so a byte kept from the refused
    // text would spoil the 中 expected next. The row with a zero byte states its length because a
    // plain literal would end at the zero.
    const Case cases[] = {
        {"\xD6", std::nullopt},  {"\xD6\xD0", "中"},     {"\xFF\xD6\xD0", std::nullopt},
        {"\xB9\xFA", "国"},      {"600000|10.25", "600000|10.25"}, {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\x81\x30", std::nullopt}, {"A\xD6\xD0", "A中"},
    };
    // The second pass starts the table again after its last row, so the first row too is converted
    // with other texts before it.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) EXPECT_EQ(platform::gb18030ToUtf8(c.gb18030), c.utf8) << testing::PrintToString(c.gb18030);
    EXPECT_EQ(platform::utf8ToGb18030("\xC3"), std::nullopt);
    EXPECT_EQ(platform::utf8ToGb18030("中国"), "\xD6\xD0\xB9\xFA");
    EXPECT_EQ(platform::utf8ToGb18030("IF2401"), "IF2401");
}

TEST(TextCodecTest, Utf8ValidationCatchesMalformedSequences) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    // The bad rows are two overlong forms of the slash (C0 AF and E0 80 AF), the surrogate U+D800,
    // a sequence that would be U+110000, a lone continuation byte, and the first two of the three
    // bytes of 中.
    const Case cases[] = {
        {"plain", true},       {"中国", true},          {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},   {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false}, {"\x80", false},  {"\xE4\xB8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(platform::isValidUtf8(c.bytes), c.valid);
    }
}

TEST(TextCodecTest, Latin1FallbackNeverFails) {
    // A Latin-1 byte equals its code point, so E9 is U+00E9, which takes two bytes in UTF-8.
    EXPECT_EQ(platform::latin1ToUtf8("a\xE9"), "a\xC3\xA9");
}

TEST(TextCodecTest, CharactersAndUtf16UnitsOfUtf8Text) {
    using Chars = std::vector<std::string>;
    EXPECT_EQ(platform::utf8Characters("a中\xF0\x9F\x98\x80"), (Chars{"a", "中", "\xF0\x9F\x98\x80"}));
    EXPECT_EQ(platform::utf8Characters(""), Chars{});
    EXPECT_EQ(platform::utf8Characters("\x80x"), (Chars{"\x80", "x"})) << "a stray continuation byte stands alone first";
    EXPECT_EQ(platform::utf8ToUtf16("a中\xF0\x9F\x98\x80").size(), 4u) << "a character beyond 16 bits is two units";
    EXPECT_EQ(platform::utf16ToUtf8(platform::utf8ToUtf16("岚舟 12.5")), "岚舟 12.5");
    // Bad UTF-8 does not fail here: the byte turns into one U+FFFD.
    EXPECT_EQ(platform::utf8ToUtf16("\xFF"), std::u16string(1, u'\xFFFD'));
}

TEST(TextCodecTest, FieldWriterCutsBetweenCharactersOnly) {
    // 中 D6D0, 国 B9FA; U+1F600 is four bytes in GB 18030: 9439FC36.
    struct Case {
        const char* name;
        const char* text;
        std::size_t size;
        // The most text bytes that may be written: size - 1 keeps a closing zero, while room equal
        // to size lets the text fill the field.
        std::size_t room;
        std::optional<std::size_t> length;  // none: not text, field untouched
        std::string field;                  // the whole field afterwards
    };
    // The length returned is what the whole text needs, not what was written: A中国 needs 1 + 2 + 2
    // = 5 bytes, but with room for 4 only A中 goes in and the rest is zeroed. A length above room
    // therefore tells a caller that text was cut.
    const Case cases[] = {
        {"ASCII with room to spare", "AB", 4, 3, 2, std::string("AB\0\0", 4)},
        {"a double-byte character that does not fit whole is left out", "A中国", 5, 4, 5,
         std::string("A\xD6\xD0\0\0", 5)},
        {"exactly full before the closing zero", "中国", 5, 4, 4, std::string("\xD6\xD0\xB9\xFA\0", 5)},
        {"a field without a closing zero is filled to its end", "中国", 4, 4, 4, "\xD6\xD0\xB9\xFA"},
        {"a four-byte character is kept whole", "A\xF0\x9F\x98\x80", 6, 5, 5, std::string("A\x94\x39\xFC\x36\0", 6)},
        {"a four-byte character that does not fit whole is left out", "A\xF0\x9F\x98\x80", 5, 4, 5,
         std::string("A\0\0\0\0", 5)},
        {"empty text empties the field", "", 3, 2, 0, std::string(3, '\0')},
        {"bytes that are not UTF-8", "\xC3", 3, 2, std::nullopt, "xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with x so that bytes the writer did not zero would show, and so that a refused
        // text can be seen to leave the field alone.
        std::string field(c.size, 'x');
        EXPECT_EQ(platform::writeGb18030Field(field.data(), c.size, c.room, c.text), c.length);
        EXPECT_EQ(field, c.field);
    }
    char record[4];
    // This form takes the size from the array: 4 bytes, with room for 3. 中国 needs 4, so only 中 is
    // stored, and the zeros after it must come from the writer because record starts
    // uninitialised.
    EXPECT_EQ(platform::writeGb18030Field(record, "中国"), 4u) << "a record field keeps its last byte zero";
    EXPECT_EQ(std::string(record, 4), std::string("\xD6\xD0\0\0", 4));
}
