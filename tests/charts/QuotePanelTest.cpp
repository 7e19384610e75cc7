// The real-time quote panel: its formatters, the cells of every market's
// layouts in both forms, the ladders and Hong Kong levels, the tick rows,
// the clickable prices under real taps, paging, and the bottom quote strip.
#include "PanelTestSupport.h"
#include "core/QMBStringFunctions.h"
#include "core/StockRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

using charttest::ChartHome;
using charttest::RecordingCDC;
using paneltest::PanelWindow;

namespace {

// These repeat UPCOLOR, DOWNCOLOR and WHITE of paneltest::kColours as numbers, so they must change
// together. WHITE is 250,250,250 there so that it can be told from pure white.
constexpr std::int32_t kUpColour = 0xFF0000;
constexpr std::int32_t kDownColour = 0x00FF00;
constexpr std::int32_t kWhiteColour = 0xFAFAFA;

// Whether a recorded text shows exactly this text (in the colour, when given).
bool shows(const RecordingCDC& dc, const std::string& text, const std::string& colour = "") {
    // The search text includes the quotes, so "0.50" does not match a recorded "10.50". The colour
    // may stand anywhere in the line, and an empty one accepts any colour.
    for (const std::string& l : dc.with("text "))
        if (l.find("\"" + text + "\"") != std::string::npos && (colour.empty() || l.find(colour) != std::string::npos))
            return true;
    return false;
}

// Writes a colour in the form the recorded lines use, so that style colours can be passed to
// shows.
std::string cell(std::int32_t colour) { return RecordingCDC::hex(static_cast<std::uint32_t>(colour)); }

// Members are destroyed in reverse order: shown, which was given the address of page, goes before
// page, and home goes last. GoogleTest builds a new fixture for each test, so the messages of one
// test do not reach the next.
class QuotePanelTest : public ::testing::Test {
protected:
    ChartHome home{paneltest::kColours, paneltest::allMarkets()};
    charttest::ScopedTimeZone zone{"UTC"};
    mkttest::RecordingPage page;
    mkttest::ScopedShownPage shown{&page};
};

// A Shanghai A share with the given figures and nothing else.
HSStockRealTime shareOf(std::int32_t last, std::uint32_t total, float amount) {
    // All four prices are equal, and the order book stays zero. The amount goes into m_fAvgPrice:
    // the field carries money traded, and the average price comes from dividing it by the volume.
    HSStockRealTime r{};
    r.m_lOpen = last;
    r.m_lMaxPrice = last;
    r.m_lMinPrice = last;
    r.m_lNewPrice = last;
    r.m_lTotal = total;
    r.m_fAvgPrice = amount;
    r.m_nHand = 100;
    return r;
}

}  // namespace

// ---- Formatters ----

TEST(QuotePanelFormatTest, TotalHandsTurnToWanAndYiAboveTheirThresholds) {
    mkttest::ScopedStyle style(paneltest::kColours);
    // Both thresholds are exclusive: 10000 hands stay plain and 10001 become 1.00万; 100000000 is
    // still 10000.00万 and one more hand makes 1.00亿. Two places are rounded, as 1234.5678万 gives
    // 1234.57万. Each text starts with a plus.
    const struct {
        std::int64_t hands;
        const char* text;
    } cases[] = {{10000, "+10000"},           {10001, "+1.00万"},        {100000000, "+10000.00万"},
                 {100000001, "+1.00亿"},       {12345678, "+1234.57万"}, {200000000, "+2.00亿"},
                 {3000000000LL, "+30.00亿"}};
    for (const auto& c : cases) {
        QMBCHqDataBuffer buffer;
        QMBCNowAndTrace::GetTotalHandString(c.hands, &buffer);
        EXPECT_EQ(std::string(QMBBufferText(buffer)), c.text) << c.hands;
    }
    QMBCNowAndTrace::GetTotalHandString(5, nullptr);  // no buffer: nothing happens
}

TEST(QuotePanelFormatTest, AmountsOfAValueAndMultiplier) {
    mkttest::ScopedStyle style(paneltest::kColours);
    // The value is multiplied first: 12345678 × 100 = 1234567800 gives 12.35亿, rounded to two
    // places. In 万 the fraction is cut instead: 123456 × 100 = 12345600 is 1234.56万 and shows as
    // 1234万, not 1235万.
    const struct {
        double value;
        int multiplier, reference;
        const char* text;
    } cases[] = {
        {12345678, 100, 0, "+12.35亿"},
        {123456, 100, 0, "+1234万"},
        {50, 100, 4000, "+5000"},
        {50, 0, 10, "+50"},  // a multiplier below 1 counts as 1
    };
    for (const auto& c : cases) {
        QMBCHqDataBuffer buffer;
        QMBCNowAndTrace::GetAvgPriceString(c.value, c.multiplier, c.reference, &buffer);
        EXPECT_EQ(std::string(QMBBufferText(buffer)), c.text) << c.value << " × " << c.multiplier;
    }
}

TEST(QuotePanelFormatTest, OrderImbalanceTextAndColour) {
    mkttest::ScopedStyle style(paneltest::kColours);
    // The imbalance is (buy − sell) / (buy + sell): 300 against 100 gives 200 / 400 = 50%. Equal
    // sides show the dash, which also covers 0 against 0, where the sum could not be a divisor.
    // 100001 against 100000 is about 0.0005%, so the text is zero and the colour is white although
    // buy is larger.
    const struct {
        std::int64_t buy, sell;
        std::int32_t colour;
        const char* text;
    } cases[] = {
        {300, 100, kUpColour, "+50.00%"},  {100, 300, kDownColour, "-50.00%"},
        {100, 100, kWhiteColour, " \u2014"}, {0, 0, kWhiteColour, " \u2014"},
        {100001, 100000, kWhiteColour, " 0.00%"},  // truncated to 0
    };
    for (const auto& c : cases) {
        QMBCHqDataBuffer buffer;
        // One call yields both results: the colour is returned and the text is left in the buffer.
        EXPECT_EQ(QMBCNowAndTrace::GetWeiBiString(c.buy, c.sell, &buffer), c.colour) << c.buy << "/" << c.sell;
        EXPECT_EQ(std::string(QMBBufferText(buffer)), c.text) << c.buy << "/" << c.sell;
    }
}

// ---- The stock "now" layout ----

TEST_F(QuotePanelTest, ARiseShowsPriceChangeAndPercentInTheUpColour) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 10000), 2);
    ASSERT_NE(w.panel, nullptr);
    // In thousandths, 10500 − 10000 = 500 is the change of 0.50, and 500 / 10000 is 5.00%.
    w.setRecord(shareOf(10500, 0, 0));
    RecordingCDC dc;
    w.record(dc);
    EXPECT_TRUE(shows(dc, "10.50", paneltest::kUp)) << dc.all();
    EXPECT_TRUE(shows(dc, " 0.50", paneltest::kUp)) << "the change, a blank for its plus";
    EXPECT_TRUE(shows(dc, " 5.00%", paneltest::kUp));
}

