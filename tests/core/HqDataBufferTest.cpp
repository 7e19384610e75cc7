/*
 * Exercises a byte buffer that owns one block, states its length and keeps a separate record
 * count. Two zero bytes follow the stated length, so text in a full block is still terminated.
 * Text operations stop at the first zero byte while size() gives the block length, and many cases
 * exist to tell these two apart. exact() makes a block that fits its text, GetBuffer() then adds
 * spare room, and blockOf() and textOf() read the block and the text. Tables that change a buffer
 * make a new one for each case, so no state passes between cases.
 */
#include "core/QMBCHqDataBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The whole block: size() bytes and the two bytes beyond.
std::string blockOf(const QMBCHqDataBuffer& b) {
    // A missing block and a length of zero both read as an empty string, so the helper never
    // touches a null pointer. Tests that must tell the two apart look at data() or IsValid() as
    // well.
    if (!b.data() || b.size() <= 0) return {};
    // The explicit length keeps zero bytes in the result; building from the pointer alone would
    // stop at the first one.
    return std::string(b.data(), static_cast<std::size_t>(b.size()) + 2);
}

// Reads up to the first zero byte. The spare zero bytes end the read even when the text fills the
// whole block.
std::string textOf(const QMBCHqDataBuffer& b) {
    if (!b.data() || b.size() <= 0) return {};
    return std::string(b.data());
}

// A text buffer sized exactly, the way CopyStr makes one.
QMBCHqDataBuffer exact(const std::string& s) {
    QMBCHqDataBuffer b;
    // CopyData keeps zero bytes inside s. An empty s leaves the buffer without a block.
    b.CopyData(s.data(), static_cast<std::int32_t>(s.size()));
    return b;
}

}  // namespace

// ---- allocation -----------------------------------------------------------

TEST(HqDataBufferTest, AllocOfTheHeldLengthKeepsTheBytesAndReturnsTwo) {
    QMBCHqDataBuffer b = exact("abcd");
    // The old address is kept to show that the same block is still in use, not an equal copy of
    // it.
    char* before = b.data();
    EXPECT_EQ(b.Alloc(4), 2);
    EXPECT_EQ(b.data(), before);
    EXPECT_EQ(textOf(b), "abcd");
}

TEST(HqDataBufferTest, AllocOfAnotherLengthGivesZeroBytesAndTwoSpare) {
    QMBCHqDataBuffer b = exact("abcd");
    EXPECT_EQ(b.Alloc(6), 1);
    EXPECT_EQ(b.size(), 6);
    // Six bytes and the two spare ones, all zero: the old text does not carry over to a block of
    // another length.
    EXPECT_EQ(blockOf(b), std::string(8, '\0'));
    // Valid means that a block is held and empty means that it has no text, so a zeroed block is
    // both at once.
    EXPECT_TRUE(b.IsValid());
    EXPECT_TRUE(b.IsEmpty());
}

TEST(HqDataBufferTest, AllocOfZeroOrLessEmptiesTheBufferAndReturnsZero) {
    for (std::int32_t len : {0, -1}) {
        SCOPED_TRACE(len);
        QMBCHqDataBuffer b = exact("abc");
        // Gives the count a value other than zero, so that the reset below can be seen.
        b.setM_nCount(3);
        EXPECT_EQ(b.Alloc(len), 0);
        EXPECT_EQ(b.data(), nullptr);
        EXPECT_EQ(b.size(), 0);
        EXPECT_EQ(b.count(), 0);
        EXPECT_FALSE(b.IsValid());
    }
}

TEST(HqDataBufferTest, AllocStructCountsRecordsOnlyWhenTheSizeDividesTheLength) {
    struct Case {
        std::int32_t len, size, count;
    };
    // 24 / 8 gives 3 records. 25 leaves a remainder and -1 is no usable size, so both give a count
    // of 0, yet the block is allocated and the call still returns 1.
    const Case cases[] = {{24, 8, 3}, {25, 8, 0}, {24, -1, 0}, {12, 12, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.len) + "/" + std::to_string(c.size));
        QMBCHqDataBuffer b;
        EXPECT_EQ(b.AllocStruct(c.len, c.size), 1);
        EXPECT_EQ(b.size(), c.len);
        EXPECT_EQ(b.count(), c.count);
    }
}

TEST(HqDataBufferTest, AllocKPeReturnsTheBlockAndIncludeSizeAllocatesNothing) {
    QMBCHqDataBuffer b;
    char* p = b.Alloc_KPe(16, 8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, b.data());
    EXPECT_EQ(b.count(), 2);
    // A length of zero allocates nothing, so callers have to be ready for a null pointer.
    EXPECT_EQ(b.Alloc_KPe(0, 8), nullptr);

    QMBCHqDataBuffer c;
    EXPECT_EQ(c.Alloc_IncludeSize_KPe(16, 8), nullptr);
    EXPECT_EQ(c.data(), nullptr);
}

