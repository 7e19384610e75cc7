// The class operations of the time-share chart and the K-line page that the
// quote message window and its callers use.
#include "charts/ChartObjects.h"
#include "charts/QMBCFenshiAnalysis.h"
#include "charts/QMBCNowAndTrace.h"
#include "charts/QMBCTechAnalysis.h"
#include "market/ChartObjectMakers.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBCMsgWnd.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Checks class-level operations of the charts: copying a quote record whose length depends on the
// market code, turning an integer into a date and time, and giving a window its chart objects. The
// first two call static functions directly with tables of values. The third needs the makers
// installed before a window is created, and resets them at the end to show that a new window then
// gets no chart.
TEST(ChartClassOperationsTest, MemcpyNowDataCopiesTheRecordOfTheMarket) {
    // Market code and the byte count returned, -1 where nothing is copied. The low byte counts
    // too: 0x1101 gives 112 but 0x1100 gives 80.
    const std::pair<std::uint16_t, int> cases[] = {
        {0x1101, 112}, {0x1201, 112}, {0x1100, 80}, {0x120E, 80}, {0x1000, 112}, {0x2101, 108},
        {0x4201, 96},  {0x5001, 96},  {0x8100, 24}, {0x3000, -1}, {0x0000, -1},  {0x9101, -1},
    };
    std::vector<char> source(112);
    for (int i = 0; i < 112; ++i) source[i] = static_cast<char>(i + 1);
    for (auto [market, expected] : cases) {
        // The buffer is 8 bytes longer than the longest record and prefilled, so a write past the
        // expected length shows up.
        std::vector<char> dest(120, '\x55');
        EXPECT_EQ(QMBCFenshiAnalysis::MemcpyNowData(dest.data(), source.data(), market), expected) << std::hex << market;
        // On -1 the whole buffer must still hold the fill.
        const int copied = expected < 0 ? 0 : expected;
        for (int i = 0; i < 120; ++i)
            ASSERT_EQ(dest[i], i < copied ? static_cast<char>(i + 1) : '\x55') << std::hex << market << " byte " << i;
    }
    char dest[112];
    EXPECT_EQ(QMBCFenshiAnalysis::MemcpyNowData(nullptr, source.data(), 0x1101), -1);
    EXPECT_EQ(QMBCFenshiAnalysis::MemcpyNowData(dest, nullptr, 0x1101), -1);
}

TEST(ChartClassOperationsTest, LongToDateReadsDatesAndMinuteForms) {
    // Minute forms carry no year and take it from this clock, so the expected 2025 depends on it
    // being fixed.
    testsupport::ScopedVirtualRunLoop loop(1'765'000'000.0);  // in December 2025
    struct Case {
        std::int32_t value;
        int year, month, day, hour, minute;
    };
    const Case cases[] = {
        {20261211, 2026, 12, 11, 0, 0},
        {19991231, 1999, 12, 31, 0, 0},
        {20261311, 2026, 1, 11, 0, 0},   // month 13 becomes 1
        {20260200, 2026, 2, 1, 0, 0},    // day 0 becomes 1
        {12110930, 2025, 12, 11, 9, 30}, // month, day, hour, minute of this year
        {1051455, 2025, 1, 5, 14, 55},
        {19699999, 2025, 1, 1, 99, 99},  // the largest minute form; out-of-range fields as mktime makes them
        {120261211, 2026, 12, 11, 0, 0}, // taken modulo 100000000
        {20380115, 2038, 1, 15, 0, 0},   // past 2038 as itself
    };
    for (const Case& c : cases) {
        QMBCOrvTime t = QMBCTechAnalysis::LongToDate(c.value);
        // Split as a minute form this is month 19, day 69, hour 99, minute 99, so only the year is
        // compared.
        if (c.value == 19699999) {
            EXPECT_EQ(t.GetYear(), 2025) << c.value;
            continue;
        }
        EXPECT_EQ(t.GetYear(), c.year) << c.value;
        EXPECT_EQ(t.GetMonth(), c.month) << c.value;
        EXPECT_EQ(t.GetDay(), c.day) << c.value;
        EXPECT_EQ(t.GetHour(), c.hour) << c.value;
        EXPECT_EQ(t.GetMinute(), c.minute) << c.value;
    }
}

TEST(ChartClassOperationsTest, InstalledMakersGiveTheWindowItsChartObjects) {
    testsupport::ScopedVirtualRunLoop loop;
    InstallChartObjectMakers();
    {
        QMBCMsgWnd window;
        window.m_ShowNowAndTrace = 14;
        window.Create(QMBCOrvRectMake(0, 0, 400, 300), MENU_HQ_TREND, nullptr, nullptr, 0, 1);
        EXPECT_TRUE(dynamic_cast<QMBCFenshiAnalysis*>(window.GetFenShiObj()->GetFenshiObj()));
        auto* panel = dynamic_cast<QMBCNowAndTrace*>(window.m_pNowAndTrace.get());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->m_bDrawNewReport, 1);
        window.GetFenShiObj()->SetPageType(2, 1);
        EXPECT_TRUE(dynamic_cast<QMBCTechAnalysis*>(window.GetFenShiObj()->GetTechObj()));
    }
    // The first window has left its scope by now, so it no longer needs the makers.
    ResetChartObjectMakers();
    QMBCMsgWnd bare;
    bare.Create(QMBCOrvRectMake(0, 0, 400, 300), MENU_HQ_TREND, nullptr, nullptr, 0, 1);
    EXPECT_EQ(bare.GetFenShiObj()->GetFenshiObj(), nullptr) << "without the charts installed";
}