TEST_F(QuotePanelTest, AnUnchangedPriceShowsZerosInWhiteWithTheSquare) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 10000), 2);
    w.setRecord(shareOf(10000, 0, 0));
    RecordingCDC dc;
    w.record(dc);
    EXPECT_TRUE(shows(dc, " 0.00", paneltest::kWhite)) << dc.all();
    // The percent uses pure white while the change uses the style's WHITE, so the two zeros are
    // told apart by colour as well as by text.
    EXPECT_TRUE(shows(dc, " 0.00%", paneltest::kPureWhite));
    const std::string change = paneltest::lineOf(dc, " 0.00");
    const QMBCOrvPoint at = paneltest::pointOf(change);
    // The square is a fill, not a text. It counts when it is in the style's white, its right edge
    // lies within 20 pixels left of the change, and its top is not above that text.
    bool square = false;
    for (const std::string& l : dc.with("fill ")) {
        int left = 0, top = 0, right = 0, bottom = 0;
        std::sscanf(l.c_str(), "fill %d,%d,%d,%d", &left, &top, &right, &bottom);
        if (l.find(paneltest::kWhite) != std::string::npos && right <= at.x && right > at.x - 20 && top >= at.y)
            square = true;
    }
    EXPECT_TRUE(square) << "a small white square left of the change";
}

TEST_F(QuotePanelTest, StockCellsFollowTheirFormulas) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 10000), 2);
    // 1234567800 shares in lots of 100 are 12345678 lots, shown as 1234.57万. The amount of 5e9
    // over those shares is 4.05, below the previous close of 10.00 and so in the down colour.
    HSStockRealTime r = shareOf(10500, 1234567800, 5.0e9f);
    r.m_lBuyPrice1 = 10490;
    r.m_lBuyCount1 = 300;
    r.m_lSellPrice1 = 10510;
    r.m_lSellCount1 = 100;
    w.setRecord(r);
    // The last trade of 2000 shares is 20 lots. Outside and inside are both 0: they show the dash,
    // yet keep their up and down colours.
    w.setOther(119, 2000, 0, 0);
    RecordingCDC dc;
    w.record(dc);
    // No constant in this file holds this colour, so it is read from the style in force; the
    // amount's colour below is taken the same way.
    const std::string totalHand = cell(g_pDefStyle->m_clTotalHand);
    const struct {
        const char* what;
        const char* text;
        std::string colour;
    } cases[] = {
        {"imbalance of 300 against 100", "50.00%", paneltest::kUp},
        {"bid − ask difference in lots", "2", paneltest::kUp},
        {"total of 12,345,678 lots", "1234.57万", totalHand},
        {"average price: amount over volume", "4.05", paneltest::kDown},
        {"last trade volume in lots", "20", ""},
        {"outside volume of 0", "\u2014", paneltest::kUp},
        {"inside volume of 0", "\u2014", paneltest::kDown},
        {"volume ratio without a five-day volume", "\u2014", paneltest::kWhite},
        {"turnover without circulating shares", "\u2014", totalHand},
        {"amount of 5e9", "50.00亿", cell(g_pDefStyle->m_clJinE)},
    };
    for (const auto& c : cases) EXPECT_TRUE(shows(dc, c.text, c.colour)) << c.what << "\n" << dc.all();
}

TEST_F(QuotePanelTest, BondAveragePricesAreScaledByExchange) {
    // Both bonds have the same figures: 1000000 over 10000 is 100. The 0x1203 code shows this as
    // 100.000, while the 0x1103 code shows a tenth of it, with two places.
    const struct {
        std::uint16_t type;
        const char* code;
        const char* average;
    } cases[] = {{0x1103, "010001", "10.00"}, {0x1203, "100001", "100.000"}};
    for (const auto& c : cases) {
        PanelWindow w(mkttest::stock(c.type, c.code, 9000), 2);
        HSStockRealTime r = shareOf(9500, 10000, 1000000.0f);
        r.m_nHand = 0;  // a bond's lot: one
        w.setRecord(r);
        RecordingCDC dc;
        w.record(dc);
        EXPECT_TRUE(shows(dc, c.average)) << c.code << "\n" << dc.all();
    }
}

TEST_F(QuotePanelTest, VolumeRatioCountsTheMarketsWholeDay) {
    // Hong Kong trades 330 minutes: 3300 lots in 165 minutes against 3300 a day is 2.00.
    StockUserInfo hk = mkttest::stock(0x2101, "01001", 58350);
    hk.m_l5DayVol = 3300;
    PanelWindow w(hk, 2, QMBCOrvRectMake(0, 0, 480, 600));
    HSHKStockRealTime r = paneltest::hongKongRecord();
    // The record's lot is 1000 shares, so 3300000 shares are the 3300 lots of the example.
    r.m_lTotal = 3300000;
    w.setRecord(r);
    // Minutes count from 0, so minute 164 means that 165 have passed: 3300 / 165 = 20 lots a
    // minute against 3300 / 330 = 10.
    w.setOther(164, 0, 0, 0);
    RecordingCDC dc;
    w.record(dc);
    EXPECT_TRUE(shows(dc, "2.00", paneltest::kUp)) << dc.all();
}

TEST_F(QuotePanelTest, MissingReferencesShowTheNoValueMark) {
    // No previous close, no volume, no five-day volume, no lot size.
    PanelWindow w(mkttest::stock(0x1101, "600000", 0), 2);
    // The last price is set while the previous close is 0, so a percent formed by plain division
    // would be infinite.
    HSStockRealTime r = shareOf(10500, 0, 0);
    r.m_nHand = 0;
    w.setRecord(r);
    RecordingCDC dc;
    w.record(dc);
    EXPECT_TRUE(shows(dc, " \u2014", paneltest::kPureWhite)) << "percent without a previous close\n" << dc.all();
    // Looks through every text drawn, so a division by zero in any cell shows up, not just in the
    // percent.
    for (const std::string& text : paneltest::texts(dc))
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;

    PanelWindow index(mkttest::stock(0x1100, "1A0001", 0), 2, QMBCOrvRectMake(0, 0, 600, 400));
    HSIndexRealTime figures = paneltest::indexRecord();
    index.window.SetIndexNowData(&figures);
    RecordingCDC indexDc;
    index.record(indexDc);
    // With the usual previous close of 3050.12 the amplitude would be (3080 − 3040) / 3050.12 =
    // 1.31%; here the divisor is 0.
    EXPECT_FALSE(shows(indexDc, "1.31%")) << "no amplitude without a previous close";
}

// ---- Market families and forms ----