TEST(HqDataBufferTest, StructCountAndCountFollowTheBlockLength) {
    struct Case {
        std::int32_t size;
        int setResult;
        std::int32_t countAfterSet;
        std::int32_t getCount;
    };
    // A 24-byte block with a count of 7 set beforehand.
    const Case cases[] = {
        {8, 1, 3, 3}, {6, 1, 4, 4}, {5, 0, 7, 0}, {0, 0, 7, 0}, {-8, 0, 7, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QMBCHqDataBuffer b;
        ASSERT_EQ(b.Alloc(24), 1);
        b.setM_nCount(7);
        // Asked before SetStructCount, so a GetCount that changed the stored count would show in
        // the cases where the 7 must survive.
        EXPECT_EQ(b.GetCount(c.size), c.getCount);
        EXPECT_EQ(b.SetStructCount(c.size), c.setResult);
        EXPECT_EQ(b.count(), c.countAfterSet);
    }
}

TEST(HqDataBufferTest, SetCountIgnoresValuesBelowOne) {
    QMBCHqDataBuffer b;
    // Values below one do not clear the count. Going back to zero takes Free, an Alloc of nothing
    // or a replacing copy.
    b.SetCount(5);
    b.SetCount(0);
    b.SetCount(-2);
    EXPECT_EQ(b.count(), 5);
}

TEST(HqDataBufferTest, GetBufferGrowsByDoublingThenBy1024AndKeepsTheBytes) {
    struct Case {
        std::string content;
        std::int32_t need;
        std::int32_t capacity;
    };
    const Case cases[] = {
        {"abcd", 5, 8},                        // doubled
        {"abc", 10, 10},                       // doubling too small: the need
        {"abcd", 3, 4},                        // enough room already
        {std::string(1024, 'x'), 1025, 2048},  // 1024 still doubles
        {std::string(2000, 'y'), 2001, 3024},  // above 1024: +1024
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.content.size()) + " need " + std::to_string(c.need));
        QMBCHqDataBuffer b = exact(c.content);
        char* p = b.GetBuffer(c.need);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, b.data());
        EXPECT_EQ(b.size(), c.capacity);
        // The content must survive the growth and the rest must be zero. For "abc" with a need of
        // 10 that is 3 bytes of text and 10 + 2 - 3 = 9 zero bytes.
        const std::string expected =
            c.content + std::string(static_cast<std::size_t>(c.capacity) + 2 - c.content.size(), '\0');
        EXPECT_EQ(blockOf(b), expected);
    }
}

// With no length to double, the block gets exactly the size asked for. Asking for zero bytes on an
// empty buffer gives no block at all.
TEST(HqDataBufferTest, GetBufferOnAnEmptyBufferMakesTheNeededRoom) {
    QMBCHqDataBuffer b;
    ASSERT_NE(b.GetBuffer(7), nullptr);
    EXPECT_EQ(b.size(), 7);
    EXPECT_EQ(blockOf(b), std::string(9, '\0'));
    QMBCHqDataBuffer none;
    EXPECT_EQ(none.GetBuffer(0), nullptr);
}

TEST(HqDataBufferTest, FreeDropsTheBlockAndZeroesTheFields) {
    QMBCHqDataBuffer b = exact("abc");
    b.setM_nCount(3);
    b.Free();
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0);
    EXPECT_EQ(b.count(), 0);
}

