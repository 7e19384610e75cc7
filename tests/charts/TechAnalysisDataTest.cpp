// The K-line page's data: request bytes per period, the continued-request
// count, answers taken and refused, merging, the volume divisor, and the
// changes of stock and period.
#include "TechAnalysisTestSupport.h"
#include "charts/QMBCTechMasterObj.h"
#include "core/QMBCHqDataBufferArray_Kpe.h"

#include <gtest/gtest.h>

using charttest::ChartHome;
using klinetest::KLineWindow;
using klinetest::bar;
using klinetest::series;
using mkttest::le16;
using mkttest::le32;
using mkttest::u16At;
using mkttest::i32At;

namespace {

// Dates come out in stored order, so a comparison with a list checks the sorting and the removal
// of repeats as well as the contents.
std::vector<std::uint32_t> datesOf(const QMBCTechAnalysis& page) {
    std::vector<std::uint32_t> out;
    for (const auto& b : page.m_pData) out.push_back(b.m_lDate);
    return out;
}

// The request as the server reads it, written apart from the builder.
std::string expectedRequest(std::uint8_t index, std::int32_t key, const std::string& code, std::uint16_t option,
                            std::int16_t perBar, std::int32_t begin, std::uint16_t days, std::int16_t period) {
    // With an 8-byte code the fields start at type 0, index 2, key 4, code 8, option word 18,
    // units per bar 20, begin 24, count 28, period code 30 and the repeated code 32. Four zero
    // bytes bring the total to 44. The tests below read offsets 18, 24 and 28 directly, so a
    // change of layout must be carried into them too.
    return le16(HQ_DAY_DATA) + std::string(1, static_cast<char>(index)) + std::string(1, '\0') + le32(key) + code +
           le16(3) + le16(option) + le16(static_cast<std::uint16_t>(perBar)) + le16(0) + le32(begin) + le16(days) +
           le16(static_cast<std::uint16_t>(period)) + code + std::string(4, '\0');
}

}  // namespace

// OnF8 sets the period and sends the request in one call. The count in it is the number of bars
// the K-line object needs times the base units in one bar, so 50 month bars would ask for 30 * 50
// = 1500 days.
TEST(TechAnalysisDataTest, RequestBytesFollowThePeriodTable) {
    ChartHome home;
    struct Case {
        int period;
        std::int16_t perBar, code;
        const char* name;
    };
    // Periods made of the same base bars share a code and differ only in units per bar: 15 minutes
    // is three 5-minute bars, 60 minutes is twelve, a week is 7 days and a month 30.
    const Case cases[] = {{0, 1, 0xC0, "1分钟"}, {1, 1, 0x30, "5分钟"}, {2, 3, 0x30, "15分钟"},
                          {3, 6, 0x30, "30分钟"}, {4, 12, 0x30, "60分钟"}, {5, 1, 0x10, "日 线"},
                          {6, 7, 0x10, "周 线"},   {7, 30, 0x10, "月 线"}};
    for (const Case& c : cases) {
        KLineWindow w;
        w.page->OnF8(c.period);
        ASSERT_FALSE(w.sender.sent.empty()) << c.period;
        const std::string sent = w.lastSent();
        ASSERT_EQ(sent.size(), 44u) << c.period;
        const int need = w.page->m_pKLineObj->GetNeedDataNumber();
        ASSERT_GT(need, 0);
        // The index byte is copied from the sent request itself, so its value is not checked here;
        // all the other bytes are.
        EXPECT_EQ(sent, expectedRequest(static_cast<std::uint8_t>(sent[2]), w.page->GetKey(),
                                        mkttest::codeBytes(0x1101, "600000"), 0, c.perBar, 0,
                                        static_cast<std::uint16_t>(c.perBar * need), c.code))
            << "period " << c.period;
        EXPECT_EQ(w.page->m_strPKLineName, c.name);
    }
}

// The option word at offset 18 is 32 with the setting on and 0 with it off.
TEST(TechAnalysisDataTest, ExRightsSettingPutsThirtyTwoIntoTheOptionWord) {
    ChartHome home;
    for (int setting : {0, 1}) {
        // The setting lives in the shared style object, not in the page, and is written before the
        // window is built and before the request goes out.
        g_pDefStyle->m_pParam->SetKLineChuQuan(setting);
        KLineWindow w;
        w.request();
        ASSERT_EQ(w.lastSent().size(), 44u);
        EXPECT_EQ(u16At(w.lastSent(), 18), setting ? 32 : 0);
    }
}