TEST_F(QuotePanelTest, EachMarketIsDrawnByItsOwnLayoutInBothForms) {
    const StockUserInfo futures = mkttest::stock(0x4101, "IF2612", 3865200);
    const StockUserInfo unionCode = mkttest::stock(0x4651, "UN0001", 3865200);
    const StockUserInfo international = mkttest::stock(0x5110, "IX0001", 3865200);
    const StockUserInfo foreign = mkttest::stock(0x8101, "FX0001", 68500);
    const StockUserInfo hongKong = mkttest::stock(0x2101, "01001", 58350);
    const StockUserInfo index = mkttest::stock(0x1100, "1A0001", 3050120);
    const StockUserInfo share = mkttest::stock(0x1101, "600000", 7230);
    // The present and absent texts are matched whole, so captions must keep their trailing blanks.
    // The absent ones name cells of a neighbouring layout, which catches a market sent to the
    // wrong one.
    struct Case {
        const char* what;
        StockUserInfo stock;
        std::int16_t mode;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The same figure is written differently by each market. The settlement price 3880200 reads
    // 3880 for futures and 3880.20 for the international index, and the upper limit 4251720 reads
    // 4251, cut and not rounded. The Hong Kong fifth bid, 57.550, lies four steps of 0.250 under
    // the first bid of 58.550.
    const Case cases[] = {
        {"futures now", futures, 2, {"现结算 ", "3880", "涨停板 ", "4251", "123456", "40000"}, {"IEP "}},
        {"futures report", futures, 14, {"现结算 ", "3880"}, {}},
        {"0x465x now, not the futures grid", unionCode, 2, {"时间 ", "8.64万", "12万", "3866.200"}, {"现结算 "}},
        {"0x465x report", unionCode, 14, {"总手 ", "8.64万", "3853.200"}, {"时间 ", "现结算 "}},
        {"international now", international, 2, {"昨结算 ", "3880.20"}, {}},
        {"international report", international, 14, {"跌停板 ", "3478.68"}, {}},
        {"foreign exchange now", foreign, 2, {"开盘 ", "6.8520", "昨收 ", "6.8500", "卖① ", "6.8720"}, {}},
        {"foreign exchange report", foreign, 14, {"振幅 ", "0.73%"}, {}},
        {"Hong Kong now", hongKong, 2, {"IEP ", "手数 ", "1000", "买⑤ ", "57.550"}, {}},
        {"Hong Kong report", hongKong, 14, {"委差 ", "58.600"}, {"买① "}},
        {"index now", index, 2, {"上涨家数", "600", "平盘家数", "200", "400", "3080.00"}, {}},
        {"index report", index, 14, {"委卖 ", "40000", "3051.00"}, {}},
        {"stock report", share, 14, {"市盈率  ", "14.70", "9000万"}, {"卖① "}},
    };
    for (const Case& c : cases) {
        PanelWindow w(c.stock, c.mode, QMBCOrvRectMake(0, 0, 600, 500));
        ASSERT_NE(w.panel, nullptr) << c.what;
        // The top four bits choose the record: 0x4651 gives 0x4000 and so takes the futures
        // record, although its layout is not the futures grid.
        const std::uint16_t family = c.stock.m_ciStockCode.m_cCodeType & 0xF000;
        if (family == 0x4000 || family == 0x5000) w.setRecord(paneltest::futuresRecord(c.stock.m_lPrevClose));
        // The report's amplitude comes from this record: (68800 − 68300) / 68500 = 0.73%.
        if (family == 0x8000) w.setRecord(paneltest::foreignRecord());
        if (family == 0x2000) w.setRecord(paneltest::hongKongRecord());
        // Within the 0x1000 family a last digit of 0 means an index, as in 0x1100, whose figures
        // have their own entry point. The record holds no count of unchanged stocks; the expected
        // 200 is 1200 − 600 − 400.
        if (family == 0x1000 && (c.stock.m_ciStockCode.m_cCodeType & 0xF) == 0) {
            const HSIndexRealTime figures = paneltest::indexRecord();
            w.window.SetIndexNowData(&figures);
        } else if (family == 0x1000) {
            w.setRecord(paneltest::stockRecord());
            // Income per share for the price-earnings cell: 7.35 / 0.5 = 14.70.
            w.window.m_fCaiWuPerIncome = 0.5f;
        }
        w.setOther(100, 7, 40000, 46000);
        RecordingCDC dc;
        w.record(dc);
        for (const char* text : c.present) EXPECT_TRUE(shows(dc, text)) << c.what << ": " << text << "\n" << dc.all();
        for (const char* text : c.absent) EXPECT_FALSE(shows(dc, text)) << c.what << ": " << text;
    }
}

TEST_F(QuotePanelTest, OnTheKLinePageTheNowFormsShowCaptionsOnly) {
    const struct {
        StockUserInfo stock;
        const char* caption;
        const char* value;
    } cases[] = {{mkttest::stock(0x1100, "1A0001", 3050120), "最高 ", "3080.00"},
                 {mkttest::stock(0x1101, "600000", 7230), "均价 ", "7.35"}};
    for (const auto& c : cases) {
        PanelWindow w(c.stock, 2, QMBCOrvRectMake(0, 0, 600, 500));
        const HSIndexRealTime figures = paneltest::indexRecord();
        w.window.SetIndexNowData(&figures);
        if ((c.stock.m_ciStockCode.m_cCodeType & 0xF) != 0) w.setRecord(paneltest::stockRecord());
        // The page is switched after the figures are in, so a value that does not appear is held
        // back by the page and not simply absent. The captions prove that the panel was drawn at
        // all.
        w.window.OnTech();
        ASSERT_TRUE(w.window.IsTechPage());
        RecordingCDC dc;
        w.record(dc);
        EXPECT_TRUE(shows(dc, c.caption)) << c.caption << "\n" << dc.all();
        EXPECT_FALSE(shows(dc, c.value)) << c.value;
    }
}

TEST_F(QuotePanelTest, TheOneColumnIndexReportEndsWithTheThreeCounts) {
    PanelWindow w(mkttest::stock(0x1100, "1A0001", 3050120), 14, QMBCOrvRectMake(0, 0, 200, 500));
    const HSIndexRealTime figures = paneltest::indexRecord();
    w.window.SetIndexNowData(&figures);
    RecordingCDC dc;
    w.record(dc);
    // The texts come in drawing order, which the next check uses: from the first count caption on,
    // three captions follow each other with no count drawn between them.
    const std::vector<std::string> drawnTexts = paneltest::texts(dc);
    const auto rise = std::find(drawnTexts.begin(), drawnTexts.end(), "上涨家数");
    ASSERT_NE(rise, drawnTexts.end()) << dc.all();
    const std::vector<std::string> captions(rise, rise + 3);
    EXPECT_EQ(captions, (std::vector<std::string>{"上涨家数", "平盘家数", "下跌家数"}));
    const struct {
        const char* caption;
        const char* count;
    } rows[] = {{"上涨家数", "600"}, {"平盘家数", "200"}, {"下跌家数", "400"}};
    // As captions and counts are drawn separately, the pairing is checked by place: a count must
    // have the same y as its caption.
    for (const auto& row : rows)
        EXPECT_EQ(paneltest::pointOf(paneltest::lineOf(dc, row.caption)).y,
                  paneltest::pointOf(paneltest::lineOf(dc, row.count)).y)
            << row.caption;
}

// ---- Clickable prices under real taps ----

TEST_F(QuotePanelTest, DoubleTapsOnLadderPricesPostTheirRecords) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 9, QMBCOrvRectMake(0, 0, 400, 400));
    w.setRecord(paneltest::stockRecord());
    RecordingCDC dc;
    // Drawing comes before any tap, because it leaves the price rectangles that a tap is tested
    // against. The whole window is drawn, so recorded positions and taps share its coordinates.
    w.recordAndRender(dc, 400, 400);
    // The result is the index of the price record plus one, which leaves 0 for a miss. Here 7.36
    // and 7.40 are the first and fifth asks, records 6 and 10, with flag 1; 7.34 and 7.30 are the
    // first and fifth bids, records 1 and 5, with flag 2.
    const struct {
        const char* price;
        int result;
        int cell;
        int flag;
    } cases[] = {{"7.36", 7, 13, 1}, {"7.30", 6, 28, 2}, {"7.40", 11, 1, 1}, {"7.34", 2, 16, 2}};
    for (const auto& c : cases) {
        // Cleared for each tap, so that the count of 1 below belongs to this price alone.
        page.messages.clear();
        const QMBCOrvPoint at = paneltest::pointOf(paneltest::lineOf(dc, c.price));
        // A price that was not drawn gives an empty line and so the point -1,-1; the test stops
        // here instead of tapping outside the window.
        ASSERT_GE(at.x, 0) << c.price << "\n" << dc.all();
        EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{at.x + 3, at.y + 3}), c.result) << c.price;
        ASSERT_EQ(page.messages.size(), 1u) << c.price;
        EXPECT_EQ(page.messages[0].msg, MSG_CLICK_PRICE);
        const ClickMaiMaiPrice* record = page.messages[0].wParam.as<ClickMaiMaiPrice>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_nCell, c.cell) << c.price;
        EXPECT_EQ(record->m_cFlag, c.flag) << c.price;
        // The record holds the price in currency units, not in thousandths: 7.36 and not 7360.
        EXPECT_DOUBLE_EQ(record->m_dPrice, std::stod(c.price));
        EXPECT_EQ(mkttest::codeText(&record->m_stock), "600000");
        EXPECT_EQ(page.messages[0].lParam.number(), 0);
    }
}

