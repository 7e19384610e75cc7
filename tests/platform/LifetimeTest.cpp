/*
 * Checks how the end of an object is seen by code that may outlast it, through watches that can be
 * kept and guards placed around a call under way. Both are taken from a Lifetime and stop being
 * alive when it is ended or destroyed, whichever comes first. A copy starts a life of its own and
 * assignment leaves the target's life in place, so ending one says nothing about the other.
 */
#include "platform/Lifetime.h"

#include <gtest/gtest.h>

#include <optional>

using platform::Lifetime;
using platform::LifetimeWatch;

TEST(LifetimeTest, WatchesSeeTheEndWhetherEndedEarlyOrDestroyed) {
    // The optional lets the test destroy the owner at a chosen point while the watch lives on.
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

TEST(LifetimeTest, GuardsOfCallsUnderWaySeeTheEnd) {
    struct Case {
        const char* name;
        bool destroy;  // else end()
    };
    const Case cases[] = {{"destroyed", true}, {"ended", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Lifetime> owner(std::in_place);
        const Lifetime::Guard outer(*owner);
        {
            const Lifetime::Guard inner(*owner);
            EXPECT_TRUE(inner.alive());
        }
        EXPECT_TRUE(outer.alive()) << "an inner call that returned leaves the outer one alone";
        // Two guards are now nested on one owner. The end has to reach the outer one as well, not
        // just the guard taken last.
        const Lifetime::Guard inner(*owner);
        if (c.destroy)
            owner.reset();
        else
            owner->end();
        EXPECT_FALSE(inner.alive());
        EXPECT_FALSE(outer.alive());
        // The owner is still there only in the ended case; after reset() there is nothing left to
        // guard.
        if (owner) {
            const Lifetime::Guard late(*owner);
            EXPECT_FALSE(late.alive()) << "a guard taken after the end sees it too";
        }
    }
}

TEST(LifetimeTest, ACopysGuardsAreItsOwn) {
    Lifetime original;
    const Lifetime::Guard originalGuard(original);
    {
        Lifetime copy(original);
        const Lifetime::Guard copyGuard(copy);
        copy.end();
        EXPECT_FALSE(copyGuard.alive());
    }
    EXPECT_TRUE(originalGuard.alive());
    original.end();
    EXPECT_FALSE(originalGuard.alive());
}