TEST(HqDataBufferTest, ShrinkStatesAShorterLengthOverTheSameBlock) {
    struct Case {
        const char* name;
        std::int32_t to;
        std::int32_t size;      // afterwards
        const char* text;       // afterwards
    };
    // Only lengths from 0 up to the present one take effect; a longer or negative one is ignored.
    const Case cases[] = {
        {"shorter", 2, 2, "ab"},
        {"to nothing", 0, 0, ""},
        {"the same length", 4, 4, "abcd"},
        {"longer", 9, 4, "abcd"},
        {"below nothing", -1, 4, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer b = exact("abcd");
        // Shrink must not move the block, so this pointer stays usable for the checks below, even
        // at length 0, where blockOf and textOf would return nothing.
        char* block = b.data();
        b.Shrink(c.to);
        EXPECT_EQ(b.data(), block);
        EXPECT_EQ(b.size(), c.size);
        EXPECT_EQ(std::string(block), c.text) << "the bytes beyond the length are zero";
        // The two bytes after the original four are still there and still zero, whatever shorter
        // length is now stated.
        EXPECT_EQ(std::string(block + 4, 2), std::string(2, '\0'));
        b.Free();  // a shrunk block goes like any other
        EXPECT_EQ(b.data(), nullptr);
    }
    QMBCHqDataBuffer none;
    none.Shrink(0);
    EXPECT_EQ(none.data(), nullptr);
}

// ---- state ----------------------------------------------------------------

TEST(HqDataBufferTest, GetAtAndLengthsAreZeroOutsideTheBlock) {
    QMBCHqDataBuffer b = exact("ab");
    ASSERT_NE(b.GetBuffer(6), nullptr);  // capacity 6, text "ab"
    EXPECT_EQ(b.GetLength(), 2);
    EXPECT_EQ(b.GetLengthMem(), 6);
    EXPECT_EQ(b.GetAt(0), 'a');
    EXPECT_EQ(b.GetAt(1), 'b');
    // Index 5 lies inside the block, in the part that growing filled with zeros. Indexes 6 and -1
    // lie outside it and give zero as well, so a zero alone does not prove that an index was in
    // range.
    EXPECT_EQ(b.GetAt(5), '\0');
    EXPECT_EQ(b.GetAt(6), '\0');
    EXPECT_EQ(b.GetAt(-1), '\0');

    QMBCHqDataBuffer none;
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(none.GetLengthMem(), 0);
    EXPECT_EQ(none.GetAt(0), '\0');
    EXPECT_TRUE(none.IsEmpty());
}

// ---- replacing ------------------------------------------------------------

TEST(HqDataBufferTest, CopyStrSizesTheBlockExactlyWithTwoZeroBytesAfterTheText) {
    QMBCHqDataBuffer b = exact("previous content");
    // A count left from earlier content must not describe the new text, so the copy has to reset
    // it.
    b.setM_nCount(9);
    b.CopyStr("abc");
    EXPECT_EQ(b.size(), 3);
    EXPECT_EQ(b.GetLength(), 3);
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(blockOf(b), std::string("abc\0\0", 5));

    QMBCHqDataBuffer c("xyz");
    EXPECT_EQ(blockOf(c), std::string("xyz\0\0", 5));
    c.CopyMem("pq");
    EXPECT_EQ(blockOf(c), std::string("pq\0\0", 4));
}

TEST(HqDataBufferTest, CopynStrStopsAtAZeroByteButKeepsTheLength) {
    QMBCHqDataBuffer b;
    // Four bytes are asked for, so the block is four long, but copying ends at the zero byte: the
    // "d" after it is not stored. CopyData, tested next, does store it.
    b.CopynStr("ab\0d", 4);
    EXPECT_EQ(b.size(), 4);
    EXPECT_EQ(b.GetLength(), 2);
    EXPECT_EQ(blockOf(b), std::string("ab\0\0\0\0", 6));

    b.CopynStr("abcdef", 3);
    EXPECT_EQ(blockOf(b), std::string("abc\0\0", 5));
}

TEST(HqDataBufferTest, CopyDataKeepsZeroBytes) {
    QMBCHqDataBuffer b;
    b.CopyData("ab\0d", 4);
    EXPECT_EQ(b.size(), 4);
    EXPECT_EQ(blockOf(b), std::string("ab\0d\0\0", 6));
}

// A replacing copy with nothing to copy still drops the old content. Even an empty string leaves
// no block, so data() is null afterwards and not a pointer to "".
TEST(HqDataBufferTest, CopyingNothingLeavesTheBufferEmpty) {
    struct Case {
        const char* name;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // carry its own operation.
        void (*apply)(QMBCHqDataBuffer&);
    };
    const Case cases[] = {
        {"CopyStr(none)", [](QMBCHqDataBuffer& b) { b.CopyStr(nullptr); }},
        {"CopyStr(\"\")", [](QMBCHqDataBuffer& b) { b.CopyStr(""); }},
        {"CopynStr(none, 3)", [](QMBCHqDataBuffer& b) { b.CopynStr(nullptr, 3); }},
        {"CopynStr(text, 0)", [](QMBCHqDataBuffer& b) { b.CopynStr("abc", 0); }},
        {"CopynStr(text, -1)", [](QMBCHqDataBuffer& b) { b.CopynStr("abc", -1); }},
        {"CopyData(none, 3)", [](QMBCHqDataBuffer& b) { b.CopyData(nullptr, 3); }},
        {"CopyData(bytes, 0)", [](QMBCHqDataBuffer& b) { b.CopyData("abc", 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer b = exact("old");
        c.apply(b);
        EXPECT_EQ(b.data(), nullptr);
        EXPECT_EQ(b.size(), 0);
        EXPECT_TRUE(b.IsEmpty());
    }
}

TEST(HqDataBufferTest, CopyTakesTheBytesAndTheCountOfAValidBuffer) {
    QMBCHqDataBuffer src;
    // The zero byte in the middle shows that Copy works on the block length and not on the text
    // length.
    src.CopyData("a\0bc", 4);
    src.setM_nCount(2);
    QMBCHqDataBuffer dst = exact("old text");
    EXPECT_EQ(dst.Copy(&src), 1);
    EXPECT_EQ(blockOf(dst), std::string("a\0bc\0\0", 6));
    EXPECT_EQ(dst.count(), 2);
    EXPECT_NE(dst.data(), src.data());
}

TEST(HqDataBufferTest, CopyOfAMissingOrInvalidBufferReturnsZeroAndEmpties) {
    QMBCHqDataBuffer invalid;
    for (const QMBCHqDataBuffer* other : {static_cast<const QMBCHqDataBuffer*>(nullptr),
                                          static_cast<const QMBCHqDataBuffer*>(&invalid)}) {
        SCOPED_TRACE(other ? "invalid" : "missing");
        QMBCHqDataBuffer dst = exact("old");
        // The target does not keep its old text when the copy fails, so the return value 0 also
        // means that the earlier content is gone.
        EXPECT_EQ(dst.Copy(other), 0);
        EXPECT_FALSE(dst.IsValid());
    }
}

TEST(HqDataBufferTest, CopyFromInsideItsOwnBlockReadsTheOldBytes) {
    QMBCHqDataBuffer b = exact("abcdef");
    // The source points into the block being replaced, so its bytes must be taken before that
    // block is released. Copying from offset 2 of "abcdef" leaves "cdef".
    b.CopyStr(b.data() + 2);
    EXPECT_EQ(blockOf(b), std::string("cdef\0\0", 6));
    // The pointer is taken anew from the current block: offset 1 of "cdef" for two bytes gives
    // "de".
    b.CopynStr(b.data() + 1, 2);
    EXPECT_EQ(blockOf(b), std::string("de\0\0", 4));
    // Copying a buffer onto itself succeeds and must not empty it first.
    EXPECT_EQ(b.Copy(&b), 1);
    EXPECT_EQ(textOf(b), "de");
}

TEST(HqDataBufferTest, Copy2UTF8StoresOnlyTextThatDecodes) {
    struct Case {
        const char* name;
        const char* text;
        // No value means that the buffer must end up without a block, with the old text dropped as
        // well.
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        {"ascii", "600000", std::string("600000")},
        {"utf-8", "\xE4\xB8\xAD\xE5\x8D\x8E", std::string("\xE4\xB8\xAD\xE5\x8D\x8E")},  // 中华
        {"gbk", "\xD6\xD0\xBB\xAA", std::nullopt},  // 中华 in GBK
        {"missing", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer b = exact("old");
        b.Copy2UTF8(c.text);
        if (c.stored) {
            EXPECT_EQ(blockOf(b), *c.stored + std::string(2, '\0'));
        } else {
            EXPECT_FALSE(b.IsValid());
        }
    }
}

TEST(HqDataBufferTest, AddStr2UTF8ReplacesTheContentWithoutConverting) {
    // Despite the name, nothing is appended: "old" disappears. The two bytes are not valid UTF-8
    // and are stored as they are, where Copy2UTF8 would have refused them.
    QMBCHqDataBuffer b = exact("old");
    b.AddStr2UTF8("\xC6\xD6");
    EXPECT_EQ(blockOf(b), std::string("\xC6\xD6\0\0", 4));
}

// ---- appending ------------------------------------------------------------

TEST(HqDataBufferTest, AppendKeepsTwoZeroBytesAfterTheText) {
    struct Case {
        const char* name;
        const char* start;  // none: an empty buffer
        void (*apply)(QMBCHqDataBuffer&);
        std::string expected;  // the whole block
    };
    // The start text fills its block, so the length afterwards equals the new text length. Null
    // text, a length of 0 and a zero character add nothing and leave the block as it was.
    const Case cases[] = {
        {"AddStr", "abc", [](QMBCHqDataBuffer& b) { b.AddStr("de"); }, std::string("abcde\0\0", 7)},
        {"AddStr to empty", nullptr, [](QMBCHqDataBuffer& b) { b.AddStr("de"); },
         std::string("de\0\0", 4)},
        {"AddStr n", "abc", [](QMBCHqDataBuffer& b) { b.AddStr("defg", 2); },
         std::string("abcde\0\0", 7)},
        {"AddStr none", "abc", [](QMBCHqDataBuffer& b) { b.AddStr(nullptr); },
         std::string("abc\0\0", 5)},
        {"AddStr n=0", "abc", [](QMBCHqDataBuffer& b) { b.AddStr("de", 0); },
         std::string("abc\0\0", 5)},
        {"AddChar", "abc", [](QMBCHqDataBuffer& b) { b.AddChar('z'); }, std::string("abcz\0\0", 6)},
        {"AddChar zero", "abc", [](QMBCHqDataBuffer& b) { b.AddChar('\0'); },
         std::string("abc\0\0", 5)},
        {"AddLong", "x", [](QMBCHqDataBuffer& b) { b.AddLong(-12); }, std::string("x-12\0\0", 6)},
        {"AddLong to empty", nullptr, [](QMBCHqDataBuffer& b) { b.AddLong(305); },
         std::string("305\0\0", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer b = c.start ? exact(c.start) : QMBCHqDataBuffer();
        c.apply(b);
        EXPECT_EQ(blockOf(b), c.expected);
        // The expected string includes the two spare bytes, which size() does not count.
        EXPECT_EQ(b.size(), static_cast<std::int32_t>(c.expected.size()) - 2);
    }
}

TEST(HqDataBufferTest, AppendAfterSpareRoomAddsToTheCapacity) {
    QMBCHqDataBuffer b = exact("ab");
    ASSERT_NE(b.GetBuffer(6), nullptr);  // capacity 6 holding "ab"
    // The new text goes directly after "ab", not after the spare room, but the block still grows
    // by the appended length: 6 + 2 = 8 for a text of 4.
    b.AddStr("cd");
    EXPECT_EQ(textOf(b), "abcd");
    EXPECT_EQ(b.size(), 8);
    EXPECT_EQ(b.data()[8], '\0');
    EXPECT_EQ(b.data()[9], '\0');
}

TEST(HqDataBufferTest, AddLongWithAFormatAcceptsOnlyOneIntegerConversion) {
    struct Case {
        const char* format;
        std::int32_t value;
        const char* appended;  // "" when nothing may be appended
    };
    // The format is examined before it is used, because a wrong conversion would make the
    // formatter read or write through an argument that is not there. "%s" and "%n" expect
    // pointers, "%*d" takes a second integer and "%lld" a wider one. "%%" is not counted as a
    // conversion, and a format without any conversion is refused too.
    const Case cases[] = {
        {"%03d", 7, "007"},
        {"%x", 255, "ff"},
        {"%X", 255, "FF"},
        {"%o", 8, "10"},
        {"%u", -1, "4294967295"},
        {"%ld", -5, "-5"},
        {"%+i", 5, "+5"},
        {"%-4d|", 5, "5   |"},
        {"[%%%d%%]", 5, "[%5%]"},
        {"price=%.2d;", 3, "price=03;"},
        {"%s", 1, ""},
        {"%d%d", 1, ""},
        {"%n", 1, ""},
        {"%*d", 1, ""},
        {"%lld", 1, ""},
        {"%hd", 1, ""},
        {"%f", 1, ""},
        {"%#x", 255, "0xff"},
        {"%#d", 1, ""},  // '#' is undefined for d
        {"no conversion", 1, ""},
        {"%", 1, ""},
        {"%128d", 1, ""},  // the piece must stay under 128 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QMBCHqDataBuffer b = exact("v:");
        b.AddLong(c.value, c.format);
        // A refused format leaves the earlier text untouched; no part of the format is appended.
        EXPECT_EQ(textOf(b), std::string("v:") + c.appended);
    }
    QMBCHqDataBuffer b = exact("v:");
    b.AddLong(1, nullptr);
    EXPECT_EQ(textOf(b), "v:");
    // The longest piece that still fits: 126 blanks and the digit.
    b.AddLong(1, "%127d");
    EXPECT_EQ(b.GetLength(), 2 + 127);
}

TEST(HqDataBufferTest, AddRefAppendsTheOtherTextButNotItself) {
    QMBCHqDataBuffer b = exact("abc");
    QMBCHqDataBuffer other = exact("de");
    // Gives the other buffer spare room, so that appending its block instead of its text would
    // show as extra zero bytes.
    ASSERT_NE(other.GetBuffer(5), nullptr);  // text length 2, capacity 5
    b.AddRef(&other);
    EXPECT_EQ(blockOf(b), std::string("abcde\0\0", 7));
    // Appending a buffer to itself is ignored and does not double the text. A null pointer is
    // ignored as well.
    b.AddRef(&b);
    b.AddRef(nullptr);
    EXPECT_EQ(blockOf(b), std::string("abcde\0\0", 7));
}

TEST(HqDataBufferTest, CatJoinsTwoTextsAndCatMemKeepsZeroBytes) {
    QMBCHqDataBuffer b;
    // A second length of 0 means the whole text. Four bytes are reserved for the first part
    // although only "ab" is taken, so the size is 4 + 2 = 6 while the text is "abcd".
    b.cat("ab\0x", 4, "cd", 0);  // the first text stops at its zero byte
    EXPECT_EQ(b.size(), 6);
    EXPECT_EQ(blockOf(b), std::string("abcd\0\0\0\0", 8));

    QMBCHqDataBuffer m;
    // catMem copies the first part with its zero byte and the "x" after it. The length -1 again
    // means the whole text.
    m.catMem("ab\0x", 4, "cd", -1);
    EXPECT_EQ(blockOf(m), std::string("ab\0xcd\0\0", 8));

    QMBCHqDataBuffer none = exact("keep");
    // With both parts missing the old content stays, unlike in the replacing copies, which would
    // drop it.
    none.cat(nullptr, 3, nullptr, 3);
    EXPECT_EQ(textOf(none), "keep");
}

// ---- taking parts ---------------------------------------------------------

TEST(HqDataBufferTest, LeftRightAndMidTakeTheBytesTheyName) {
    struct Case {
        const char* name;
        const char* (*take)(const QMBCHqDataBuffer&, QMBCHqDataBuffer*);
        std::string result;
    };
    // All on the three letters abc.
    const Case cases[] = {
        {"Left 3", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Left(3, t); }, ""},
        {"Left 2", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Left(2, t); }, "ab"},
        {"Left 0", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Left(0, t); }, ""},
        {"Right 3", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Right(3, t); },
         "abc"},
        {"Right 1", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Right(1, t); }, "c"},
        {"Right 4", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Right(4, t); }, ""},
        {"Right 0", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Right(0, t); }, ""},
        {"Mid 1,1", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Mid(1, t, 1); },
         "b"},
        {"Mid 1,0", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Mid(1, t, 0); },
         "bc"},
        {"Mid 0,5", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Mid(0, t, 5); },
         "abc"},
        {"Mid 3,0", [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.Mid(3, t, 0); }, ""},
        {"LeftMem 2",
         [](const QMBCHqDataBuffer& s, QMBCHqDataBuffer* t) { return s.LeftMem(2, t); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QMBCHqDataBuffer source = exact("abc");
        QMBCHqDataBuffer target;
        const char* r = c.take(source, &target);
        // Each of these calls returns a usable string even when nothing was taken, so callers need
        // no null check.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::string(r), c.result);
        // Only a result with text has to live in the target. That pointer is valid only as long as
        // the target keeps its block.
        if (!c.result.empty()) {
            EXPECT_EQ(r, target.data());
        }
        EXPECT_EQ(textOf(source), "abc");
    }
}