TEST_F(QuotePanelTest, AnEdgeOfThePriceRectangleStillHitsIt) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 9, QMBCOrvRectMake(0, 0, 400, 400));
    w.setRecord(paneltest::stockRecord());
    RecordingCDC dc;
    w.recordAndRender(dc, 400, 400);
    // Record 6 is the first ask of this ladder, so a hit returns 7.
    const QMBCOrvRect r = w.panel->GetMaiMaiPrice(6)->m_rcPrice;
    // Right and bottom belong to the rectangle, unlike in the half-open rectangles common
    // elsewhere; the miss begins one pixel further on.
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{r.right, r.bottom}), 7);
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{r.left, r.top}), 7);
    // The two hits above have posted messages; clearing them lets the empty list below prove that
    // the miss posts none.
    page.messages.clear();
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{r.right + 1, r.top}), 0) << "one past the edge";
    EXPECT_TRUE(page.messages.empty());
}

TEST_F(QuotePanelTest, TheTwoListTickDisplayIsNotAskedAboutTaps) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 9, QMBCOrvRectMake(0, 0, 400, 400));
    w.setRecord(paneltest::stockRecord());
    RecordingCDC dc;
    w.recordAndRender(dc, 400, 400);
    const QMBCOrvRect r = w.panel->GetMaiMaiPrice(6)->m_rcPrice;
    // The mode changes after the drawing, so the rectangle is still there and the point lies
    // inside it: the 0 comes from the mode and not from a missing price.
    w.window.m_ShowNowAndTrace = 15;
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{r.left + 1, r.top + 1}), 0);
    EXPECT_TRUE(page.messages.empty());
}

TEST_F(QuotePanelTest, TheBigLastPriceIsRecordZero) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 2);
    w.setRecord(paneltest::stockRecord());
    RecordingCDC dc;
    w.recordAndRender(dc, 400, 600);
    const QMBCOrvPoint at = paneltest::pointOf(paneltest::lineOf(dc, "7.35"));
    // Record 0 answers with 1, following the same index-plus-one rule as the ladder.
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{at.x + 5, at.y + 5}), 1) << dc.all();
    ASSERT_EQ(page.messages.size(), 1u);
    const ClickMaiMaiPrice* record = page.messages[0].wParam.as<ClickMaiMaiPrice>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nCell, 0);
    EXPECT_EQ(record->m_cFlag, 1);
}

TEST_F(QuotePanelTest, HongKongLevelsStepByThePriceTick) {
    PanelWindow w(mkttest::stock(0x2101, "01001", 1450), 2, QMBCOrvRectMake(0, 0, 480, 600));
    HSHKStockRealTime r = paneltest::hongKongRecord();
    r.m_lNewPrice = 1500;
    // The five bids step down from 1.500 to 1.460 and the five asks up from 1.510 to 1.550. Just
    // the first level of each side is in the record; the other prices are computed from the tick.
    r.m_lBuyPrice = 1500;   // 1.500: a tick of 0.01
    r.m_lSellPrice = 1510;
    w.setRecord(r);
    RecordingCDC dc;
    w.recordAndRender(dc, 480, 600);
    for (const char* level : {"1.500", "1.490", "1.480", "1.470", "1.460", "1.510", "1.520", "1.550"})
        EXPECT_TRUE(shows(dc, level)) << level << "\n" << dc.all();
    // 20000 shares at 1000 to a lot are 20 lots. The numbers are padded with blanks, which the
    // exact match must include, and 0xFFC800 is TITLECOLOR=255,200,0.
    EXPECT_TRUE(shows(dc, "   20/ 3", RecordingCDC::hex(0xFFC800)))
        << "bid 1: 20 lots in 3 orders, in the title colour";
    // The third bid level.
    std::string third;
    // Keeps the last line with this text, where lineOf would return the first.
    for (const std::string& l : dc.with("text "))
        if (l.find("\"1.480\"") != std::string::npos) third = l;
    const QMBCOrvPoint at = paneltest::pointOf(third);
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{at.x + 3, at.y + 3}), 5);
    ASSERT_EQ(page.messages.size(), 1u);
    const ClickMaiMaiPrice* record = page.messages[0].wParam.as<ClickMaiMaiPrice>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nCell, 21);
    // In this layout a bid carries flag 1, whereas the stock ladder gives its bids flag 2; the
    // meaning of the flag depends on the layout.
    EXPECT_EQ(record->m_cFlag, 1);
    EXPECT_DOUBLE_EQ(record->m_dPrice, 1.48);
}

TEST_F(QuotePanelTest, ADrawingThatDoesNotHappenLeavesTheRecords) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 9, QMBCOrvRectMake(0, 0, 400, 400));
    w.setRecord(paneltest::stockRecord());
    RecordingCDC first;
    w.record(first);
    const QMBCOrvRect before = w.panel->GetMaiMaiPrice(6)->m_rcPrice;
    // A rectangle with some width makes the comparison below meaningful: an empty one would also
    // equal a record that had been reset.
    ASSERT_GT(before.right, before.left);
    // Two ways to suppress the drawing, each alone: first mode 5, then mode 9 again with the panel
    // hidden. Going back to 9 matters, or the second round would not show what Show(0) does by
    // itself.
    for (int step = 0; step < 2; ++step) {
        if (step == 0) w.window.m_ShowNowAndTrace = 5;
        else {
            w.window.m_ShowNowAndTrace = 9;
            w.panel->Show(0);
        }
        RecordingCDC dc;
        w.record(dc);
        EXPECT_TRUE(dc.lines.empty()) << dc.all();
        // A skipped drawing must not reset the record, so the price last drawn keeps its rectangle
        // and its flag.
        EXPECT_TRUE(w.panel->GetMaiMaiPrice(6)->m_rcPrice == before);
        EXPECT_EQ(w.panel->GetMaiMaiPrice(6)->m_cFlag, 1);
    }
}

