// Locating the device: the great-circle distance, the fixed position's
// setting, the manager's distance filter, failures and the bound on a silent
// source over the scripted source on the virtual clock, the default source
// of a machine without positioning, and the last known fix.
#include "platform/Location.h"
#include "platform/QtLocationSource.h"
#include "platform/ScriptedLocation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

using platform::CLLocation;
using platform::CLLocationCoordinate2D;

namespace {

// Keeps what the manager reports, in order of arrival. Each fix adds one entry to both fixes and
// previous, so the same index in the two belongs to the same call.
class RecordingLocationDelegate : public platform::CLLocationManagerDelegate {
public:
    void locationManagerDidUpdateToLocation(platform::CLLocationManager*, const CLLocation& newLocation,
                                            const std::optional<CLLocation>& oldLocation) override {
        fixes.push_back(newLocation.coordinate());
        previous.push_back(oldLocation ? std::optional(oldLocation->coordinate()) : std::nullopt);
    }
    void locationManagerDidFailWithError(platform::CLLocationManager*, platform::CLError code) override {
        failures.push_back(code);
    }
    std::vector<CLLocationCoordinate2D> fixes;
    std::vector<std::optional<CLLocationCoordinate2D>> previous;
    std::vector<platform::CLError> failures;
};

// Metres per degree of a great circle on the WGS-84 mean sphere.
constexpr double kMetresPerDegree = 6371008.8 * std::numbers::pi / 180.0;

}  // namespace

TEST(LocationTest, DistancesAreGreatCirclesOnTheMeanRadius) {
    struct Case {
        const char* name;
        CLLocationCoordinate2D a, b;
        double metres;
        double tolerance;
    };
    // At 60 degrees the great circle is about half a metre shorter than the way along the
    // parallel, which is half of 111195 m; hence the tolerance of 10. Across the date line the
    // longitudes differ by 359 degrees as plain numbers, yet the points are 1 degree apart.
    const Case cases[] = {
        {"same point", {31.23, 121.47}, {31.23, 121.47}, 0, 1e-6},
        {"one degree north", {0, 0}, {1, 0}, kMetresPerDegree, 1e-3},
        {"one degree east on the equator", {0, 10}, {0, 11}, kMetresPerDegree, 1e-3},
        {"one degree east at 60 degrees is half", {60, 0}, {60, 1}, kMetresPerDegree / 2, 10},
        {"antipodes", {0, 0}, {0, 180}, 6371008.8 * std::numbers::pi, 1e-3},
        {"across the date line", {0, 179.5}, {0, -179.5}, kMetresPerDegree, 1e-3},
        {"pole to pole", {90, 0}, {-90, 0}, 6371008.8 * std::numbers::pi, 1e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CLLocation(c.a).distanceFromLocation(CLLocation(c.b)), c.metres, c.tolerance);
        // The distance must not depend on which point is asked.
        EXPECT_NEAR(CLLocation(c.b).distanceFromLocation(CLLocation(c.a)), c.metres, c.tolerance);
    }
}

TEST(LocationTest, TheFixedPositionSettingIsLatitudeCommaLongitude) {
    struct Case {
        const char* text;
        std::optional<CLLocationCoordinate2D> position;
    };
    // The limits themselves are allowed: 90 and 180 pass, 90.1 and 180.5 do not. Blanks around a
    // number and a leading plus are accepted, but any other text left over rejects the whole
    // setting, as in "31.2x" or a third number. "nan" needs care because its comparisons are all
    // false, so a test for being above 90 would let it through; 1e999 is too large for a double.
    const Case cases[] = {
        {"31.2304,121.4737", CLLocationCoordinate2D{31.2304, 121.4737}},
        {" -33.5 , +151.25 ", CLLocationCoordinate2D{-33.5, 151.25}},
        {"90,180", CLLocationCoordinate2D{90, 180}},
        {"90.1,0", std::nullopt},
        {"0,180.5", std::nullopt},
        {"31.2304", std::nullopt},
        {"", std::nullopt},
        {"a,b", std::nullopt},
        {"31.2x,121", std::nullopt},
        {"nan,0", std::nullopt},
        {"1e999,0", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::FixedLocationSource::parsePosition(c.text), c.position);
    }
}