TEST(HqDataBufferTest, MidCutKeepsTheTakenLengthWithTheRestZeroed) {
    const QMBCHqDataBuffer source = exact("abcdef");
    QMBCHqDataBuffer target;
    EXPECT_STREQ(source.Mid(1, &target, 2), "bc");
    // The target is sized for everything from offset 1, which is 5 bytes, and is then cut to two.
    // The block is therefore 5 + 2 = 7 bytes long, with zeros after "bc".
    EXPECT_EQ(blockOf(target), std::string("bc\0\0\0\0\0", 7));
}

TEST(HqDataBufferTest, TakingPartsGivesAnEmptyTextWithoutATargetOrContent) {
    const QMBCHqDataBuffer source = exact("abc");
    EXPECT_STREQ(source.Left(1, nullptr), "");
    EXPECT_STREQ(source.Right(1, nullptr), "");
    EXPECT_STREQ(source.Mid(0, nullptr, 1), "");
    const QMBCHqDataBuffer none;
    // Holds text beforehand to show that taking from a buffer without content leaves the target
    // alone and does not empty it.
    QMBCHqDataBuffer target = exact("kept");
    EXPECT_STREQ(none.Left(1, &target), "");
    EXPECT_STREQ(none.Right(1, &target), "");
    EXPECT_STREQ(none.Mid(0, &target, 1), "");
    EXPECT_EQ(textOf(target), "kept");
}