TEST_F(QuotePanelTest, ACodeOfAnotherLayoutClearsThePricesOfTheLast) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 2);
    w.setRecord(paneltest::stockRecord());
    RecordingCDC first;
    w.record(first);
    // Makes sure that the share's layout did flag its price; otherwise the zeros below would prove
    // nothing.
    ASSERT_EQ(w.panel->GetMaiMaiPrice(0)->m_cFlag, 1);
    const StockUserInfo future = mkttest::stock(0x4101, "IF2612", 3865200);
    // The code changes in the same window and panel, so the price records of the share are still
    // there when the next layout is drawn.
    w.chart->SetStock(&future, 0);
    w.setRecord(paneltest::futuresRecord(3865200));
    RecordingCDC second;
    w.record(second);
    // Covers records 0 to 10, the last price and the ten levels. A flag left over would keep a
    // rectangle clickable where the new layout draws something else.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(w.panel->GetMaiMaiPrice(i)->m_cFlag, 0) << i;
}

// ---- Ticks ----

TEST_F(QuotePanelTest, TickMarkersCompareWithThePreviousTicksBidAndAsk) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 3, QMBCOrvRectMake(0, 0, 400, 300));
    w.setRecord(paneltest::stockRecord());
    const auto tick = [](std::int32_t price, std::uint32_t cumulative, std::int32_t bid, std::int32_t ask) {
        StockTick t{};
        t.m_nTime = 30;
        t.m_lNewPrice = price;
        t.m_lCurrent = cumulative;
        t.m_lBuyPrice = bid;
        t.m_lSellPrice = ask;
        return t;
    };
    // At the bid before, between, at the ask before.
    w.setTicks({tick(7230, 1000, 7220, 7240), tick(7220, 1600, 7200, 7250), tick(7230, 2300, 7220, 7240),
                tick(7240, 3200, 7230, 7250)});
    RecordingCDC dc;
    const QImage image = w.recordAndRender(dc, 400, 300);
    // Volumes are found by XIANSHOU, 255,255,0. Four ticks give three rows, since each row needs
    // the tick before it for its volume and its marker.
    const std::vector<std::string> volumes = [&] {
        std::vector<std::string> out;
        for (const std::string& l : dc.with("text "))
            if (l.find("#ffff00") != std::string::npos) out.push_back(l);
        return out;
    }();
    ASSERT_EQ(volumes.size(), 3u) << dc.all();
    EXPECT_NE(volumes[0].find("\"6\""), std::string::npos) << "1600 − 1000 shares in lots of 100";
    enum Marker { Down, Square, Up };
    // 7220 equals the earlier bid of 7220: Down. 7230 lies between 7200 and 7250: Square, although
    // the price rose from 7220, so the marker does not follow the last price. 7240 equals the
    // earlier ask of 7240: Up.
    const Marker expected[] = {Down, Square, Up};
    for (int row = 0; row < 3; ++row) {
        const QMBCOrvPoint v = paneltest::pointOf(volumes[static_cast<std::size_t>(row)]);
        // Markers are shapes and leave no text, so they are judged by their pixels in a box 22
        // wide and 20 high, just left of the volume. Blended edge pixels pass none of the three
        // thresholds and are not counted.
        int red = 0, green = 0, white = 0;
        for (int x = v.x - 24; x < v.x - 2; ++x)
            for (int y = v.y; y < v.y + 20; ++y) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
                if (qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80) ++green;
                if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) ++white;
            }
        // Red or green must outnumber both other colours; a tie falls to Square.
        const Marker seen = red > green && red > white ? Up : green > red && green > white ? Down : Square;
        EXPECT_EQ(seen, expected[row]) << "row " << row << ": red " << red << " green " << green << " white " << white;
        // An empty box would count 0, 0, 0 and pass as Square, so some coloured pixels are
        // required as well.
        EXPECT_GT(red + green + white, 4) << "row " << row;
    }
}

TEST_F(QuotePanelTest, TheTickRowsUnderTheGridShowEveryTickOfTheSnapshot) {
    // Fifteen ticks asked, fifteen held: the fourteen rows under the grid
    // show ticks 1 to 14, each against the one before.
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 1, QMBCOrvRectMake(0, 0, 400, 700));
    // The row count below rests on this number: fifteen ticks make fourteen neighbouring pairs.
    ASSERT_EQ(w.chart->GetTraceCount(), 15);
    w.setRecord(paneltest::stockRecord());
    w.setTicks(paneltest::ticks(7230, 15));
    RecordingCDC dc;
    w.record(dc);
    std::vector<std::string> clocks;
    // The ticks run from minute 60 to 64, drawn as 10:30 to 10:34, so the prefix 10:3 with a
    // length of 5 picks out their clocks and nothing longer.
    for (const std::string& text : paneltest::texts(dc))
        if (text.size() == 5 && text[2] == ':' && text.rfind("10:3", 0) == 0) clocks.push_back(text);
    EXPECT_EQ(clocks.size(), 14u) << dc.all();
    // The cumulative volume grows by 100 × (t + 1), so the last tick, t = 14, adds 1500 shares or
    // 15 lots.
    EXPECT_TRUE(shows(dc, "15", "#ffff00")) << "the last tick's volume: 1500 shares in lots";
}

TEST_F(QuotePanelTest, TicksPastTheSnapshotOrWithoutVolumeDrawNothing) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 3, QMBCOrvRectMake(0, 0, 400, 300));
    std::vector<StockTick> ticks = paneltest::ticks(7230, 3);
    // Takes the cumulative volume from the third tick, so that it is held but has no figure to
    // show.
    ticks[2].m_lCurrent = 0;
    w.setTicks(ticks);
    // Position 0 pairs the first two ticks. Position 1 needs the third, whose volume is 0, and
    // position 2 a fourth, which is not held; -1 and 5 lie outside on either side.
    const struct {
        int position;
        bool drawn;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, false}, {5, false}};
    for (const auto& c : cases) {
        RecordingCDC dc;
        w.panel->DrawTrace(&dc, 0, 400, 10, c.position, 0x1101, 7230, 1000, 2, 100, 4);
        EXPECT_EQ(!dc.lines.empty(), c.drawn) << "position " << c.position;
    }
}

// ---- Paging and size ----