TEST(LocationTest, TheManagerDropsFixesWithinItsDistanceFilter) {
    testsupport::ScopedVirtualRunLoop loop;
    // Has to be in place before the manager starts, since the start takes its source from here.
    platform::ScriptedLocation script;
    RecordingLocationDelegate delegate;
    platform::CLLocationManager manager;
    manager.delegate = &delegate;
    manager.distanceFilter = 1000;
    manager.startUpdatingLocation();
    ASSERT_EQ(script.started(), 1);

    struct Step {
        const char* name;
        double seconds;
        CLLocationCoordinate2D fix;
        bool delivered;
    };
    // One metre northwards in degrees of latitude, about 0.000009, so the steps below can be
    // written in metres.
    const double metre = 1.0 / kMetresPerDegree;
    // Distance is measured from the last fix delivered, not the last one seen. The fix at 1001 m
    // is only 2 m from the dropped one at 999 m and still passes; the one at 501 m is 500 m from
    // the delivered 1001 m and is dropped.
    const Step steps[] = {
        {"the first fix always", 1, {31.0, 121.0}, true},
        {"999 m further: dropped", 2, {31.0 + 999 * metre, 121.0}, false},
        {"1001 m from the first: delivered", 3, {31.0 + 1001 * metre, 121.0}, true},
        {"back 500 m: dropped", 4, {31.0 + 501 * metre, 121.0}, false},
        {"far away", 5, {40.0, 116.0}, true},
        {"outside the globe: dropped", 6, {91.0, 0.0}, false},
    };
    // All fixes are queued at once and counted from the same moment, so each advance of one second
    // below brings exactly one of them.
    for (const Step& s : steps) script.fixAfter(s.seconds, s.fix.latitude, s.fix.longitude);
    std::size_t expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        loop->advance(1);
        if (s.delivered) ++expected;
        // Stops the test at the first wrong count, since the later steps and the back() below rely
        // on it.
        ASSERT_EQ(delegate.fixes.size(), expected);
        if (s.delivered) {
            EXPECT_EQ(delegate.fixes.back(), s.fix);
        }
    }
    EXPECT_EQ(delegate.previous.front(), std::nullopt) << "the first fix has none before it";
    // Three fixes were delivered, so the last one's predecessor is fixes[1], the one at 1001 m.
    // The dropped fix at 501 m came in between and must not show up here.
    EXPECT_EQ(delegate.previous.back(), delegate.fixes[1]);
}

TEST(LocationTest, FailuresReachTheDelegateAndUpdatesGoOn) {
    testsupport::ScopedVirtualRunLoop loop;
    platform::ScriptedLocation script;
    RecordingLocationDelegate delegate;
    platform::CLLocationManager manager;
    manager.delegate = &delegate;
    manager.startUpdatingLocation();
    script.failAfter(1, platform::kCLErrorLocationUnknown);
    // Even a refusal does not stop this manager: the fix one second later is still delivered and
    // isUpdating() stays true.
    script.failAfter(2, platform::kCLErrorDenied);
    script.fixAfter(3, 1, 2);
    loop->advance(3);
    EXPECT_EQ(delegate.failures, (std::vector<platform::CLError>{platform::kCLErrorLocationUnknown, platform::kCLErrorDenied}));
    ASSERT_EQ(delegate.fixes.size(), 1u);
    EXPECT_TRUE(manager.isUpdating());
}