TEST(HqDataBufferTest, CopyRightAndMoveDropsTheFrontAndKeepsTheAskedBytes) {
    struct Case {
        std::int32_t drop, keep;
        std::string result;
    };
    // keep -1 means everything that remains. Dropping the whole text or more, or keeping 0, leaves
    // an empty text. A negative drop changes nothing, even when a keep length is given.
    const Case cases[] = {
        {2, -1, "cdef"}, {2, 2, "cd"}, {0, 3, "abc"}, {5, -1, "f"},
        {6, -1, ""},     {9, 1, ""},   {1, 0, ""},    {-1, 2, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drop) + "," + std::to_string(c.keep));
        QMBCHqDataBuffer b = exact("abcdef");
        b.CopyRightAndMove(c.drop, c.keep);
        EXPECT_EQ(textOf(b), c.result);
        // The bytes move inside the block, whose length stays at 6; only the text gets shorter.
        EXPECT_EQ(b.size(), 6);
    }
}

// ---- searching and comparing ----------------------------------------------

TEST(HqDataBufferTest, FindAndSuffixTestsOnAText) {
    // "b" occurs twice, so the first match from Find (1) and the last one from ReverseFind (3)
    // differ.
    const QMBCHqDataBuffer b = exact("abcb");
    EXPECT_EQ(b.Find("b"), 1);
    EXPECT_EQ(b.Find("cb"), 2);
    EXPECT_EQ(b.Find("x"), -1);
    EXPECT_EQ(b.Find(nullptr), -1);
    EXPECT_EQ(b.ReverseFind('b'), 3);
    EXPECT_EQ(b.ReverseFind('a'), 0);
    EXPECT_EQ(b.ReverseFind('x'), -1);

    struct Case {
        const char* text;
        bool prefix, suffix;
    };
    // An empty text counts neither as a prefix nor as a suffix, unlike in many string libraries. A
    // text longer than the content cannot match either.
    const Case cases[] = {
        {"cb", false, true}, {"ab", true, false}, {"abcb", true, true}, {"b", false, true},
        {"", false, false},  {"abcbx", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(b.hasPrefix(c.text), c.prefix);
        EXPECT_EQ(b.hasSuffix(c.text), c.suffix);
    }
    EXPECT_FALSE(b.hasPrefix(nullptr));
    EXPECT_FALSE(b.hasSuffix(nullptr));
    EXPECT_TRUE(b.hasPrefixChar('a'));
    EXPECT_FALSE(b.hasPrefixChar('b'));
    EXPECT_TRUE(b.hasSuffixChar('b'));
    EXPECT_FALSE(b.hasSuffixChar('\0'));

    const QMBCHqDataBuffer none;
    EXPECT_EQ(none.Find("a"), -1);
    EXPECT_EQ(none.ReverseFind('a'), -1);
    EXPECT_FALSE(none.hasPrefixChar('a'));
    EXPECT_FALSE(none.hasSuffixChar('a'));
}

TEST(HqDataBufferTest, HasSuffixMeasuresFromTheBlockLengthNotTheText) {
    QMBCHqDataBuffer b = exact("abcb");
    // The block grows from 4 to 8 bytes, so its last two bytes are zero and no longer "cb".
    // hasSuffixChar goes by the end of the text and still finds the "b".
    ASSERT_NE(b.GetBuffer(8), nullptr);  // the text no longer ends the block
    EXPECT_FALSE(b.hasSuffix("cb"));
    EXPECT_TRUE(b.hasSuffixChar('b'));
}

TEST(HqDataBufferTest, CompareNeedsEqualLengthsAndCompareNoCaseIgnoresAsciiCase) {
    struct Case {
        const char* buffer;
        const char* text;
        int compare;       // sign
        int compareNoCase;  // sign
    };
    // Unequal lengths give -1 whichever side is longer: both "abc" against "abcd" and "abcd"
    // against "abc". The result tells equal from different, but cannot be used to sort texts of
    // different lengths.
    const Case cases[] = {
        {"abc", "abc", 0, 0},      {"abc", "abcd", -1, -1}, {"abcd", "abc", -1, -1},
        {"ABC", "abc", -1, 0},     {"abd", "abc", 1, 1},    {"abc", "abd", -1, -1},
        {"\xC6\xD6", "\xC6\xD6", 0, 0},
    };
    // Reduces a result to -1, 0 or 1, since only the sign of a byte comparison can be relied on.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buffer) + " vs " + c.text);
        const QMBCHqDataBuffer b = exact(c.buffer);
        EXPECT_EQ(sign(b.Compare(c.text)), c.compare);
        EXPECT_EQ(sign(b.CompareNoCase(c.text)), c.compareNoCase);
    }
    const QMBCHqDataBuffer b = exact("abc");
    EXPECT_EQ(b.Compare(nullptr), -1);
    // A buffer without a block is not equal to an empty string.
    EXPECT_EQ(QMBCHqDataBuffer().Compare(""), -1);
}