TEST_F(QuotePanelTest, PagingWrapsWithinTheRows) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 2);
    // Up subtracts a page and goes to the last row when that falls below 0: 5 − 10 gives 13 of 14
    // rows. Down adds a page and returns to 0 past the end: 5 + 10 = 15 gives 0, while 5 + 2 = 7
    // stays. With 11 rows, 10 + 2 = 12 also wraps to 0.
    const struct {
        int row, page, pos;
        bool up;
        int result;
    } cases[] = {{14, 10, 5, true, 13}, {14, 10, 5, false, 0}, {14, 2, 5, true, 3}, {14, 2, 5, false, 7},
                 {11, 2, 10, false, 0}};
    for (const auto& c : cases) {
        w.panel->setM_cRow(static_cast<std::int8_t>(c.row));
        w.panel->setM_cPage(static_cast<std::int8_t>(c.page));
        w.panel->setM_cPos(static_cast<std::int8_t>(c.pos));
        if (c.up) w.panel->TurnUp();
        else w.panel->TurnDown();
        EXPECT_EQ(w.panel->m_cPos, c.result) << c.row << "/" << c.page << "/" << c.pos << (c.up ? " up" : " down");
    }
}

TEST_F(QuotePanelTest, AnEmptySizeKeepsTheRectangleButSetsThePage) {
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 2);
    const QMBCOrvRect before = w.panel->GetRect();
    // SetSize sets the page from this switch, 10 when it is off and 2 when it is on, even when it
    // ignores an empty rectangle.
    w.panel->SetPanauision(false);
    w.panel->SetSize(QMBCOrvRect{});
    EXPECT_TRUE(w.panel->GetRect() == before);
    EXPECT_EQ(w.panel->m_cPage, 10);
    w.panel->SetPanauision(true);
    w.panel->SetSize(QMBCOrvRect{});
    EXPECT_EQ(w.panel->m_cPage, 2);
}

TEST_F(QuotePanelTest, ATooShortRowBecomesTheTextHeightLessOne) {
    // The font size is static and is set before the window is made. Its height of 14 puts the
    // least row height at 13.
    QMBCDisStyleObj::m_szFont = QMBCOrvSize{10, 14};
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 2, QMBCOrvRectMake(0, 0, 400, 144));
    w.setRecord(paneltest::stockRecord());
    RecordingCDC dc;
    w.record(dc);
    // Fourteen rows in 140 pixels would be 10 high: they are 13.
    const int first = paneltest::pointOf(paneltest::lineOf(dc, "开盘 ")).y;
    const int next = paneltest::pointOf(paneltest::lineOf(dc, "昨收 ")).y;
    // The captions stand in neighbouring rows, so the distance between them is the row height
    // itself.
    EXPECT_EQ(next - first, 13) << dc.all();
}

// ---- Bottom quote strip ----

TEST_F(QuotePanelTest, TheStripShowsEachMarketAndFlagsOnlyShareholdingPrices) {
    // Here too the number of places depends on the market: 58600 reads 58.600 in Hong Kong, while
    // the futures price 3865200 + 18600 = 3883800 reads 3883, with its fraction cut.
    const struct {
        const char* what;
        StockUserInfo stock;
        const char* latest;
        int flag;
    } cases[] = {
        {"Shenzhen share", mkttest::stock(0x1201, "000001", 7230), "7.35", 1},
        {"index", mkttest::stock(0x1100, "1A0001", 3050120), "3070.00", 0},
        {"Hong Kong", mkttest::stock(0x2101, "01001", 58350), "58.600", 0},
        {"futures", mkttest::stock(0x4101, "IF2612", 3865200), "3883", 0},
    };
    for (const auto& c : cases) {
        PanelWindow w(c.stock, 5, QMBCOrvRectMake(0, 0, 800, 500));
        ASSERT_NE(w.strip, nullptr) << c.what;
        const std::uint16_t family = c.stock.m_ciStockCode.m_cCodeType & 0xF000;
        const HSIndexRealTime figures = paneltest::indexRecord();
        // Set for all four stocks; those that are not an index get the record of their own family
        // afterwards.
        w.window.SetIndexNowData(&figures);
        if (family == 0x1000 && (c.stock.m_ciStockCode.m_cCodeType & 0xF) != 0) w.setRecord(paneltest::stockRecord());
        if (family == 0x2000) w.setRecord(paneltest::hongKongRecord());
        if (family == 0x4000) w.setRecord(paneltest::futuresRecord(c.stock.m_lPrevClose));
        RecordingCDC dc;
        w.strip->Draw(&dc);
        EXPECT_TRUE(shows(dc, c.latest)) << c.what << "\n" << dc.all();
        // The strip has a single price record, and its flag is 1 just for the share; the other
        // markets show a price that cannot be tapped.
        EXPECT_EQ(w.strip->m_MaiMaiPrice->m_cFlag, c.flag) << c.what;
    }
}

TEST_F(QuotePanelTest, TheStripShowsNoValueWithoutItsReferences) {
    StockUserInfo share = mkttest::stock(0x1101, "600000", 7230);
    PanelWindow w(share, 5, QMBCOrvRectMake(0, 0, 800, 500));
    // The latest price is 0 while volume exists, and the stock has no five-day volume, so both the
    // percent and the ratio lack a term.
    w.setRecord(shareOf(0, 5000, 0));
    RecordingCDC dc;
    w.strip->Draw(&dc);
    const int percentX = paneltest::pointOf(paneltest::lineOf(dc, "涨幅 ")).x;
    // Counts dashes to the right of the percent label, so that one in a column further left does
    // not count. These dashes have no leading blank, unlike the panel's.
    int marks = 0;
    for (const std::string& l : dc.with("text "))
        if (l.find("\"\u2014\"") != std::string::npos && paneltest::pointOf(l).x > percentX) ++marks;
    EXPECT_EQ(marks, 2) << "no percent without a latest price, no ratio without a five-day volume\n" << dc.all();
}

TEST_F(QuotePanelTest, AShortStripUsesTheTextHeightLessOne) {
    QMBCDisStyleObj::m_szFont = QMBCOrvSize{10, 14};
    PanelWindow w(mkttest::stock(0x1101, "600000", 7230), 5, QMBCOrvRectMake(0, 0, 800, 500));
    // Two rows in 20 pixels would be 10 high, less than the text height of 14 less one, so the
    // strip takes 13.
    w.strip->SetSize(QMBCOrvRectMake(0, 400, 800, 420));
    RecordingCDC dc;
    w.strip->Draw(&dc);
    // The second row starts at the top of 400, plus one row of 13, plus the inset of 10 that the
    // first row has as well.
    EXPECT_EQ(paneltest::pointOf(paneltest::lineOf(dc, "最低 ")).y, 400 + 13 + 10) << dc.all();
}