// At 1100 month bars the product is 30 * 1100 = 33000. That is past the signed 16-bit limit of
// 32767, though it would still fit an unsigned word. The fallback is a plain 200, not 200 times
// the units per bar.
TEST(TechAnalysisDataTest, AskedCountThatOverflowsSixteenBitsFallsBackToTwoHundred) {
    ChartHome home;
    KLineWindow w;
    // The width must be set before OnF8, because OnF8 sends the request and the needed bar count
    // grows with the width.
    w.page->SetSize(QMBCOrvRectMake(0, 0, 13000, 500));  // over 1100 cells of 11 pixels
    w.page->OnF8(7);  // 30 days a bar
    ASSERT_GT(30 * w.page->m_pKLineObj->GetNeedDataNumber(), 32767);
    EXPECT_EQ(u16At(w.lastSent(), 28), 200);
}

// A continued request is for 100 bars, whatever the first one asked for. With month bars that is
// 100 * 30 = 3000 in each round; multiplying the previous count again would give 90000 in the
// second.
TEST(TechAnalysisDataTest, ContinuedRequestsAskForTheirOwnCountInsteadOfMultiplyingTheLast) {
    ChartHome home;
    KLineWindow w;
    w.page->OnF8(7);  // month bars
    const int need = w.page->m_pKLineObj->GetNeedDataNumber();
    EXPECT_EQ(u16At(w.lastSent(), 28), 30 * need);
    w.answer(series(10));
    // The begin position counts bars received, not days: ten month bars give 10, not 300, while
    // the count field of the same request is in days.
    EXPECT_EQ(std::int32_t{w.page->m_pAsk.m_lBeginPosition}, 10);
    for (int round = 0; round < 3; ++round) {
        // No answer is delivered inside the loop, so the begin position stays at 10. The cursor is
        // put back each round so that every press starts from the same place.
        w.page->m_nCursorPos = 3;
        w.page->OnKey(OrvMSG{256, 37, 17});  // Ctrl+Left at the first screen
        const std::string sent = w.lastSent();
        EXPECT_EQ(u16At(sent, 28), 3000) << "100 month bars, round " << round;
        EXPECT_EQ(i32At(sent, 24), 10) << "continues after the bars held";
    }
}

// A no-data answer with the page's own key sets the begin position to -1, and the next request
// then sends 0 as its begin. The foreign answer has to come first: after the own one the position
// would already have left 30.
TEST(TechAnalysisDataTest, NoDataWithThePagesKeyRestartsFromTheNewestBarsOtherKeysDoNot) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(30));
    ASSERT_EQ(std::int32_t{w.page->m_pAsk.m_lBeginPosition}, 30);
    const std::string foreign = mkttest::answerHead(HQ_NO_DATA, 1, w.page->GetKey() + 1);
    w.page->OnUpdateData(foreign.data(), static_cast<std::int32_t>(foreign.size()));
    EXPECT_EQ(std::int32_t{w.page->m_pAsk.m_lBeginPosition}, 30) << "another requester's no-data";
    const std::string own = mkttest::answerHead(HQ_NO_DATA, 1, w.page->GetKey());
    w.page->OnUpdateData(own.data(), static_cast<std::int32_t>(own.size()));
    EXPECT_EQ(std::int32_t{w.page->m_pAsk.m_lBeginPosition}, -1);
    w.page->RequestDayLineData(nullptr);
    EXPECT_EQ(i32At(w.lastSent(), 24), 0);
}

