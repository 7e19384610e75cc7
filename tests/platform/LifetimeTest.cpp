#include "platform/Lifetime.h"

#include <gtest/gtest.h>

#include <optional>

using platform::Lifetime;
using platform::LifetimeWatch;

TEST(LifetimeTest, WatchesSeeTheEndWhetherEndedEarlyOrDestroyed) {
    std::optional<Lifetime> owner(std::in_place);
    const LifetimeWatch watch = owner->watch();
    EXPECT_TRUE(watch.alive());
    owner.reset();
    EXPECT_FALSE(watch.alive());

    Lifetime early;
    const LifetimeWatch earlyWatch = early.watch();
    early.end();
    EXPECT_FALSE(earlyWatch.alive());
    EXPECT_FALSE(early.watch().alive()) << "a watch taken after the end sees it too";
    EXPECT_FALSE(LifetimeWatch().alive()) << "a watch of nothing";
}

TEST(LifetimeTest, ACopyIsANewLifeThatOutlivesOrPrecedesTheOriginal) {
    std::optional<Lifetime> original(std::in_place);
    const LifetimeWatch originalWatch = original->watch();
    Lifetime copy(*original);
    const LifetimeWatch copyWatch = copy.watch();
    original.reset();
    EXPECT_FALSE(originalWatch.alive());
    EXPECT_TRUE(copyWatch.alive());

    Lifetime assigned;
    const LifetimeWatch assignedWatch = assigned.watch();
    assigned = copy;
    copy.end();
    EXPECT_TRUE(assignedWatch.alive()) << "assignment keeps the target's own life";
}