TEST_F(QuotePanelTest, NoTextOfTheStripRunsIntoTheNextOnItsRow) {
    // The strip under a wide chart and the single-stock page's header, with
    // figures of five digits before the point and a fall to the limit.
    const HSStockRealTime plain = paneltest::stockRecord();
    // 10139270 thousandths are 10139.27, against a previous close of 9800.00.
    HSStockRealTime fiveDigits = shareOf(10139270, 12345600, 90000000.0f);
    fiveDigits.m_lMaxPrice = 10185930;
    fiveDigits.m_lMinPrice = 9414070;
    // 8820.00 is 10% under 9800.00. The low falls with the last price, so the record stays
    // consistent, and the high keeps its five digits.
    HSStockRealTime limitFall = fiveDigits;
    limitFall.m_lNewPrice = 8820000;
    limitFall.m_lMinPrice = 8820000;
    const struct {
        const char* what;
        QMBCOrvRect rect;
        std::int32_t prevClose;
        HSStockRealTime record;
    } cases[] = {
        {"wide", QMBCOrvRectMake(0, 400, 800, 500), 7230, plain},
        {"page header, five digits", QMBCOrvRectMake(0, 0, 804, 100), 9800000, fiveDigits},
        {"page header, limit fall", QMBCOrvRectMake(0, 0, 804, 100), 9800000, limitFall},
    };
    for (const auto& c : cases) {
        StockUserInfo share = mkttest::stock(0x1101, "600000", c.prevClose);
        share.m_l5DayVol = 90000;
        PanelWindow w(share, 5, QMBCOrvRectMake(0, 0, 800, 500));
        ASSERT_NE(w.strip, nullptr);
        w.setRecord(c.record);
        w.setOther(120, 500, 6000000, 5000000);
        w.strip->SetSize(c.rect);
        RecordingCDC dc;
        w.strip->Draw(&dc);
        // Groups the texts by their exact y, so a text set even one pixel off its row would appear
        // as a third row and fail the count.
        std::map<int, std::vector<RecordingCDC::Text>> rows;
        for (const RecordingCDC::Text& t : dc.texts) rows[t.y].push_back(t);
        ASSERT_EQ(rows.size(), 2u) << c.what << "\n" << dc.all();
        for (auto& [y, texts] : rows) {
            ASSERT_GE(texts.size(), 6u) << c.what << " row " << y << "\n" << dc.all();
            // Sorted by x first, so the check compares neighbours on the row whatever the order of
            // drawing. A text may begin exactly where the last one ends.
            std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
            for (std::size_t i = 1; i < texts.size(); ++i)
                EXPECT_GE(texts[i].x, texts[i - 1].x + texts[i - 1].width)
                    << c.what << ": \"" << texts[i].text << "\" over \"" << texts[i - 1].text << "\"";
            // Comparing neighbours says nothing about the right edge, so the last text is held
            // against the strip's border.
            EXPECT_LE(texts.back().x + texts.back().width, c.rect.right) << c.what << " row " << y;
        }
    }
}

TEST_F(QuotePanelTest, TheStripNarrowsTheFontOfAGroupOnlyWhenOneOfItsTextsWouldNotFit) {
    // The layout's fonts: the largest whose digits are lower than the row
    // height and narrower than the fifth of the width divided by 11 (the
    // labels), 6 (the latest price) or 10 (the rest); told by line height.
    const auto lineHeight = [](int height, int width) {
        // Measures a font of the given digit size in a context of its own, so that the strip's
        // texts can be compared with it by height.
        RecordingCDC dc;
        dc.SelectObjectFont(dc.GetTextObjeceFont(height, width, nullptr));
        return dc.GetFontSize().cy;
    };
    HSStockRealTime fiveDigits = shareOf(10139270, 12345600, 90000000.0f);
    fiveDigits.m_lMaxPrice = 10185930;
    fiveDigits.m_lMinPrice = 9414070;
    const struct {
        const char* what;
        QMBCOrvRect rect;
        std::int32_t prevClose;
        HSStockRealTime record;
        bool narrowerPrice, narrowerFigures;
    } cases[] = {
        {"wide", QMBCOrvRectMake(0, 400, 800, 500), 7230, paneltest::stockRecord(), false, false},
        {"page header, five digits", QMBCOrvRectMake(0, 0, 804, 100), 9800000, fiveDigits, true, true},
    };
    for (const auto& c : cases) {
        StockUserInfo share = mkttest::stock(0x1101, "600000", c.prevClose);
        SetStockInfoName(std::string("浦发银行"), &share);
        PanelWindow w(share, 5, QMBCOrvRectMake(0, 0, 800, 500));
        w.setRecord(c.record);
        w.strip->SetSize(c.rect);
        RecordingCDC dc;
        w.strip->Draw(&dc);
        // The two cases ask for the same fonts: columns of 160 and 160.8 give digit widths of 14,
        // 26 and 16 after truncation, and the row height is 50 in both. Any difference in height
        // therefore comes from the length of the texts.
        const float column = static_cast<float>(c.rect.right - c.rect.left) / 5;
        const int v = static_cast<int>(static_cast<float>(c.rect.bottom - c.rect.top) * 0.5f + 0.5f);
        const int labels = lineHeight(v, static_cast<int>(column / 11));
        const int price = lineHeight(v, static_cast<int>(column / 6));
        const int rest = lineHeight(v, static_cast<int>(column / 10));
        std::set<int> figures;
        for (const RecordingCDC::Text& t : dc.texts) {
            const std::string what = std::string(c.what) + ": \"" + t.text + "\"";
            // A label is told by its trailing blank, so the order of these branches matters:
            // labels first, then the name and code, then the price by its place, and whatever is
            // left is a figure.
            if (t.text.back() == ' ') {
                EXPECT_EQ(t.height, labels) << what;
            } else if (t.text == "浦发银行" || t.text == "600000") {
                EXPECT_EQ(t.height, rest) << what;
            } else if (t.x == static_cast<int>(static_cast<float>(c.rect.left) + column) && t.y == c.rect.top + 10) {
                // The latest price stands at the start of the second column, 10 below the top: x =
                // 160 in the wide case.
                if (c.narrowerPrice) EXPECT_LT(t.height, price) << what;
                else EXPECT_EQ(t.height, price) << what;
            } else {
                // A set keeps distinct heights, so a size of 1 at the end means that the figures
                // share a font: one that is too long narrows all of them.
                figures.insert(t.height);
                if (c.narrowerFigures) EXPECT_LT(t.height, rest) << what;
                else EXPECT_EQ(t.height, rest) << what;
            }
        }
        EXPECT_EQ(figures.size(), 1u) << c.what << ": the six figures in one font\n" << dc.all();
    }
}

