// The cancel a confirmation holds: "确定" hands over what was held, once;
// any other answer lets it go.
#include "trade/HeldCancel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HeldCancelTest, OnlyTheFirstButtonKeepsTheHeldOrderAndItIsHandedOverOnce) {
    struct Case {
        int button;
        std::optional<std::string> sent;
    };
    const Case cases[] = {{0, "A"}, {1, std::nullopt}, {-1, std::nullopt}, {2, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HeldCancel<std::string> held;
        held.Hold("A");
        EXPECT_EQ(held.Answer(c.button), c.button == 0);
        EXPECT_EQ(held.Take(), c.sent);
        EXPECT_EQ(held.Take(), std::nullopt);
    }
}

TEST(HeldCancelTest, ARowThatCannotBeCancelledHoldsNothingAndReplacesTheOrderBefore) {
    HeldCancel<std::string> held;
    held.Hold("A");
    held.Hold(std::nullopt);
    EXPECT_TRUE(held.Answer(0));
    EXPECT_EQ(held.Take(), std::nullopt);
}

}  // namespace
