/*
 * Checks the registry that hands out blocks of consecutive integer keys and maps each key back to
 * its owner's address. A RequesterKey holds its block for as long as it lives, and the registry
 * behind ownerOf is shared by the whole process, so the tests compare against the values they were
 * given and seldom assume fixed numbers.
 */
#include "platform/RequesterKeys.h"

#include <gtest/gtest.h>


using platform::RequesterKey;
using platform::RequesterKeys;

TEST(RequesterKeysTest, KeysArePositiveUniqueAndKnowTheirOwner) {
    int a = 0, b = 0;
    RequesterKey ka(&a);
    // A block of 5 covers value() to value() + 4, and each of these must lead back to b.
    RequesterKey kb(&b, 5);
    EXPECT_GT(ka.value(), 0);
    EXPECT_GT(kb.value(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RequesterKeys::ownerOf(kb.value() + i), &b);
    EXPECT_EQ(RequesterKeys::ownerOf(ka.value()), &a);
    EXPECT_FALSE(kb.contains(ka.value()));
    EXPECT_EQ(RequesterKeys::ownerOf(0), nullptr);
}

TEST(RequesterKeysTest, KeysComeBackWhenTheOwnerGoes) {
    int owner = 0;
    std::int32_t key;
    {
        RequesterKey k(&owner, 3);
        key = k.value();
    }
    EXPECT_EQ(RequesterKeys::ownerOf(key), nullptr);
    EXPECT_EQ(RequesterKeys::ownerOf(key + 2), nullptr);
}

TEST(RequesterKeysTest, WrapsAtThe31BitLimitAndSkipsKeysInUse) {
    int low = 0, high = 0, next = 0;
    RequesterKeys::setNextCandidate(1);
    RequesterKey lowKey(&low, 2);  // holds 1 and 2 (or wherever the free space starts)
    // A block of 2 from here takes 0x7FFFFFFE and 0x7FFFFFFF, the last positive 32-bit values.
    RequesterKeys::setNextCandidate(0x7FFFFFFE);
    RequesterKey highKey(&high, 2);
    EXPECT_EQ(highKey.value(), 0x7FFFFFFE);
    RequesterKey wrapped(&next, 4);  // cannot fit before the limit: starts again from 1
    EXPECT_GT(wrapped.value(), 0);
    // If low holds 1 and 2, the wrapped block can start at 3 at the earliest. Checking its first
    // and last key shows that it does not overlap low.
    EXPECT_FALSE(lowKey.contains(wrapped.value()));
    EXPECT_FALSE(lowKey.contains(wrapped.value() + 3));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RequesterKeys::ownerOf(wrapped.value() + i), &next);
}

TEST(RequesterKeysTest, ReleasingOneBlockKeepsTheOwnersOtherBlocks) {
    int owner = 0;
    // Held by pointer so that this block can be released while the second is still alive.
    auto first = std::make_unique<RequesterKey>(&owner);
    RequesterKey second(&owner);
    std::int32_t firstKey = first->value();
    first.reset();
    EXPECT_EQ(RequesterKeys::ownerOf(firstKey), nullptr);
    EXPECT_EQ(RequesterKeys::ownerOf(second.value()), &owner);
}

TEST(RequesterKeysTest, RejectsEmptyBlocks) {
    int owner = 0;
    // 0 signals failure, which is unambiguous because real keys are positive.
    EXPECT_EQ(RequesterKeys::acquire(&owner, 0), 0);
    EXPECT_EQ(RequesterKeys::acquire(&owner, -3), 0);
}