// A refused answer must leave both the bar count and the begin position at 0. Were the position to
// move without bars being stored, the next request would skip history.
TEST(TechAnalysisDataTest, AnswersThePageDoesNotOwnOrThatAreShortChangeNothing) {
    ChartHome home;
    const auto bars = series(5);
    struct Case {
        const char* what;
        std::function<std::string(const QMBCTechAnalysis&)> answer;
    };
    const CodeInfo other = mkttest::code(0x1101, "600001");
    // The answers are built by functions because the key belongs to a page that does not exist
    // until the loop creates it. Two cases claim more bars than the five supplied: 6 is one too
    // many, and 0x7FFFFFFF would overflow 32 bits if multiplied by the size of a bar.
    const Case cases[] = {
        {"another key", [&](const QMBCTechAnalysis& p) { return klinetest::dayAnswer(p.GetKey() + 1, p.m_stockInfo.m_ciStockCode, bars); }},
        {"another code", [&](const QMBCTechAnalysis& p) { return klinetest::dayAnswer(p.GetKey(), other, bars); }},
        {"count past the bytes", [&](const QMBCTechAnalysis& p) { return klinetest::dayAnswer(p.GetKey(), p.m_stockInfo.m_ciStockCode, bars, 0, 6); }},
        {"huge count", [&](const QMBCTechAnalysis& p) { return klinetest::dayAnswer(p.GetKey(), p.m_stockInfo.m_ciStockCode, bars, 0, 0x7FFFFFFF); }},
        {"cut inside a bar", [&](const QMBCTechAnalysis& p) {
             // Three bytes are missing from the last bar only, yet the whole answer is refused;
             // the four complete bars before it are not kept.
             std::string a = klinetest::dayAnswer(p.GetKey(), p.m_stockInfo.m_ciStockCode, bars);
             return a.substr(0, a.size() - 3);
         }},
        {"head only", [&](const QMBCTechAnalysis& p) { return klinetest::dayAnswer(p.GetKey(), p.m_stockInfo.m_ciStockCode, bars).substr(0, 18); }},
    };
    for (const Case& c : cases) {
        // A new window for each case keeps bars or positions left by one answer from affecting the
        // next.
        KLineWindow w;
        w.request();
        const std::string a = c.answer(*w.page);
        w.page->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
        EXPECT_EQ(w.page->m_nValueNum, 0) << c.what;
        EXPECT_EQ(std::int32_t{w.page->m_pAsk.m_lBeginPosition}, 0) << c.what;
    }
}

// The 5 passed to answer marks the bars as coming from the cache. Day bars (period 5) take all
// four, week bars (period 6) take none. The begin position stays at 0 in both cases, so the next
// request still starts from the newest bars.
TEST(TechAnalysisDataTest, CacheAnswersAreTakenOnlyForPlainDayBars) {
    ChartHome home;
    for (int period : {5, 6}) {
        KLineWindow w;
        w.page->OnF8(period);
        w.answer(series(4), 5);
        EXPECT_EQ(w.page->m_nValueNum, period == 5 ? 4 : 0) << period;
        EXPECT_EQ(std::int32_t{w.page->m_pAsk.m_lBeginPosition}, 0) << "a cache answer does not count as received";
        // The week page holds no bars, so reading its first element would be out of range. On the
        // day page the cached bar carries the 0x800 bit.
        if (period == 5) {
            EXPECT_TRUE(w.page->m_pData[0].m_lNationalDebtRatio & 0x800);
        }
    }
}

// The value is kept in the window, not the page. It changes only when the key, the field
// 0x80000000 and a nonzero count all agree; each of the first three calls breaks one of these.
TEST(TechAnalysisDataTest, CirculatingSharesComeOnlyFromThePagesOwnFinanceAnswer) {
    ChartHome home;
    KLineWindow w;
    auto finance = [&](std::int32_t key, std::uint32_t field, std::int32_t count, float value) {
        std::string a = mkttest::answerHead(HQ_FINANCE, 1, key, mkttest::codeBytes(0x1101, "600000")) +
                        le32(static_cast<std::int32_t>(field)) + le32(count);
        a.append(reinterpret_cast<const char*>(&value), 4);
        w.page->OnUpdateData(a.data(), static_cast<std::int32_t>(a.size()));
    };
    // 7 is a marker that differs from the 123 sent, so a wrongly accepted answer shows up.
    w.window.m_fCaiWuLiuTong = 7;
    finance(w.page->GetKey() + 1, 0x80000000u, 1, 123.0f);
    EXPECT_EQ(w.window.m_fCaiWuLiuTong, 7) << "another requester";
    finance(w.page->GetKey(), 11, 1, 123.0f);
    EXPECT_EQ(w.window.m_fCaiWuLiuTong, 7) << "another field";
    // The four value bytes are still sent here, so only the count of 0 says that there is no
    // value.
    finance(w.page->GetKey(), 0x80000000u, 0, 123.0f);
    EXPECT_EQ(w.window.m_fCaiWuLiuTong, 7) << "no value";
    finance(w.page->GetKey(), 0x80000000u, 1, 123.0f);
    EXPECT_EQ(w.window.m_fCaiWuLiuTong, 123.0f);
}