// A source that tells nothing within the bound is reported as unable to
// locate, once; one that answered first, or a stopped manager, hears no such
// report, and a fix after the report still comes through.
TEST(LocationTest, ASourceSilentForTheBoundIsReportedUnableToLocateOnce) {
    constexpr double kBound = platform::CLLocationManager::kFirstAnswerSeconds;
    // What happens before the bound is reached, if anything.
    enum class First { Nothing, Fix, Refusal, Stop };
    struct Case {
        const char* name;
        First first;
        double at;  // seconds after the start
        std::vector<platform::CLError> failures;
        // Includes the late fix that each case gets long after the bound: a silent source ends
        // with 1, one that also gave an early fix with 2, and a stopped manager with 0.
        std::size_t fixes;
    };
    const std::vector<Case> cases = {
        {"silent", First::Nothing, 0, {platform::kCLErrorLocationUnknown}, 1},
        {"a fix just before the bound", First::Fix, kBound - 0.5, {}, 2},
        {"refused before the bound", First::Refusal, 1, {platform::kCLErrorDenied}, 1},
        {"stopped before the bound", First::Stop, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedVirtualRunLoop loop;
        platform::ScriptedLocation script;
        RecordingLocationDelegate delegate;
        platform::CLLocationManager manager;
        manager.delegate = &delegate;
        manager.startUpdatingLocation();
        if (c.first == First::Fix) script.fixAfter(c.at, 31.0, 121.0);
        if (c.first == First::Refusal) script.failAfter(c.at, platform::kCLErrorDenied);
        // Stops 0.1 seconds short of the bound, so the check below can tell a report that comes
        // too early from one that comes on time.
        loop->advance(kBound - 0.1);
        // The stop comes with the report nearly due, so it has to cancel a wait already running.
        if (c.first == First::Stop) manager.stopUpdatingLocation();
        EXPECT_EQ(delegate.failures.size(), c.first == First::Refusal ? 1u : 0u) << "nothing of the bound before it";
        // The clock now stands at the bound, where a silent source is reported.
        loop->advance(0.1);
        // A fix far from any earlier one, long after the bound.
        script.fixAfter(2 * kBound, 40.0, 116.0);
        // The late fix falls due after two more bounds, and a third passes after it. A report that
        // repeated itself would show up as a second failure in this time.
        loop->advance(3 * kBound);
        EXPECT_EQ(delegate.failures, c.failures);
        EXPECT_EQ(delegate.fixes.size(), c.fixes);
    }
}

TEST(LocationTest, AStoppedOrGoneManagerHearsNothing) {
    testsupport::ScopedVirtualRunLoop loop;
    platform::ScriptedLocation script;
    RecordingLocationDelegate delegate;
    {
        platform::CLLocationManager gone;
        gone.delegate = &delegate;
        gone.startUpdatingLocation();
        EXPECT_EQ(script.started(), 1);
    }
    // Destroying the manager ended its source without a call to stopUpdatingLocation(); started()
    // counts the sources running now.
    EXPECT_EQ(script.started(), 0);
    platform::CLLocationManager stopped;
    stopped.delegate = &delegate;
    stopped.startUpdatingLocation();
    stopped.stopUpdatingLocation();
    // Sent while no source is running, so neither the fix nor the failure below may reach the
    // delegate, which both managers shared.
    script.fix(1, 1);
    script.fail(platform::kCLErrorDenied);
    EXPECT_TRUE(delegate.fixes.empty());
    EXPECT_TRUE(delegate.failures.empty());
    // One source for each start. Unlike started(), this count does not go down when a source ends.
    EXPECT_EQ(script.made(), 2);
}

TEST(LocationTest, WithoutASourceTheManagerCannotLocateOnALaterTurn) {
    testsupport::ScopedVirtualRunLoop loop;
    // With no maker the manager has no source to start, whatever an earlier test had set.
    platform::setLocationSourceMaker(nullptr);
    RecordingLocationDelegate delegate;
    platform::CLLocationManager manager;
    manager.delegate = &delegate;
    manager.startUpdatingLocation();
    EXPECT_TRUE(delegate.failures.empty()) << "never from inside the start";
    // Runs what is already due without moving the clock. The failure was queued by the start, so
    // the delegate is not called while its owner is still inside startUpdatingLocation().
    loop->runPending();
    EXPECT_EQ(delegate.failures, std::vector<platform::CLError>{platform::kCLErrorLocationUnknown});
    // Goes well past the bound on a silent source, which must not add a second report to the one
    // already given.
    loop->advance(3 * platform::CLLocationManager::kFirstAnswerSeconds);
    EXPECT_EQ(delegate.failures.size(), 1u) << "told once";
}

// Qt Positioning's part is loaded when a Qt source starts; a program that
// cannot load it cannot locate, as a machine without positioning cannot.
TEST(LocationTest, AQtSourceWhosePartCannotBeLoadedCannotLocateOnALaterTurn) {
    // The file that holds getpid is a library that is sure to load but has no maker in it, which
    // sets a missing function apart from a missing file.
    Dl_info libc{};
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&::getpid), &libc) && libc.dli_fname);
    struct Case {
        const char* name;
        std::string library;
    };
    const Case cases[] = {
        {"no such library", "libqmb_nosuch.so"},
        {"a library without the maker", libc.dli_fname},
    };
    for (const Case& c : cases) {
        testsupport::ScopedVirtualRunLoop loop;
        // The file name is copied into the maker, which is called later, from inside the start.
        platform::setLocationSourceMaker(
            [file = c.library] { return std::make_unique<platform::QtLocationSource>(file); });
        RecordingLocationDelegate delegate;
        platform::CLLocationManager manager;
        manager.delegate = &delegate;
        manager.startUpdatingLocation();
        EXPECT_TRUE(delegate.failures.empty()) << c.name << ": never from inside the start";
        loop->runPending();
        EXPECT_EQ(delegate.failures, std::vector<platform::CLError>{platform::kCLErrorLocationUnknown}) << c.name;
        EXPECT_TRUE(delegate.fixes.empty()) << c.name;
        // The maker is shared by the whole program, so it is taken out again before the next case
        // or test.
        platform::setLocationSourceMaker(nullptr);
    }
}

TEST(LocationTest, TheFixedSourceGivesItsPositionOnceAndIsKnownAfterwards) {
    testsupport::ScopedVirtualRunLoop loop;
    const CLLocationCoordinate2D here{31.2304, 121.4737};
    platform::setLocationSourceMaker([here] { return std::make_unique<platform::FixedLocationSource>(here); });
    // Setting a maker does not make a position known; that takes a fix.
    EXPECT_EQ(platform::lastKnownLocation(), std::nullopt);
    RecordingLocationDelegate delegate;
    platform::CLLocationManager manager;
    manager.delegate = &delegate;
    manager.startUpdatingLocation();
    // The position is not handed over from inside the start either, though the source knows it
    // from the outset.
    EXPECT_TRUE(delegate.fixes.empty());
    // Ten seconds leave room for a repeat, so the single fix below shows that the position is
    // given once.
    loop->advance(10);
    EXPECT_EQ(delegate.fixes, std::vector<CLLocationCoordinate2D>{here});
    EXPECT_EQ(platform::lastKnownLocation(), here);
    platform::setLocationSourceMaker(nullptr);
    // Changing the maker also forgets the last known fix, so this position does not carry over
    // into another test.
    EXPECT_EQ(platform::lastKnownLocation(), std::nullopt);
}
