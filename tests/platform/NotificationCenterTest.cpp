/*
 * Drives a NotificationCenter through its public calls: observers register under a name, a post
 * runs the callbacks that match, and each callback writes to a local list that the test compares
 * as a whole, so order and absence are checked together. An observer is only an address, which is
 * why plain local ints serve as observers. A post goes out synchronously, since the lists are read
 * straight after it. All but the last test build their own center; the last uses the shared one
 * and has to clean up after itself.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::NotificationFilter;

namespace {

// The pointer form of any_cast gives null when the object holds another type or nothing, so such a
// notification reads as empty text and nothing is thrown.
std::string textOf(const Notification& n) {
    const std::string* s = std::any_cast<std::string>(&n.object);
    return s ? *s : "";
}

}  // namespace

TEST(NotificationCenterTest, DeliversToMatchingNamesInRegistrationOrder) {
    NotificationCenter center;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    center.addObserver(&a, "AppDelegatePostMessage", [&](const Notification& n) { calls.push_back("a:" + textOf(n)); });
    center.addObserver(&b, "QMB_OnAutoConnect", [&](const Notification&) { calls.push_back("b"); });
    // An empty name takes posts of every name. It is registered third so that the expected lists
    // show it keeping its turn among the named observers.
    center.addObserver(&c, "", [&](const Notification& n) { calls.push_back("all:" + n.name); });
    // One observer may hold several registrations. This second one of b runs after "all:" because
    // it was added later, although b itself registered earlier.
    center.addObserver(&b, "AppDelegatePostMessage", [&](const Notification&) { calls.push_back("b2"); });

    center.post("AppDelegatePostMessage", "SpeedTestVCFinished");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:SpeedTestVCFinished", "all:AppDelegatePostMessage", "b2"}));
    calls.clear();
    center.post("IMRecvNewMsg");
    EXPECT_EQ(calls, (std::vector<std::string>{"all:IMRecvNewMsg"}));
}

TEST(NotificationCenterTest, ObjectFiltersAndUserInfoReachTheObserver) {
    NotificationCenter center;
    int sender = 0, other = 0;
    std::vector<std::string> calls;
    // The three registrations share observer and name, so the filter alone decides which of them
    // run. The last has no filter and therefore logs for every post.
    center.addObserver(&calls, "N", [&](const Notification&) { calls.push_back("text"); },
                       NotificationFilter::equalTo("SpeedTestVCUpdateList"));
    center.addObserver(&calls, "N", [&](const Notification&) { calls.push_back("sender"); },
                       NotificationFilter::equalTo(&sender));
    center.addObserver(&calls, "N", [&](const Notification& n) {
        calls.push_back(n.userInfo ? n.userInfo->at("date") : "none");
    });

    struct Case {
        const char* name;
        std::any object;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"matching text", std::string("SpeedTestVCUpdateList"), {"text", "none"}},
        {"other text", std::string("SpeedTestVCFinished"), {"none"}},
        {"matching sender", &sender, {"sender", "none"}},
        {"other sender", &other, {"none"}},
        {"no object", std::any(), {"none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        center.post("N", c.object);
        EXPECT_EQ(calls, c.expected);
    }
    calls.clear();
    // A null C string matches neither filter, so this post adds just "none"; the literal after it
    // adds "text" and "none".
    center.post("N", static_cast<const char*>(nullptr));
    center.post("N", "SpeedTestVCUpdateList");  // a literal travels as std::string
    EXPECT_EQ(calls, (std::vector<std::string>{"none", "text", "none"}));
    calls.clear();
    // With no object the two filtered observers stay silent, and the third logs the date taken
    // from the user info.
    center.post("N", std::any(), platform::NotificationUserInfo{{"date", "20140506"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"20140506"}));
}

TEST(NotificationCenterTest, RemovedObserversGetNothingMore) {
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<std::string> calls;
    center.addObserver(&a, "X", [&](const Notification&) { calls.push_back("a:X"); });
    center.addObserver(&a, "Y", [&](const Notification&) { calls.push_back("a:Y"); });
    center.addObserver(&b, "X", [&](const Notification&) { calls.push_back("b:X"); });

    // Removal with a name drops that one registration: a no longer hears "X" but still hears "Y".
    center.removeObserver(&a, "X");
    center.post("X");
    center.post("Y");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:X", "a:Y"}));

    calls.clear();
    // Without a name, all that is left of a goes, so the one registration counted below is b's.
    center.removeObserver(&a);
    center.post("X");
    center.post("Y");
    EXPECT_EQ(calls, (std::vector<std::string>{"b:X"}));
    EXPECT_EQ(center.registrationCount(), 1u);
}

// Trace of the first post: "first" removes itself and second and adds late; second is skipped;
// "third" posts again, which reaches third and late; the outer post then ends.
TEST(NotificationCenterTest, ChangesMadeDuringADeliveryAreSafe) {
    NotificationCenter center;
    int first = 0, second = 0, third = 0, late = 0;
    std::vector<std::string> calls;
    bool nested = false;
    center.addObserver(&first, "X", [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(&first);   // itself
        center.removeObserver(&second);  // one not yet called
        center.addObserver(&late, "X", [&](const Notification&) { calls.push_back("late"); });
    });
    center.addObserver(&second, "X", [&](const Notification&) { calls.push_back("second"); });
    center.addObserver(&third, "X", [&](const Notification&) {
        calls.push_back("third");
        // Without this flag every nested post would start another one and never end.
        if (!nested) {
            nested = true;
            center.post("X");  // a post from inside a delivery sees the new registration
        }
    });

    center.post("X");
    // The outer post skips "late": it was added after that post began.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third", "late"}));
    calls.clear();
    center.post("X");
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
}

TEST(NotificationCenterTest, TheDefaultCentreIsOneInstance) {
    EXPECT_EQ(&platform::notificationCenter(), &platform::notificationCenter());
    int me = 0;
    int calls = 0;
    platform::notificationCenter().addObserver(&me, "HQHisTrendPage", [&](const Notification&) { ++calls; });
    platform::notificationCenter().post("HQHisTrendPage");
    // The shared center outlives this test and the callback holds a reference to a local, so the
    // registration must go before the test returns.
    platform::notificationCenter().removeObserver(&me);
    platform::notificationCenter().post("HQHisTrendPage");
    EXPECT_EQ(calls, 1);
}