// On a repeated date the later bar wins, both within one answer (20260107 closes at 15, not 11)
// and across answers (20260106 goes from 12 to 13). The first answer puts the cursor on the last
// bar. Later ones leave its index alone, so when two older bars arrive in front, index 0 moves
// from 20260110 to 20260108.
TEST(TechAnalysisDataTest, MergingKeepsOneBarPerDateAscending) {
    ChartHome home;
    struct Case {
        const char* what;
        std::vector<std::vector<StockCompDayDataEx>> answers;
        std::vector<std::uint32_t> dates;
        std::vector<std::int32_t> closes;
        int cursor;
    };
    const Case cases[] = {
        {"first answer in order", {{bar(20260105, 10, 12, 9, 11), bar(20260106, 11, 13, 10, 12)}},
         {20260105, 20260106}, {11, 12}, 1},
        {"first answer unsorted with a repeated date",
         {{bar(20260107, 10, 12, 9, 11), bar(20260105, 11, 13, 10, 12), bar(20260107, 11, 13, 10, 15)}},
         {20260105, 20260107}, {12, 15}, 1},
        {"later answer overlaps one day and adds one",
         {{bar(20260105, 10, 12, 9, 11), bar(20260106, 11, 13, 10, 12)},
          {bar(20260106, 11, 14, 10, 13), bar(20260107, 13, 15, 12, 14)}},
         {20260105, 20260106, 20260107}, {11, 13, 14}, 1},
        {"older history in front", {{bar(20260110, 10, 12, 9, 11)}, {bar(20260108, 9, 10, 8, 9), bar(20260109, 9, 11, 8, 10)}},
         {20260108, 20260109, 20260110}, {9, 10, 11}, 0},
        {"bars without a date or price dropped",
         {{bar(0, 10, 12, 9, 11), bar(20260105, 10, 12, 9, 0), bar(20260106, 10, 12, 9, 11), bar(20260107, -1, 12, 9, 11)}},
         {20260106}, {11}, 0},
        {"an answer of only refused bars leaves the held ones",
         {{bar(20260105, 10, 12, 9, 11)}, {bar(20260106, 0, 0, 0, 0)}}, {20260105}, {11}, 0},
    };
    for (const Case& c : cases) {
        KLineWindow w;
        w.request();
        for (const auto& a : c.answers) w.answer(a);
        EXPECT_EQ(datesOf(*w.page), c.dates) << c.what;
        std::vector<std::int32_t> closes;
        for (const auto& b : w.page->m_pData) closes.push_back(b.m_lClosePrice);
        EXPECT_EQ(closes, c.closes) << c.what;
        EXPECT_EQ(w.page->m_nValueNum, static_cast<int>(c.dates.size())) << c.what;
        EXPECT_EQ(w.page->m_nCursorPos, c.cursor) << c.what;
        // The K-line object keeps its own point count, which must follow the page's after every
        // merge, including one that dropped bars or added none.
        EXPECT_EQ(w.page->m_pKLineObj->m_nHoriPoints, w.page->m_nValueNum) << c.what;
    }
}

// This is the reverse of the rule for ordinary answers, where the later bar wins. The held close
// of 11 survives the cached 99, while the cached bar for the new date 20260106 is still added.
TEST(TechAnalysisDataTest, CachedBarNeverReplacesAHeldBarOfTheSameDate) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer({bar(20260105, 10, 12, 9, 11)});
    w.answer({bar(20260105, 10, 12, 9, 99), bar(20260106, 11, 13, 10, 12)}, 5);
    ASSERT_EQ(w.page->m_nValueNum, 2);
    EXPECT_EQ(w.page->m_pData[0].m_lClosePrice, 11);
    EXPECT_EQ(w.page->m_pData[1].m_lClosePrice, 12);
}

TEST(TechAnalysisDataTest, VolumeDivisorIsAHundredOnlyForWeekAndMonthBarsOfIndexes) {
    ChartHome home;
    struct Case {
        std::uint16_t market;
        const char* code;
        int period;
        int div;
    };
    // The letter in the code may be in either case. A zero low byte in the market is not enough:
    // 0x2100 has one, like 0x1100 and 0x1200, but keeps a divisor of 1 even for week bars.
    const Case cases[] = {{0x1100, "1A0001", 6, 100}, {0x1100, "1a0001", 7, 100}, {0x1200, "2A01", 6, 100},
                          {0x1101, "600000", 6, 1},   {0x1100, "000001", 7, 100}, {0x110E, "000300", 6, 100},
                          {0x1100, "1A0001", 5, 1},   {0x1100, "1A0001", 2, 1},   {0x2100, "HSI", 6, 1}};
    for (const Case& c : cases) {
        KLineWindow w(mkttest::stock(c.market, c.code));
        w.page->OnF8(c.period);
        // The page gives the divisor as soon as stock and period are known. The indicator object's
        // copy is checked after bars have arrived.
        EXPECT_EQ(w.page->GetZsIndexDiv(), c.div) << c.code << " period " << c.period;
        w.answer(series(3));
        EXPECT_EQ(w.page->m_pTechAnaObj->GetTechObj()->m_iDiv, c.div) << c.code;
    }
}

