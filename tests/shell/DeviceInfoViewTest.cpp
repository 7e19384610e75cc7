// The device information view: its labels and their texts, figures the
// device cannot give shown as "—", the 3 s refresh on the virtual clock and
// one timer however often it is switched on.
#include "platform/ui/QtViews.h"
#include "platform/ui/UIApplication.h"
#include "shell/VQDeviceInfoView.h"
#include "../ui/UITestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::New;
using Figures = VQDeviceInfoView::Figures;

// The ull suffix keeps the arithmetic in 64 bits: 6 * GiB is 6442450944, more than 32 bits can
// hold.
constexpr std::uint64_t GiB = 1ull << 30;
constexpr std::uint64_t MiB = 1ull << 20;

class DeviceInfoViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // Monitoring belongs to the shared device object, so it is put into a known state before
        // and after each test.
        platform::UIDevice::currentDevice().setBatteryMonitoringEnabled(false);
        // The provider reads the battery member at each call, so a test can change the level
        // midway and the next reading picks it up.
        platform::UIDevice::currentDevice().setFactsProvider([this] {
            platform::DeviceFacts facts;
            facts.batteryLevel = battery;
            return facts;
        });
        view = New<VQDeviceInfoView>(CGRectMake(20, 20, 200, 130));
        // Counting the calls lets the timer tests tell how often the view really refreshed.
        view->figuresSource = [this] {
            ++reads;
            return figures;
        };
        window->addSubview(view);
    }
    void TearDown() override {
        // The view goes first, while the provider it reads from is still in place; the provider
        // holds this fixture and must be removed before the fixture dies.
        view.reset();
        platform::UIDevice::currentDevice().setFactsProvider(nullptr);
        platform::UIDevice::currentDevice().setBatteryMonitoringEnabled(false);
        UIKitTest::TearDown();
    }
    std::vector<std::string> values() const {
        return {view->memTotalInfo->text(), view->memUsageInfo->text(), view->diskTotalInfo->text(),
                view->diskUsageInfo->text(), view->batteryInfo->text()};
    }

    // The order is total memory, free memory, total storage, free storage and the processor list,
    // which is empty here.
    Figures figures{2 * GiB, 512 * MiB, 5 * GiB, 3 * GiB, {}};
    // The level is a fraction of full: 0.5 is shown as 50.00%.
    double battery = 0.5;
    int reads = 0;
    std::shared_ptr<VQDeviceInfoView> view;
};

TEST_F(DeviceInfoViewTest, TheTableOfNamesAndValues) {
    view->LoadShowInfo();
    struct Row {
        std::shared_ptr<platform::UILabel> name, value;
        const char* nameText;
        const char* valueText;
        double y;
    };
    // The label pointers are copied here, so the labels must have been made by now. Memory is
    // written in units of 1024 bytes (2 GiB gives 2097152K) and storage in MiB (5 GiB gives
    // 5120M).
    const Row rows[] = {
        {view->memTotalName, view->memTotalInfo, "总内存:", "2097152K", 0},
        {view->memUsageName, view->memUsageInfo, "可用内存:", "524288K", 25},
        {view->diskTotalName, view->diskTotalInfo, "硬盘空间:", "5120M", 50},
        {view->diskUsageName, view->diskUsageInfo, "硬盘剩余:", "3072M", 75},
        {view->batteryName, view->batteryInfo, "电池电量:", "50.00%", 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.nameText);
        // Both pointers are checked before the lines below dereference them.
        ASSERT_TRUE(r.name && r.value);
        EXPECT_EQ(r.name->text(), r.nameText);
        EXPECT_EQ(r.value->text(), r.valueText);
        EXPECT_TRUE(CGRectEqualToRect(r.name->frame(), CGRectMake(0, r.y, 100, 20)));
        EXPECT_TRUE(CGRectEqualToRect(r.value->frame(), CGRectMake(100, r.y, 100, 20)));
        EXPECT_EQ(r.name->superview(), view.get());
        EXPECT_EQ(r.value->superview(), view.get());
        EXPECT_EQ(r.name->backgroundColor(), platform::UIColor::clearColor());
        EXPECT_EQ(r.value->backgroundColor(), platform::UIColor::clearColor());
    }
    // Five names and five values make ten; the processor pair is not among them, as the next two
    // checks confirm.
    EXPECT_EQ(view->subviews().size(), 10u);
    EXPECT_FALSE(view->cpuUsageName);
    EXPECT_FALSE(view->cpuUsageInfo);
    // A second load makes no second set of labels.
    view->LoadShowInfo();
    EXPECT_EQ(view->subviews().size(), 10u);
}