TEST(HqDataBufferTest, CompareMemComparesAllBytesOfEqualLengthBlocks) {
    QMBCHqDataBuffer b;
    b.CopyData("a\0b", 3);
    QMBCHqDataBuffer same;
    same.CopyData("a\0b", 3);
    QMBCHqDataBuffer differs;
    differs.CopyData("a\0c", 3);
    const QMBCHqDataBuffer longer = exact(std::string("a\0bc", 4));
    EXPECT_EQ(b.CompareMem(&same), 0);
    // The blocks agree up to the zero byte and differ after it, so a comparison that stopped there
    // would wrongly report them as equal.
    EXPECT_LT(b.CompareMem(&differs), 0);
    EXPECT_EQ(b.CompareMem(&longer), -1);
    EXPECT_EQ(b.CompareMem(static_cast<const QMBCHqDataBuffer*>(nullptr)), -1);
    EXPECT_EQ(b.CompareMem("a\0b", 3), 0);
    EXPECT_GT(b.CompareMem("a\0a", 3), 0);
    // The two bytes given match the start of the block, but the lengths 2 and 3 differ, and that
    // alone gives -1.
    EXPECT_EQ(b.CompareMem("a\0b", 2), -1);
    EXPECT_EQ(b.CompareMem(static_cast<const char*>(nullptr), 3), -1);
}