// SetStock clears the old state but sends nothing, so the caller has to make the request for the
// new stock. The begin position goes from 40 back to 0; left alone, that request would skip the
// newest 40 bars.
TEST(TechAnalysisDataTest, ChangeOfStockDropsBarsCursorAndRangeAndAsksNothingItself) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(40));
    w.page->m_bDrawCurLine = true;
    w.page->m_nLastAreaBegin = 3;
    w.page->m_nLastAreaEnd = 9;
    const std::size_t before = w.sender.sent.size();
    const StockUserInfo next = mkttest::stock(0x1101, "600001");
    w.page->SetStock(&next);
    EXPECT_EQ(w.page->m_nValueNum, 0);
    EXPECT_TRUE(w.page->m_pData.empty());
    EXPECT_FALSE(w.page->m_bDrawCurLine);
    // -10 is the value of the range start when no range is selected.
    EXPECT_EQ(w.page->m_nLastAreaBegin, -10);
    EXPECT_EQ(w.page->m_pKLineObj->m_nHoriPoints, 0);
    EXPECT_EQ(mkttest::codeText(&w.page->m_stockInfo), "600001");
    EXPECT_EQ(std::int32_t{w.page->m_pAsk.m_lBeginPosition}, 0);
    EXPECT_EQ(w.sender.sent.size(), before);
}

// A new page starts on day bars, period 5, so the first press gives 6. Nine presses go once round
// the eight periods and one further, passing the wrap from 7 to 0.
TEST(TechAnalysisDataTest, F8StepsThroughThePeriodsAndWrapsToOneMinute) {
    ChartHome home;
    KLineWindow w;
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) {
        w.page->OnKey(OrvMSG{257, 119, 0});
        seen.push_back(w.page->m_nPKLineType);
    }
    EXPECT_EQ(seen, (std::vector<int>{6, 7, 0, 1, 2, 3, 4, 5, 6}));
    w.page->OnF8(12);
    EXPECT_EQ(w.page->m_nPKLineType, 5) << "an index past the table is day bars";
}

// Request and answer go through the test server here, so the page's bytes must be understood by a
// separate reader and the reply must merge back, for all eight periods.
TEST(TechAnalysisDataTest, BarsFromTheTestServerArriveForEveryPeriod) {
    ChartHome home;
    testserver::QuoteFeed feed(testserver::QuoteMarket::Small());
    const testserver::Security& s = feed.securities().front();
    for (int period = 0; period < 8; ++period) {
        KLineWindow w(charttest::stockOf(s));
        w.page->OnF8(period);
        const auto answers = feed.answer(1, w.lastSent());
        ASSERT_EQ(answers.size(), 1u) << period;
        w.page->OnUpdateData(answers[0].data(), static_cast<std::int32_t>(answers[0].size()));
        ASSERT_GT(w.page->m_nValueNum, 0) << period;
        const int perBar = period == 7 ? 30 : period == 6 ? 7 : period >= 2 && period <= 4 ? std::vector<int>{3, 6, 12}[static_cast<std::size_t>(period - 2)] : 1;
        // The count in the request is in base units, so it is divided by the units per bar to get
        // bars: 1500 days at 30 a bar would be 50.
        EXPECT_EQ(w.page->m_nValueNum, u16At(w.lastSent(), 28) / perBar) << period;
        for (int i = 1; i < w.page->m_nValueNum; ++i)
            ASSERT_LT(w.page->m_pData[static_cast<std::size_t>(i) - 1].m_lDate, w.page->m_pData[static_cast<std::size_t>(i)].m_lDate) << period;
        const std::uint32_t newest = w.page->m_pData.back().m_lDate;
        if (period >= 5) EXPECT_EQ(newest, 20261214u) << period;
        else EXPECT_EQ(newest / 10000, 1214u) << "minute stamps mmddhhmm, period " << period;
        // More history continues where the first answer stopped.
        const int held = w.page->m_nValueNum;
        // With the cursor on the first bar, Ctrl+Left asks for 100 older bars. The total grows by
        // exactly 100 only if none of them repeats a held date, and an unchanged newest date shows
        // that they went in front.
        w.page->m_nCursorPos = 0;
        w.page->OnKey(OrvMSG{256, 37, 17});
        const auto more = feed.answer(1, w.lastSent());
        ASSERT_EQ(more.size(), 1u);
        w.page->OnUpdateData(more[0].data(), static_cast<std::int32_t>(more[0].size()));
        EXPECT_EQ(w.page->m_nValueNum, held + 100) << period;
        EXPECT_EQ(w.page->m_pData.back().m_lDate, newest) << period;
    }
}