TEST_F(DeviceInfoViewTest, FiguresAndTheirTexts) {
    struct Case {
        const char* name;
        Figures figures;
        double battery;
        std::vector<std::string> texts;
    };
    // NaN compares false with every bound, so a test for "below 0 or above 1" would let it
    // through; the case below makes sure it ends as a dash.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Partial units are dropped, not rounded: 5 GiB + 1 MiB - 1 byte is still 5120M, and 1023
    // bytes are 0K. A zero is a real figure and shows as 0M; only a missing one becomes a dash.
    // Battery levels outside 0 to 1 count as missing.
    const Case cases[] = {
        {"readable", {2 * GiB, 1 * GiB, 5 * GiB, 5 * GiB + MiB - 1, {}}, 1.0,
         {"2097152K", "1048576K", "5120M", "5120M", "100.00%"}},
        {"beyond 4 GiB of memory", {6 * GiB, 4 * GiB + 1024, 2048 * GiB, 0, {}}, 0.0,
         {"6291456K", "4194305K", "2097152M", "0M", "0.00%"}},
        {"less than a unit", {1023, 0, MiB - 1, MiB, {}}, 0.123,
         {"0K", "0K", "0M", "1M", "12.30%"}},
        {"nothing readable", {}, -1.0, {"—", "—", "—", "—", "—"}},
        {"memory unreadable", {std::nullopt, std::nullopt, 5 * GiB, GiB, {}}, 0.5,
         {"—", "—", "5120M", "1024M", "50.00%"}},
        {"storage unreadable", {2 * GiB, GiB, std::nullopt, std::nullopt, {}}, 0.5,
         {"2097152K", "1048576K", "—", "—", "50.00%"}},
        {"battery above full", {2 * GiB, GiB, 5 * GiB, GiB, {}}, 1.5,
         {"2097152K", "1048576K", "5120M", "1024M", "—"}},
        {"battery not a number", {2 * GiB, GiB, 5 * GiB, GiB, {}}, nan,
         {"2097152K", "1048576K", "5120M", "1024M", "—"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        figures = c.figures;
        battery = c.battery;
        // Each case needs a new view because the totals keep the values they were first loaded
        // with.
        auto fresh = New<VQDeviceInfoView>(CGRectMake(0, 0, 200, 130));
        fresh->figuresSource = [this] { return figures; };
        fresh->LoadShowInfo();
        EXPECT_EQ((std::vector<std::string>{fresh->memTotalInfo->text(), fresh->memUsageInfo->text(),
                                            fresh->diskTotalInfo->text(), fresh->diskUsageInfo->text(),
                                            fresh->batteryInfo->text()}),
                  c.texts);
    }
}

TEST_F(DeviceInfoViewTest, TheBatteryIsMonitoredBeforeItIsRead) {
    battery = 0.42;
    // Without this starting state, the check after loading would prove nothing.
    ASSERT_FALSE(platform::UIDevice::currentDevice().isBatteryMonitoringEnabled());
    view->LoadShowInfo();
    EXPECT_TRUE(platform::UIDevice::currentDevice().isBatteryMonitoringEnabled());
    EXPECT_EQ(view->batteryInfo->text(), "42.00%");
}

TEST_F(DeviceInfoViewTest, TheRefreshRewritesTheChangingFiguresEveryThreeSeconds) {
    view->showAndRefresh(true);
    ASSERT_TRUE(view->reflush.isValid());
    // The totals are changed as well, to show that a refresh leaves them alone: the 8 GiB and 9
    // GiB must not appear.
    figures = {8 * GiB, 100 * MiB, 9 * GiB, std::nullopt, {}};
    battery = -1;
    loop->advance(2.9);
    EXPECT_EQ(values(), (std::vector<std::string>{"2097152K", "524288K", "5120M", "3072M", "50.00%"}));
    // This completes 3.0 s. Free memory becomes 100 * 1024 = 102400K, and the two values that can
    // no longer be read turn into dashes.
    loop->advance(0.1);
    // Totals stay as first read; the free figures and the battery follow.
    EXPECT_EQ(values(), (std::vector<std::string>{"2097152K", "102400K", "5120M", "—", "—"}));
    figures.freeMemory = 200 * MiB;
    // A second beat shows that the timer repeats and did not fire just once.
    loop->advance(3.0);
    EXPECT_EQ(view->memUsageInfo->text(), "204800K");
}

TEST_F(DeviceInfoViewTest, SwitchingOnTwiceLeavesOneTimer) {
    view->showAndRefresh(true);
    view->showAndRefresh(true);
    // Readings made while switching on are left out, so the count below holds timer beats alone.
    reads = 0;
    loop->advance(3.0);
    // Two running timers would give 2 here.
    EXPECT_EQ(reads, 1);
    loop->advance(3.0);
    EXPECT_EQ(reads, 2);
    view->showAndRefresh(false);
    EXPECT_FALSE(view->reflush.isValid());
    // Time for three more beats passes, and the count must stay where it was.
    loop->advance(9.0);
    EXPECT_EQ(reads, 2);
}

// Switching off first must not build the labels or take a reading.
TEST_F(DeviceInfoViewTest, SwitchingOffWithoutATimerChangesNothing) {
    view->showAndRefresh(false);
    EXPECT_FALSE(view->reflush.isValid());
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(reads, 0);
    loop->advance(6.0);
    EXPECT_EQ(reads, 0);
}

TEST_F(DeviceInfoViewTest, AGivenProcessorLabelShowsEachProcessor) {
    view->showAndRefresh(true);
    // The view makes no processor label of its own, so the test supplies one; it is filled from
    // the next beat on.
    view->cpuUsageInfo = New<platform::UILabel>(CGRectMake(0, 125, 200, 20));
    figures.cpuUsage = {12.5f, 50.0f, 0.0f};
    loop->advance(3.0);
    // Each processor is written with one decimal and followed by a space, so the text also ends in
    // one. An empty list gives the dash.
    EXPECT_EQ(view->cpuUsageInfo->text(), "12.5% 50.0% 0.0% ");
    figures.cpuUsage.clear();
    loop->advance(3.0);
    EXPECT_EQ(view->cpuUsageInfo->text(), "—");
}

TEST_F(DeviceInfoViewTest, TheTimerStopsWithTheView) {
    view->showAndRefresh(true);
    reads = 0;
    std::weak_ptr<VQDeviceInfoView> gone = view;
    // The window holds a reference as well as the fixture, so both must let go before the view can
    // be destroyed.
    view->removeFromSuperview();
    view.reset();
    // This fails if the running timer itself keeps the view alive.
    ASSERT_TRUE(gone.expired());
    loop->advance(6.0);
    EXPECT_EQ(reads, 0);
}

// No figures source is set on this view, and the figures differ between machines, so only the form
// of each text is checked: a dash, or something that starts with a digit.
TEST_F(DeviceInfoViewTest, TheMachinesOwnFiguresAreShownOrDashed) {
    auto machine = New<VQDeviceInfoView>(CGRectMake(0, 0, 200, 130));
    machine->LoadShowInfo();
    for (const auto& label : {machine->memTotalInfo, machine->memUsageInfo, machine->diskTotalInfo,
                              machine->diskUsageInfo, machine->batteryInfo}) {
        const std::string t = label->text();
        EXPECT_TRUE(t == "—" || (!t.empty() && t[0] >= '0' && t[0] <= '9')) << t;
    }
}

// What the picture is for: each name beside its figure, and a dash, not a
// number, where the device gives none.
TEST_F(DeviceInfoViewTest, ThePictureShowsEachNameBesideItsFigureOrADash) {
    // The labels have clear backgrounds, so a white view gives the pixel checks one known ground
    // to compare with.
    view->setBackgroundColor(platform::UIColor::whiteColor());
    figures = {4 * GiB, std::nullopt, 64 * GiB, std::nullopt, {}};
    battery = -1;
    view->showAndRefresh(true);
    // Pending work is run before the view is grabbed; no virtual time needs to pass.
    loop->runPending();
    const QImage picture = platform::grabView(view.get());
    testsupport::saveScreenshot(picture, "device_info_view.png");
    const QColor white(Qt::white);
    struct Row {
        const char* name;
        double y;
        bool figure;  // false: the dash
    };
    const Row rows[] = {{"总内存", 0, true}, {"可用内存", 25, false}, {"硬盘空间", 50, true}, {"硬盘剩余", 75, false},
                        {"电池电量", 100, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // This is the smallest box around everything in the name's half of the row that is not
        // white; its width shows how far the writing reaches.
        const CGRect name = testsupport::boundsUnlike(picture, CGRectMake(0, r.y, 100, 20), white);
        EXPECT_GT(name.size.width, 40) << "the name is written: " << testsupport::rectText(name);
        EXPECT_GT(testsupport::pixelsLike(picture, CGRectMake(0, r.y, 100, 20), Qt::black, 96), 20) << "in black";
        const CGRect value = testsupport::boundsUnlike(picture, CGRectMake(100, r.y, 100, 20), white);
        if (r.figure) {
            EXPECT_GT(value.size.width, 40) << "a number: " << testsupport::rectText(value);
            EXPECT_GT(value.size.height, 8) << testsupport::rectText(value);
        } else {
            // Size alone tells the dash from a number: 5 to 24 points wide and at most 3 high,
            // where a number must be over 40 wide and over 8 high.
            EXPECT_GT(value.size.width, 4) << "a dash: " << testsupport::rectText(value);
            EXPECT_LT(value.size.width, 25) << testsupport::rectText(value);
            EXPECT_LE(value.size.height, 3) << "one stroke across: " << testsupport::rectText(value);
        }
        // The 5 points between one row and the next stay blank.
        if (r.y < 100) {
            // Rows start 25 apart and are 20 high, so the first gap is y 20 to 25. The last row,
            // at 100, has no row after it and is left out.
            EXPECT_EQ(testsupport::pixelsUnlike(picture, CGRectMake(0, r.y + 20, 200, 5), white), 0);
        }
    }
}

}  // namespace