TEST(HqDataBufferTest, RmnSafeStringLenIsZeroForAMissingText) {
    EXPECT_EQ(QMBCHqDataBuffer::RmnSafeStringLen(nullptr), 0);
    EXPECT_EQ(QMBCHqDataBuffer::RmnSafeStringLen("abc"), 3);
}

// ---- editing in place -----------------------------------------------------

TEST(HqDataBufferTest, TrimsRemoveOnlyTheirOwnByte) {
    struct Case {
        const char* name;
        std::string start;
        void (*apply)(QMBCHqDataBuffer&);
        std::string result;
    };
    // The plain trims remove blanks (0x20) only and the Ex trims remove the byte 0x80 only;
    // neither touches the other's byte, nor tabs or line ends. Literals such as "\x80" "a" are
    // split because "a" would otherwise be read as another hex digit.
    const Case cases[] = {
        {"Trim", "  a b  ", [](QMBCHqDataBuffer& b) { b.Trim(); }, "a b"},
        {"Trim blanks only", "   ", [](QMBCHqDataBuffer& b) { b.Trim(); }, ""},
        {"TrimLeft", "  a ", [](QMBCHqDataBuffer& b) { b.TrimLeft(); }, "a "},
        {"TrimRight", "  a ", [](QMBCHqDataBuffer& b) { b.TrimRight(); }, "  a"},
        {"Trim keeps tabs", "\t a \n", [](QMBCHqDataBuffer& b) { b.Trim(); }, "\t a \n"},
        {"TrimEx", "\x80\x80" "a\x80", [](QMBCHqDataBuffer& b) { b.TrimEx(); }, "a"},
        {"TrimLeftEx", "\x80 a\x80", [](QMBCHqDataBuffer& b) { b.TrimLeftEx(); }, " a\x80"},
        {"TrimRightEx", "\x80" "a \x80\x80", [](QMBCHqDataBuffer& b) { b.TrimRightEx(); },
         "\x80" "a "},
        {"TrimEx keeps blanks", " a ", [](QMBCHqDataBuffer& b) { b.TrimEx(); }, " a "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCHqDataBuffer b = exact(c.start);
        c.apply(b);
        EXPECT_EQ(textOf(b), c.result);
        // Trimming changes the text, not the block, which keeps the length of the untrimmed start.
        EXPECT_EQ(b.size(), static_cast<std::int32_t>(c.start.size()));
    }
}

TEST(HqDataBufferTest, CaseChangesTouchOnlyAsciiLetters) {
    QMBCHqDataBuffer b = exact("aBz\xC6\xD6" "1");
    // The buffer itself is returned, so calls can be chained. The bytes C6 and D6 are outside
    // ASCII and stay as they are.
    EXPECT_EQ(&b.MakeUpper(), &b);
    EXPECT_EQ(textOf(b), "ABZ\xC6\xD6" "1");
    EXPECT_EQ(&b.MakeLower(), &b);
    EXPECT_EQ(textOf(b), "abz\xC6\xD6" "1");
    QMBCHqDataBuffer none;
    none.MakeUpper();
    EXPECT_FALSE(none.IsValid());
}

TEST(HqDataBufferTest, ReplaceCharacterCountsEveryOccurrenceInTheText) {
    QMBCHqDataBuffer b = exact("a,b,c");
    EXPECT_EQ(b.Replace(',', ';'), 2);
    EXPECT_EQ(textOf(b), "a;b;c");
    // Replacing a character with itself counts as 0, although the text holds two of them.
    EXPECT_EQ(b.Replace(';', ';'), 0);
    EXPECT_EQ(b.Replace('x', 'y'), 0);
    EXPECT_EQ(QMBCHqDataBuffer().Replace('a', 'b'), 0);
}

TEST(HqDataBufferTest, ReplacePatternDoesNotReplaceInsertedText) {
    struct Case {
        std::string text;
        const char* pattern;
        const char* replacement;
        std::int32_t count;
        std::string result;
        std::int32_t capacity;
    };
    // The search goes on after the inserted text: in "abab" each "ab" becomes "xab", and the "ab"
    // inside the replacement is not matched again, which would never end. A null replacement
    // deletes, and a null or empty pattern matches nothing. The block grows only when the result
    // does not fit: 6 bytes into 4 doubles it to 8. Shorter results keep the old length.
    const Case cases[] = {
        {"abab", "ab", "xab", 2, "xabxab", 8},  // grown by doubling
        {"a,b,c", ",", nullptr, 2, "abc", 5},
        {"a,b,c", ",", "", 2, "abc", 5},
        {"aaaa", "aa", "b", 2, "bb", 4},        // occurrences do not overlap
        {"aaa", "aa", "b", 1, "ba", 3},
        {"abc", "x", "y", 0, "abc", 3},
        {"abc", "", "y", 0, "abc", 3},
        {"abc", nullptr, "y", 0, "abc", 3},
        {"abcdef", "bcd", "X", 1, "aXef", 6},
        {"ab", "ab", "xyz", 1, "xyz", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + (c.pattern ? c.pattern : "(none)"));
        QMBCHqDataBuffer b = exact(c.text);
        EXPECT_EQ(b.Replace(c.pattern, c.replacement), c.count);
        EXPECT_EQ(textOf(b), c.result);
        EXPECT_EQ(b.GetLength(), static_cast<std::int32_t>(c.result.size()));
        EXPECT_EQ(b.size(), c.capacity);
        // The two spare zero bytes must follow the block after growing as well as after an edit in
        // place.
        EXPECT_EQ(b.data()[b.size()], '\0');
        EXPECT_EQ(b.data()[b.size() + 1], '\0');
    }
}

TEST(HqDataBufferTest, RemoveCharKeepsTheBlockLength) {
    QMBCHqDataBuffer b = exact("a,b,c");
    EXPECT_EQ(b.RemoveChar(','), 2);
    EXPECT_EQ(textOf(b), "abc");
    EXPECT_EQ(b.size(), 5);
    // The zero byte ends the text and is not part of it, so removing it finds nothing, even though
    // zero bytes now follow "abc" in the block.
    EXPECT_EQ(b.RemoveChar('\0'), 0);
    EXPECT_EQ(b.RemoveChar('x'), 0);
}

// ---- conversion -----------------------------------------------------------

TEST(HqDataBufferTest, GetNsStringGivesNoneForBytesThatAreNotUtf8) {
    EXPECT_EQ(exact("\xE6\xB5\xA6\xE5\x8F\x91").GetNsString(),
              std::optional<std::string>("\xE6\xB5\xA6\xE5\x8F\x91"));
    EXPECT_EQ(exact("\xC6\xD6\xB7\xA2").GetNsString(), std::nullopt);
    EXPECT_EQ(QMBCHqDataBuffer().GetNsString(), std::nullopt);
    // A zeroed block gives an empty string, whereas a buffer without a block gives no value.
    // Callers can therefore tell empty text from missing text.
    QMBCHqDataBuffer zeroed;
    ASSERT_EQ(zeroed.Alloc(4), 1);
    EXPECT_EQ(zeroed.GetNsString(), std::optional<std::string>(""));
}

TEST(HqDataBufferTest, FormatWebItemSplitsTheColourAndCutsTheText) {
    struct Case {
        const char* format;
        std::int32_t colour;
        const char* text;
        std::int32_t n;
        std::string result;
    };
    // The three low bytes of the colour are passed as integers from high to low, then the text:
    // 0x12AB34 gives 12, ab and 34. The format must hold exactly three integer conversions
    // followed by one text conversion; anything else gives an empty result. With "%.*s" the length
    // n serves as the precision, so "xyz" with 2 gives "xy". A null text prints as nothing.
    const Case cases[] = {
        {"<font color=#%02x%02x%02x>%s</font>", 0x12AB34, "hello world", 5,
         "<font color=#12ab34>hello</font>"},
        {"rgb(%d,%d,%d) %s", 0x7F010203, "abc", 3, "rgb(1,2,3) abc"},  // top byte ignored
        {"%d/%u/%i:%.*s", 0x00FF80, "xyz", 2, "0/255/128:xy"},
        {"%d %d %d %s", 0x010203, nullptr, 4, "1 2 3 "},
        {"%d %d %s", 0x010203, "abc", 3, ""},           // one value short
        {"%d %d %d %d", 0x010203, "abc", 3, ""},        // no text conversion
        {"%s %d %d %d", 0x010203, "abc", 3, ""},        // wrong order
        {"%d %d %d %s %n", 0x010203, "abc", 3, ""},
        {"%d %d %d %05s", 0x010203, "abc", 3, ""},   // '0' is undefined for s
        {"%d %d %d %-5s|", 0x010203, "abc", 3, "1 2 3 abc  |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QMBCHqDataBuffer b = exact("old");
        const char* r = b.FormatWebItem(c.format, c.colour, c.text, c.n);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::string(r), c.result);
        // A refused format does not keep "old": the buffer ends up without text, matching the
        // returned string.
        EXPECT_EQ(textOf(b), c.result);
        if (!c.result.empty()) {
            // The block is sized before formatting as format length + n + 64, so its length does
            // not follow the length of the result.
            EXPECT_EQ(b.size(), static_cast<std::int32_t>(std::strlen(c.format)) + c.n + 64);
        }
    }
}

TEST(HqDataBufferTest, FormatWebItemStaysInsideItsBlock) {
    QMBCHqDataBuffer b;
    // The width 200 asks for 200 + 1 + 1 + 3 = 205 characters, but the block holds 11 + 3 + 64 =
    // 78. The output must be cut to 78, with the closing zero in the spare bytes.
    const char* r = b.FormatWebItem("%200d%d%d%s", 0x010203, "abc", 3);
    const std::int32_t size = static_cast<std::int32_t>(std::strlen("%200d%d%d%s")) + 3 + 64;
    EXPECT_EQ(b.size(), size);
    EXPECT_EQ(static_cast<std::int32_t>(std::strlen(r)), size);
    EXPECT_EQ(b.data()[size], '\0');
}

// ---- lifetime -------------------------------------------------------------

TEST(HqDataBufferTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
    QMBCHqDataBuffer a("abc");
    a.setM_nCount(3);
    QMBCHqDataBuffer copy(a);
    EXPECT_NE(copy.data(), a.data());
    EXPECT_EQ(blockOf(copy), blockOf(a));
    EXPECT_EQ(copy.count(), 3);
    // Writes through the copy; with a shared block the change would appear in a as well.
    copy.data()[0] = 'z';
    EXPECT_EQ(textOf(a), "abc");

    QMBCHqDataBuffer assigned("old");
    assigned = a;
    EXPECT_EQ(textOf(assigned), "abc");

    QMBCHqDataBuffer moved(std::move(a));
    EXPECT_EQ(textOf(moved), "abc");
    // Reading a after the move is intended: the moved-from buffer is required to be empty, with no
    // pointer left that could release the block a second time.
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0);

    std::vector<QMBCHqDataBuffer> list;
    // Fifty insertions without a reserve make the vector move its elements to new storage several
    // times. The first and last texts show that the buffers survive this.
    for (int i = 0; i < 50; ++i) list.emplace_back(std::to_string(i).c_str());
    EXPECT_EQ(textOf(list[0]), "0");
    EXPECT_EQ(textOf(list[49]), "49");
}