// Choosing an indicator stores its name in the shared parameters, and a new page turns that name
// back into the index. The inner block destroys the first window before the second is built, so
// only the stored name links them.
TEST(TechAnalysisDataTest, SavedIndicatorNameRestoresIncludingWR) {
    ChartHome home;
    {
        KLineWindow w;
        w.request();
        w.answer(series(80));
        ASSERT_EQ(w.page->SetTechAnaObj(1688), 1);
        EXPECT_STREQ(g_pDefStyle->m_pParam->GetGifZbkind(), "W%R");
    }
    KLineWindow again;
    EXPECT_EQ(again.page->m_nTechIndex, 1688);
    EXPECT_STREQ(again.page->m_pTechAnaObj->GetTechName(), "W%R");
}

// A refused index returns 0 and leaves the current indicator, 22, in place. An accepted one can be
// chosen with no bars held; its curves are filled once the answer arrives.
TEST(TechAnalysisDataTest, IndicatorChosenBeforeBarsArriveIsComputedWhenTheyDo) {
    ChartHome home;
    KLineWindow w;
    EXPECT_EQ(w.page->SetTechAnaObj(1693), 0) << "outside the lower pane's choices";
    EXPECT_EQ(w.page->m_nTechIndex, 22);
    ASSERT_EQ(w.page->SetTechAnaObj(1677), 1);
    EXPECT_STREQ(w.page->m_pTechAnaObj->GetTechName(), "MACD");
    w.request();
    w.answer(series(120));
    QMBCTechObj* macd = w.page->m_pTechAnaObj->GetTechObj();
    // This must hold before element 119, the value for the last bar, is read. That value is then
    // checked against both the no-value mark and zero, so a curve that was only allocated or
    // cleared does not pass.
    ASSERT_EQ(macd->m_nValueNum, 120);
    EXPECT_NE(macd->CurveValues(0)[119], kNoValue);
    EXPECT_NE(macd->CurveValues(0)[119], 0);
}

// Argument 1 steps forward and 0 steps back. From 1677, the first step back lands on the choice
// between the two ends and the second on 1692, the last one.
TEST(TechAnalysisDataTest, IndicatorSteppingGoesRoundBothWays) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(60));
    ASSERT_EQ(w.page->SetTechAnaObjTurn(1), 1);
    EXPECT_EQ(w.page->m_nTechIndex, 1677);
    ASSERT_EQ(w.page->SetTechAnaObjTurn(0), 1);
    ASSERT_EQ(w.page->SetTechAnaObjTurn(0), 1);
    EXPECT_EQ(w.page->m_nTechIndex, 1692);
    EXPECT_STREQ(w.page->m_pTechAnaObj->GetTechName(), QMBCTechMasterObj(nullptr, 1692).GetName());
}

// Each successful call moves the shown bar as well as returning its date, so the order of these
// calls matters. At either end the result is 0 and the position stays put: after the 0 at
// 20260105, the next step forward gives 20260106.
TEST(TechAnalysisDataTest, HistoryDatesStepFromTheShownBar) {
    ChartHome home;
    KLineWindow w;
    w.request();
    w.answer(series(3, 20260105));
    EXPECT_EQ(w.page->m_nCursorPosTemp, 2);
    EXPECT_EQ(w.page->GetNextHisActiveDate(), 0) << "at the newest bar";
    EXPECT_EQ(w.page->GetPreHisActiveDate(), 20260106);
    EXPECT_EQ(w.page->GetPreHisActiveDate(), 20260105);
    EXPECT_EQ(w.page->GetPreHisActiveDate(), 0) << "at the first bar";
    EXPECT_EQ(w.page->GetNextHisActiveDate(), 20260106);
    EXPECT_EQ(w.window.GetPreHisActiveDate(), 20260105) << "reached through the window";
}
