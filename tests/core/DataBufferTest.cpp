/*
 * Pins down how QMBCDataBuffer keeps a byte block, its size and a cursor in step. Most tests first
 * fill a buffer and move the cursor, so that a reset or a kept value can be told from a fresh
 * object's state. They then call one operation and read all three back. Contents are compared by
 * length and not as C strings, because blocks may contain zero bytes and carry no terminator.
 */
#include "core/QMBCDataBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Keeps embedded zero bytes by passing the size. No block and a size of zero or less both give
// empty text, so tests that care about the difference check data() themselves.
std::string bytesOf(const QMBCDataBuffer& b) {
    if (!b.data() || b.size() <= 0) return {};
    return std::string(b.data(), static_cast<std::size_t>(b.size()));
}

}  // namespace

TEST(DataBufferTest, AllocGivesZeroBytesOfTheExactSizeWithTheCursorAtZero) {
    QMBCDataBuffer b;
    b.CopyStr("xyz");
    b.setM_nIndex(2);
    EXPECT_EQ(b.Alloc(5), 1);
    EXPECT_EQ(b.size(), 5);
    EXPECT_EQ(b.index(), 0);
    EXPECT_EQ(bytesOf(b), std::string(5, '\0'));
}

TEST(DataBufferTest, AllocOfZeroOrLessDropsTheOldBlockAndReturnsZero) {
    for (std::int32_t len : {0, -3}) {
        SCOPED_TRACE(len);
        QMBCDataBuffer b;
        b.CopyStr("xyz");
        b.setM_nIndex(1);
        EXPECT_EQ(b.Alloc(len), 0);
        EXPECT_EQ(b.data(), nullptr);
        EXPECT_EQ(b.size(), 0);
        EXPECT_EQ(b.index(), 0);
    }
}

TEST(DataBufferTest, CopyStrLeavesNoTerminatorAndKeepsTheOldBlockForEmptyText) {
    QMBCDataBuffer b;
    b.CopyStr("abc");
    EXPECT_EQ(b.size(), 3);
    EXPECT_EQ(bytesOf(b), "abc");
    // Comparing the address shows that empty and null text leave the very same block in place, not
    // an equal copy.
    char* block = b.data();
    b.CopyStr("");
    b.CopyStr(nullptr);
    EXPECT_EQ(b.data(), block);
    EXPECT_EQ(bytesOf(b), "abc");
}

TEST(DataBufferTest, CopynStrCopiesZeroBytesAndIgnoresNothingToCopy) {
    QMBCDataBuffer b;
    b.CopynStr("a\0b\0", 4);
    EXPECT_EQ(bytesOf(b), std::string("a\0b\0", 4));
    b.CopynStr(nullptr, 4);
    b.CopynStr("zz", 0);
    EXPECT_EQ(bytesOf(b), std::string("a\0b\0", 4));
    // Offset 2 of a, 0, b, 0 leaves b, 0. The source lies in the block being replaced, so its
    // bytes must be taken before that block is released.
    b.CopynStr(b.data() + 2, 2);  // from inside its own block
    EXPECT_EQ(bytesOf(b), std::string("b\0", 2));
}

TEST(DataBufferTest, FreeZeroesTheFieldsOnlyWhenABlockIsHeld) {
    QMBCDataBuffer b;
    b.CopyStr("abc");
    b.setM_nIndex(2);
    b.Free();
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0);
    EXPECT_EQ(b.index(), 0);

    QMBCDataBuffer none;
    // With no block held, Free returns without touching the cursor, so 3 survives.
    none.setM_nIndex(3);
    none.Free();
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(none.index(), 3);
}

// Grow only ever lengthens: asking 2 of a six-byte block succeeds and leaves 6, while 0 or less
// returns 0 and changes nothing.
TEST(DataBufferTest, GrowKeepsTheBytesAndTheCursorAndStatesTheNewBlock) {
    struct Case {
        const char* name;
        const char* start;  // nullptr: no block
        std::int32_t grow;
        int result;
        std::int32_t size;  // size() afterwards
    };
    const Case cases[] = {
        {"no block yet", nullptr, 6, 1, 6},
        {"longer", "abc", 8, 1, 8},
        {"as long already", "abc", 3, 1, 3},
        {"shorter is no shrink", "abcdef", 2, 1, 6},
        {"nothing asked", "abc", 0, 0, 3},
        {"below nothing", "abc", -4, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCDataBuffer b;
        if (c.start) b.CopyStr(c.start);
        b.setM_nIndex(c.start ? 2 : 0);
        EXPECT_EQ(b.Grow(c.grow), c.result);
        EXPECT_EQ(b.size(), c.size);
        EXPECT_EQ(b.index(), c.start ? 2 : 0);
        if (c.start) {
            EXPECT_EQ(std::string(b.data(), std::strlen(c.start)), c.start);
        }
        if (c.result) {
            // Writing every byte up to size() checks that the memory matches the stated size. It
            // comes after the content check because it overwrites the old bytes.
            std::memset(b.data(), 'x', static_cast<std::size_t>(b.size()));  // the whole block is there
            EXPECT_EQ(bytesOf(b), std::string(static_cast<std::size_t>(c.size), 'x'));
        }
    }
}

TEST(DataBufferTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
    QMBCDataBuffer a;
    a.CopynStr("a\0b", 3);
    a.setM_nIndex(1);
    QMBCDataBuffer copy(a);
    // Two different addresses mean that changing or freeing one buffer cannot affect the other.
    EXPECT_NE(copy.data(), a.data());
    EXPECT_EQ(bytesOf(copy), bytesOf(a));
    EXPECT_EQ(copy.index(), 1);
    QMBCDataBuffer moved(std::move(a));
    EXPECT_EQ(bytesOf(moved), std::string("a\0b", 3));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0);
}