// A strip whose columns would give its texts only a few pixels (the quote
// tab's, 240 points wide beside the chart) stacks them in three rows: the
// name, the latest price and the code with the time at the left; high,
// open and change over low, previous close and volume ratio at the right,
// each figure right-aligned under its column. Every text in a font of at
// least 11 pixels (12 where all fit), the price larger, none running into
// another or past the strip; the price stays the clickable record.
TEST_F(QuotePanelTest, ANarrowStripStacksItsTextsInThreeReadableRows) {
    // Here the font is asked for by its size alone, unlike in the test above, where digit height
    // and width choose it.
    const auto lineHeight = [](int size) {
        RecordingCDC dc;
        dc.SelectObjectFont(dc.m_pFont->CreateCopyFont(nullptr, size));
        return dc.GetFontSize().cy;
    };
    HSStockRealTime fiveDigits = shareOf(10139270, 12345600, 90000000.0f);
    fiveDigits.m_lMaxPrice = 10185930;
    fiveDigits.m_lMinPrice = 9414070;
    const struct {
        const char* what;
        QMBCOrvRect rect;
        std::int32_t prevClose;
        HSStockRealTime record;
        const char* name;
        int smallestFont;  // the labels are drawn in this font or a larger one
    } cases[] = {
        {"quote tab", QMBCOrvRectMake(784, 0, 1024, 55), 7230, paneltest::stockRecord(), "浦发银行", 14},
        {"quote tab, five digits", QMBCOrvRectMake(784, 0, 1024, 55), 9800000, fiveDigits, "浦发银行", 12},
        {"lower, five digits, a long name", QMBCOrvRectMake(0, 400, 240, 445), 9800000, fiveDigits, "示例科技股份", 11},
    };
    const std::set<std::string> labels = {"最高 ", "开盘 ", "涨幅 ", "最低 ", "昨收 ", "量比 "};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StockUserInfo share = mkttest::stock(0x1101, "600000", c.prevClose);
        SetStockInfoName(std::string(c.name), &share);
        share.m_l5DayVol = 90000;
        PanelWindow w(share, 5, QMBCOrvRectMake(0, 0, 800, 500));
        w.setRecord(c.record);
        w.setOther(120, 500, 6000000, 5000000);
        w.strip->SetSize(c.rect);
        RecordingCDC dc;
        w.strip->Draw(&dc);
        ASSERT_EQ(dc.texts.size(), 15u) << "six labels, six figures, the name, the code and the price (no minutes, no time)\n"
                                        << dc.all();
        // A row is 55 / 3 = 18.3 pixels high in the quote tab and 15 in the lower strip.
        const double row = (c.rect.bottom - c.rect.top) / 3.0;
        std::array<std::vector<RecordingCDC::Text>, 3> rows;
        const RecordingCDC::Text* price = nullptr;
        std::set<int> labelHeights;
        for (const RecordingCDC::Text& t : dc.texts) {
            // Texts of one row differ in size and so in y, so the row is found from the middle of
            // the text. In the quote tab a middle of 27.5 divided by 18.3 gives row 1.
            const double middle = t.y + t.height / 2.0 - c.rect.top;
            ASSERT_GE(middle, 0) << t.text;
            // Together with the check above this keeps the index into the three rows between 0 and
            // 2.
            ASSERT_LT(middle, 3 * row) << t.text;
            rows[static_cast<std::size_t>(middle / row)].push_back(t);
            EXPECT_GE(t.height, lineHeight(11)) << "\"" << t.text << "\" readable";
            if (labels.count(t.text)) labelHeights.insert(t.height);
            // The price is the one text at the left inset of 4 that is neither the name nor the
            // code. The pointer refers into dc.texts, so nothing more may be drawn into dc while
            // it is used.
            if (t.x == c.rect.left + 4 && !price && t.text != c.name && t.text != "600000") price = &t;
        }
        ASSERT_EQ(labelHeights.size(), 1u) << "the labels in one font";
        // The set holds a single height by now, so its first element is that of all six labels.
        EXPECT_GE(*labelHeights.begin(), lineHeight(c.smallestFont));
        ASSERT_TRUE(price) << dc.all();
        EXPECT_GT(price->height, *labelHeights.begin()) << "the price, larger: \"" << price->text << "\"";
        // Each row has its left text and two labels; with the two figures that makes at least
        // five.
        const std::vector<std::string> firstTexts[3] = {{c.name, "最高 ", "最低 "}, {price->text, "开盘 ", "昨收 "},
                                                        {"600000", "涨幅 ", "量比 "}};
        for (std::size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            auto& texts = rows[r];
            std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
            ASSERT_GE(texts.size(), 5u) << dc.all();
            for (const std::string& first : firstTexts[r])
                EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == first; }))
                    << first;
            EXPECT_GE(texts.front().x, c.rect.left);
            for (std::size_t i = 1; i < texts.size(); ++i)
                EXPECT_GE(texts[i].x, texts[i - 1].x + texts[i - 1].width)
                    << "\"" << texts[i].text << "\" over \"" << texts[i - 1].text << "\"";
            EXPECT_LE(texts.back().x + texts.back().width, c.rect.right) << texts.back().text;
        }
        // The labels of a column stand one under the other.
        const auto xOf = [&](const char* label) { return paneltest::pointOf(paneltest::lineOf(dc, label)).x; };
        // Equal x for the three labels of a group shows that its column is set once and not row by
        // row, where the lengths of the figures could shift it.
        EXPECT_EQ(xOf("最高 "), xOf("开盘 "));
        EXPECT_EQ(xOf("最高 "), xOf("涨幅 "));
        EXPECT_EQ(xOf("最低 "), xOf("昨收 "));
        EXPECT_EQ(xOf("最低 "), xOf("量比 "));
        // Read after the drawing, which sets the rectangle; its left edge must follow the price
        // into the stacked layout.
        const QMBCOrvRect clickable = w.strip->m_MaiMaiPrice->m_rcPrice;
        EXPECT_EQ(w.strip->m_MaiMaiPrice->m_cFlag, 1);
        EXPECT_EQ(clickable.left, price->x) << "the price's rectangle for a double tap";
        EXPECT_GT(clickable.right, clickable.left);
    }
}

TEST_F(QuotePanelTest, ADoubleTapOnTheStripsPricePostsItOutsideTheHistoryDisplay) {
    // In the split display the window offers taps to the strip first.
    PanelWindow w(mkttest::stock(0x1201, "000001", 7230), 8, QMBCOrvRectMake(0, 0, 800, 500));
    ASSERT_NE(w.strip, nullptr);
    w.setRecord(paneltest::stockRecord());
    RecordingCDC dc;
    w.recordAndRender(dc, 800, 500);
    const QMBCOrvRect r = w.strip->m_MaiMaiPrice->m_rcPrice;
    ASSERT_GT(r.right, r.left) << dc.all();
    // The bottom right corner is tapped, since the edges count as inside here too.
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{r.right, r.bottom}), 1);
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].msg, MSG_CLICK_PRICE);
    // The message carries the address of the strip's own record, not of a copy, so a later change
    // to that record is seen through the message as well.
    EXPECT_EQ(page.messages[0].wParam.as<ClickMaiMaiPrice>(), w.strip->m_MaiMaiPrice.get());

    // The same rectangle and flag, with just the mode changed, so the 0 comes from the display and
    // not from the record.
    w.window.m_ShowNowAndTrace = 5;
    EXPECT_EQ(w.window.OnLButtonDblClk(0, QMBCOrvPoint{r.left, r.top}), 0) << "the history display";
    w.strip->m_MaiMaiPrice->m_cFlag = 0;
    // Asks the strip directly, past the window's check of the mode, so that the flag alone
    // decides.
    EXPECT_EQ(w.strip->IsClickPrice(0, QMBCOrvPoint{r.left, r.top}), 0) << "not clickable";
    // Still the one message of the first tap: neither of the two refused taps has posted another.
    EXPECT_EQ(page.messages.size(), 1u);
}
