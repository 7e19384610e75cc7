// The index strip: its two fixed rows, the real-time request, answers and
// pushes filling the value slots per market family, the cells in the quote
// colours, the drawing, and the whole round trip against the test server.
#include "MarketTestSupport.h"
#include "MsgWndTestSupport.h"
#include "QuoteDataTestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "core/QMBCOrvCDC.h"
#include "core/QMBStringFunctions.h"
#include "market/QMBCFenShiObj.h"
#include "market/QMBScrolReport.h"
#include "platform/graphics/CGContext.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>

using mkttest::codeBytes;
using mkttest::i32At;
using mkttest::le16;
using mkttest::le32;
using mkttest::u16At;

namespace {

// The four colours differ from one another, so a colour check also tells which rule picked it.
constexpr std::int32_t kScrolUp = 0xFF0000, kScrolDown = 0x00FF00, kScrolWhite = 0xFFFFFF, kScrolName = 0xFFFF00;

// A real-time item: code, StockOtherData (current volume at 4, previous
// close at 16) and the market's record.
std::string scrolItem(std::uint16_t type, const char* code, std::int32_t prevClose, std::int32_t current,
                 const std::string& record) {
    // 8 code bytes and six 32-bit words make a 32-byte head in front of the record. An item is
    // thus 32 + 112 = 144 bytes for a stock and 32 + 80 = 112 for an index.
    return codeBytes(type, code) + le32(0) + le32(current) + le32(0) + le32(0) + le32(prevClose) + le32(0) + record;
}

// The size is the final length in bytes, not a count of values. Values not listed become zeros at
// the end: the 18 words of the futures record below fill 72 bytes and are padded to 96.
std::string scrolWords(std::initializer_list<std::int32_t> values, std::size_t size) {
    std::string out;
    for (std::int32_t v : values) out += le32(v);
    out.resize(size, '\0');
    return out;
}

// Stock record: open, high, low, last, volume, amount, bid/ask levels, lot.
std::string scrolStockRecord(std::int32_t last, std::int32_t lot = 100) {
    // The prices are derived from the last price, so each field can be recognised in the slots.
    // With 5100 the record has open 5070, high 5150 and low 5040.
    std::string r = scrolWords({last - 30, last + 50, last - 60, last, 123456}, 20);
    // The amount travels as the bit pattern of a 32-bit float. The fraction is there on purpose:
    // the slot is expected to hold 98765, not a rounded 98766.
    r += le32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(98765.9f)));
    // Five pairs of price and volume, stepping down by 10 for the bids and up by 10 for the asks.
    // The whole record comes to 20 + 4 + 40 + 40 + 8 = 112 bytes.
    for (int k = 1; k <= 5; ++k) r += le32(last - 10 * k) + le32(100 * k);
    for (int k = 1; k <= 5; ++k) r += le32(last + 10 * k) + le32(200 * k);
    return r + le32(lot) + le32(0);
}

std::string scrolIndexRecord(std::int32_t last) {
    std::string r = scrolWords({last - 300, last + 500, last - 600, last, 7654321}, 20);
    // A negative amount shows how the fraction is dropped: -1234.7 becomes -1234, so it is cut
    // toward zero and not rounded down.
    r += le32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(-1234.7f)));
    // Pads the 24 bytes so far up to offset 76, where the last word goes, for a record of 80
    // bytes.
    r.resize(76, '\0');
    return r + le32(1);
}

// With the default of -1 the count written is the real number of items. An explicit count lets the
// head promise a number that does not follow from the items passed in.
std::string scrolRealTime(std::int32_t key, const std::vector<std::string>& items, std::int16_t count = -1) {
    std::string out = mkttest::answerHead(HQ_REALTIME, 1, key) +
                      le16(static_cast<std::uint16_t>(count < 0 ? items.size() : count)) + le16(0);
    for (const std::string& i : items) out += i;
    return out;
}

// Unlike an answer, a push has a 32-bit count and carries key 0, so a strip cannot recognise it by
// its own key.
std::string scrolPush(const std::vector<std::string>& items) {
    std::string out = mkttest::answerHead(HQ_AUTO_PUSH, 0, 0) + le32(static_cast<std::int32_t>(items.size()));
    for (const std::string& i : items) out += i;
    return out;
}

// Drives a strip without any network: requests end up in the sender, redraws are counted by the
// view, and deliver hands in answers directly. The order of the members matters. The strip is
// built with a pointer to the window, and the window is given pointers to the sender and the view,
// so each is declared after what it points to and destroyed before it.
class ScrolReportTest : public ::testing::Test {
protected:
    ScrolReportTest() {
        g_pDefStyle->m_UpColor = kScrolUp;
        g_pDefStyle->m_DownColor = kScrolDown;
        g_pDefStyle->m_clWhite = kScrolWhite;
        g_pDefStyle->m_nReportName = kScrolName;
        window.SetCommDataManager(&sender);
        window.SetView(&view);
        strip.InitData();
    }
    void deliver(std::string answer) { strip.OnUpdateData(answer.data(), static_cast<std::int32_t>(answer.size())); }
    // Copies the slots out, so a result stays as it was when a later answer or Data call changes
    // the row.
    std::vector<std::int32_t> valuesOf(int row) const {
        return {strip.m_pData[row].pValue.get(), strip.m_pData[row].pValue.get() + QMBScrolReport::kValueSlots};
    }
    // A std::string cannot be built from a null pointer, so row and column have to lie inside the
    // grid.
    std::string cell(int row, int column) const { return strip.m_pGridData->GetContentDataAt(row, column); }
    std::int32_t colour(int row, int column) const { return strip.m_pGridData->GetColorDataAt(row, column); }
    // The previous close is fixed at 3000000, so a last price of 3030000 means a rise of exactly
    // 1%. The Shenzhen helper uses 10000000 in the same way.
    std::string shIndex(std::int32_t last) const { return scrolItem(0x1100, "1A0001", 3000000, 11, scrolIndexRecord(last)); }
    std::string szIndex(std::int32_t last) const { return scrolItem(0x1200, "2A01", 10000000, 22, scrolIndexRecord(last)); }

    testsupport::ScopedVirtualRunLoop loop;
    mkttest::ScopedStyle style;
    mkttest::RecordingSender sender;
    mkttest::RecordingView view;
    QMBCMsgWnd window;
    QMBScrolReport strip{QMBCOrvRectMake(0, 0, 500, 30), &window};
};

}  // namespace

TEST_F(ScrolReportTest, TwoFixedRowsForTheShanghaiAndShenzhenIndexes) {
    ASSERT_EQ(strip.m_nRowCount, 2);
    EXPECT_EQ(strip.m_nColCount, 4);
    EXPECT_EQ(strip.m_pData[0].Stock.m_ciStockCode.m_cCodeType, 0x1100);
    // The explicit length of 6 keeps the two padding zeros in the expected text; without it the
    // literal would end after "2A01" and the strings would differ.
    EXPECT_EQ(std::string(strip.m_pData[1].Stock.m_ciStockCode.m_cCode, 6), std::string("2A01\0\0", 6));
    EXPECT_EQ(markettest::text(strip.m_pData[0].GetStockName()), "沪");
    EXPECT_EQ(markettest::text(strip.m_pData[1].GetStockName()), "深");
    EXPECT_EQ(std::string(strip.m_pData[1].Stock.m_cStockPYJC, 4), "SZCZ");
    // A provisional previous close of 1 is in place until an answer brings the real one.
    EXPECT_EQ(strip.m_pData[0].Stock.m_lPrevClose, 1);
    CodeList codes;
    strip.GetStockList(&codes);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&codes[0]), 8), codeBytes(0x1100, "1A0001"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&codes[1]), 8), codeBytes(0x1200, "2A01"));
    EXPECT_EQ(strip.GetCurrentStock(), nullptr);
}

TEST_F(ScrolReportTest, RequestAsksForBothRowsAndHoldsPushesBackUntilItsAnswer) {
    // Asking with 0 reads the counter without moving it, which is why the two readings around the
    // request can be compared.
    const std::uint8_t before = QMBPacketIndex(0);
    strip.RequestData(nullptr);
    EXPECT_EQ(QMBPacketIndex(0), before) << "the counter is not stepped";
    ASSERT_EQ(sender.sent.size(), 1u);
    const std::string& packed = sender.sent[0];
    EXPECT_EQ(u16At(packed, 0), HQ_COMPOSITE);
    // The inner request is the tail of the composite: 16 bytes of head, 4 with the count, 2 x 8
    // code bytes and 8 closing zeros make 44.
    const std::string request = packed.substr(packed.size() - 44);
    EXPECT_EQ(u16At(request, 0), HQ_REALTIME);
    // The packet carries the counter plus one although the counter itself stays put. The cast
    // makes 255 wrap to 0, as the field is one byte wide.
    EXPECT_EQ(static_cast<std::uint8_t>(request[2]), static_cast<std::uint8_t>(before + 1));
    EXPECT_EQ(i32At(request, 4), strip.GetKey());
    EXPECT_EQ(u16At(request, 16), 2);
    EXPECT_EQ(request.substr(20, 16), codeBytes(0x1100, "1A0001") + codeBytes(0x1200, "2A01"));
    EXPECT_EQ(request.substr(36), std::string(8, '\0'));
    EXPECT_EQ(strip.m_nCommState, 0);

    // The state goes from 0 after the request to 1 with the answer and 2 with a push that hits a
    // row. While it is 0 a push is dropped, so it can neither fill a row nor cause a redraw.
    deliver(scrolPush({szIndex(10100000)}));
    EXPECT_EQ(valuesOf(1)[0], 0) << "a push before the answer is ignored";
    EXPECT_EQ(view.redraws, 0);

    // Answers are matched by key. One with a foreign key must leave the state at 0, or pushes
    // would be let in too early.
    deliver(scrolRealTime(strip.GetKey() + 1, {shIndex(3010000), szIndex(10100000)}));
    EXPECT_EQ(strip.m_nCommState, 0) << "another object's answer";

    deliver(scrolRealTime(strip.GetKey(), {shIndex(3010000), szIndex(10100000)}));
    EXPECT_EQ(strip.m_nCommState, 1);
    EXPECT_EQ(valuesOf(0)[0], 3010000);
    EXPECT_EQ(strip.m_pData[0].Stock.m_lPrevClose, 3000000);
    EXPECT_EQ(view.redraws, 1);

    // Pushed items are matched to rows by code. The index updates the second row, the stock
    // belongs to no row and is skipped, and the first row keeps its value. The push as a whole
    // still causes a single redraw.
    deliver(scrolPush({szIndex(10200000), scrolItem(0x1101, "600000", 1, 1, scrolStockRecord(5000))}));
    EXPECT_EQ(strip.m_nCommState, 2);
    EXPECT_EQ(valuesOf(1)[0], 10200000);
    EXPECT_EQ(valuesOf(0)[0], 3010000);
    EXPECT_EQ(view.redraws, 2);
    deliver(scrolPush({scrolItem(0x1101, "600000", 1, 1, scrolStockRecord(5000))}));
    EXPECT_EQ(view.redraws, 2) << "a push for no row changes nothing and draws nothing";
    deliver(scrolPush({}));
    EXPECT_EQ(view.redraws, 2);
}

TEST_F(ScrolReportTest, AnAnswerWithOneItemLeavesBothRowsButCountsAsTheAnswer) {
    // The strip takes values just from an answer that announces both rows. A count of 1 fills
    // nothing, but it still ends the wait and redraws, so later pushes are accepted.
    deliver(scrolRealTime(strip.GetKey(), {shIndex(3010000)}));
    EXPECT_EQ(valuesOf(0)[0], 0);
    EXPECT_EQ(valuesOf(1)[0], 0);
    EXPECT_EQ(strip.m_nCommState, 1);
    EXPECT_EQ(view.redraws, 1);

    // The head announces two items, yet two index items alone need 2 x 112 = 224 bytes, more than
    // the 140 left after the cut. The bytes that remain have to be checked before an item is read,
    // whatever the count says.
    deliver(scrolRealTime(strip.GetKey(), {shIndex(3010000), szIndex(10100000)}, 2).substr(0, 140));
    EXPECT_EQ(valuesOf(0)[0], 3010000) << "the whole first item of a cut answer is taken";
    EXPECT_EQ(valuesOf(1)[0], 0) << "nothing is read past the answer";
}

TEST_F(ScrolReportTest, ValueSlotsFollowTheMarketRecord) {
    // Padding to 104 bytes places the final word at the end of a 108-byte record. Its value 3
    // comes back in slot 10, where the stock record delivers its lot.
    const std::string hkRecord = [] {
        std::string r = scrolWords({9800, 9900, 9700, 9850, 5000}, 20);
        r += le32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(777.9f)));
        r += le32(9840) + le32(9860);
        r.resize(104, '\0');
        return r + le32(3);  // match type
    }();
    struct Case {
        const char* what;
        std::string item;
        bool viaPush;
        std::vector<std::int32_t> expected;
    };
    // Slots 0 to 2 hold the last price, 3 the volume, 4 the item's current volume, 5 and 6 high
    // and low, 7 and 8 the first bid and ask, 9 the open, and 11 the amount. Where a record lacks
    // a field, as the index lacks bid and ask, the slot is 0. The futures record fills slot 11
    // from its integer word 12000, not from a float.
    const Case cases[] = {
        {"Shanghai/Shenzhen stock", scrolItem(0x1101, "600000", 5000, 7, scrolStockRecord(5100, 500)), false,
         {5100, 5100, 5100, 123456, 7, 5150, 5040, 5090, 5110, 5070, 500, 98765}},
        {"index", shIndex(3010000), false,
         {3010000, 3010000, 3010000, 7654321, 11, 3010500, 3009400, 0, 0, 3009700, 1, -1234}},
        {"futures", scrolItem(0x4101, "IF2612", 3800, 9, scrolWords({3790, 3820, 3780, 3810, 400, 12000, 3805, 1, 3815, 2,
                                                            0, 0, 0, 0, 0, 0, 0, 300},
                                                           96)),
         false, {3810, 3810, 3810, 400, 9, 3820, 3780, 3805, 3815, 3790, 300, 12000}},
        {"forex", scrolItem(0x8100, "USDCNY", 68000, 9, scrolWords({68010, 68100, 67900, 68050, 68040, 68060}, 24)), false,
         {68050, 68050, 68050, 0, 9, 68100, 67900, 68040, 68060, 68010, 0, 0}},
        {"Hong Kong, pushed", scrolItem(0x2101, "01001", 9800, 4, hkRecord), true,
         {9850, 9850, 9850, 5000, 4, 9900, 9700, 9840, 9860, 9800, 3, 777}},
    };
    for (const Case& c : cases) {
        if (c.viaPush) {
            // The row takes the code from an answer first, then the push fills it.
            deliver(scrolRealTime(strip.GetKey(), {c.item, szIndex(10000000)}));
            EXPECT_EQ(valuesOf(0)[0], 0) << c.what << ": not from the answer";
            deliver(scrolPush({c.item}));
        } else {
            // Answers fill the rows by position, not by code. That is why a stock or futures item
            // can land in the first row, which began as the Shanghai index.
            deliver(scrolRealTime(strip.GetKey(), {c.item, szIndex(10000000)}));
        }
        EXPECT_EQ(valuesOf(0), c.expected) << c.what;
        // Renews the slots as zeros, so that no case passes on values left by the one before. The
        // check that the Hong Kong answer fills nothing depends on it.
        strip.m_pData[0].Data(QMBScrolReport::kValueSlots);
    }
}

TEST_F(ScrolReportTest, CellsShowValueChangePercentAndChangeInTheRowColour) {
    markettest::MarketHome tables;
    // A new style object replaces the one the fixture coloured, so the four colours have to be
    // entered again.
    g_pDefStyle = std::make_unique<QMBCDisStyleObj>();
    g_pDefStyle->m_UpColor = kScrolUp;
    g_pDefStyle->m_DownColor = kScrolDown;
    g_pDefStyle->m_clWhite = kScrolWhite;
    g_pDefStyle->m_nReportName = kScrolName;
    testserver::MarketBlockData block;
    block.name = "上海证券";
    block.type = 0x1100;
    block.kinds = {testserver::MarketKind{"指数", 0x1100, 1000, 240, {{570, 690}, {780, 900}}, 2}};
    // The table holds the Shanghai index and no other code. The second row therefore has no entry
    // and shows the fallback to its short name.
    block.stocks = {{0x1100, "1A0001", testserver::gbk("上证指数"), "SZZS", 3000000, 0}};
    const std::string bytes = block.bytes();
    ASSERT_TRUE(tables.loader().AddMarketData(bytes.data(), 1, static_cast<int>(bytes.size())));

    deliver(scrolRealTime(strip.GetKey(), {shIndex(3030000), szIndex(9900000)}));
    // A null drawing context is enough for this step, so texts and colours can be checked without
    // an image.
    strip.PreDrawContent(nullptr);
    EXPECT_EQ(cell(0, 0), "上证指数") << "the code tables' name once the answer came";
    EXPECT_EQ(cell(1, 0), "深") << "a code the tables do not know keeps its short name";
    EXPECT_EQ(colour(0, 0), kScrolName);
    // Prices are in thousandths: 3030000 shows as 3030.00, and the change of 30000 as 30.00. A
    // value that is not negative gets a blank where the minus sign would stand.
    EXPECT_EQ(cell(0, 1), " 3030.00");
    EXPECT_EQ(cell(0, 2), " 1.00%");
    EXPECT_EQ(cell(0, 3), " 30.00");
    EXPECT_EQ(cell(1, 2), "-1.00%");
    EXPECT_EQ(cell(1, 3), "-100.00");
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(colour(0, column), kScrolUp) << column;
        EXPECT_EQ(colour(1, column), kScrolDown) << column;
    }

    // The first row is now exactly at its previous close and the second has a last price of 0.
    // That 0 means no price: taken as a number it would be a fall of 100% in the falling colour,
    // so it has to be caught before the comparison.
    deliver(scrolRealTime(strip.GetKey(), {shIndex(3000000), scrolItem(0x1200, "2A01", 10000000, 1, scrolIndexRecord(0))}));
    strip.PreDrawContent(nullptr);
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(colour(0, column), kScrolWhite) << "at the previous close, column " << column;
        EXPECT_EQ(colour(1, column), kScrolWhite) << "no price, column " << column;
    }
    EXPECT_EQ(cell(0, 2), " 0.00") << "no change: zero with two decimals";
    EXPECT_EQ(cell(1, 1), " \u2014");
    EXPECT_EQ(cell(1, 2), " \u2014") << "no price: the change percent is 0 under mask 1";
}

TEST_F(ScrolReportTest, StripLooksRight) {
    deliver(scrolRealTime(strip.GetKey(), {shIndex(3030000), szIndex(9900000)}));
    QImage image(500, 30, QImage::Format_ARGB32_Premultiplied);
    // The black ground has to be laid first, as the last check counts any pixel that is not black
    // as drawn.
    image.fill(0xFF000000);
    platform::CGContext ctx(image);
    platform::UIGraphicsContextScope scope(&ctx);
    std::unique_ptr<QMBCOrvCDC> dc = QMBCOrvCDC::initWithFontName("Arial", 14);
    dc->InitDC(&ctx);
    strip.Draw(dc.get());
    // The picture is written just when the environment variable names a folder; the checks below
    // do not depend on it.
    if (const char* folder = std::getenv("QMB_SAVE_PICTURES")) image.save(QString(folder) + "/strip.png");

    auto count = [&](QRect area, auto match) {
        int n = 0;
        // QRect's bottom and right are the last pixels inside the area, so the loops include them.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += match(image.pixel(x, y));
        return n;
    };
    // Forces the alpha bits on both sides, so colours given as plain 24-bit values compare equal.
    // Pixels blended at the edges of the letters do not match, which is why the texts are tested
    // with low minimum counts.
    const auto is = [](QRgb colour) { return [colour](QRgb p) { return (p | 0xFF000000) == (colour | 0xFF000000); }; };
    // Row 0 spans 20 + 64 + 60 + 50 = 194 points and its separator lies 6 further.
    EXPECT_GT(count(QRect(0, 0, 20, 30), is(kScrolName)), 5) << "the name";
    EXPECT_GT(count(QRect(20, 0, 174, 30), is(kScrolUp)), 30) << "rising values";
    EXPECT_EQ(count(QRect(20, 0, 174, 30), is(kScrolDown)), 0);
    EXPECT_EQ(count(QRect(200, 1, 1, 28), is(0x7F7F7F)), 28) << "the separator";
    // The second row repeats the layout 200 points further on: its name starts at 200 and its
    // values at 200 + 20 = 220, and they are again 64 + 60 + 50 = 174 wide.
    EXPECT_GT(count(QRect(220, 0, 174, 30), is(kScrolDown)), 30) << "the falling row after it";
    EXPECT_EQ(count(QRect(400, 1, 1, 28), is(0x7F7F7F)), 28) << "the second row's separator";
    EXPECT_EQ(count(QRect(401, 0, 99, 30), [](QRgb p) { return (p & 0xFFFFFF) != 0; }), 0) << "nothing beyond";
}

// ---- Against the test server ----

namespace {

class ScrolReportLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, so the server has to listen before its port
        // can be passed on as the quote address.
        ASSERT_TRUE(server.listen(testserver::Channel::Quote, 0));
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("127.0.0.1", server.port(testserver::Channel::Quote), true);
        // The listener is added before the connection is started, so it also sees the first
        // packet, and the wait below relies on that packet. Once it has arrived, the server has a
        // connection whose number can be read.
        g_pComm->Add(&wire);
        QMBCCommDataManager::InitComm(nullptr, 0);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !wire.received().empty(); }));
        connection = server.lastConnection(testserver::Channel::Quote);
        window = std::make_unique<QMBCMsgWnd>();
        window->SetCommDataManager(g_pComm.get());
        window->Create(QMBCOrvRectMake(0, 0, 500, 30), MENU_HQ_SCROLL, nullptr, nullptr, 0, 1);
        window->SetView(&view);
        // The strip belongs to the window's own object tree. This pointer is borrowed and no
        // longer valid once the window is reset.
        strip = dynamic_cast<QMBScrolReport*>(window->GetFenShiObj()->m_pScrolReport);
        ASSERT_TRUE(strip);
        strip->InitData();
    }
    void TearDown() override {
        // The window goes first, because it works with the global manager as its sender. The
        // listener is then taken off the manager while both still exist.
        window.reset();
        g_pComm->Remove(&wire);
    }
    // Formats the feed's price for its present minute with the window's own number routine. The
    // result changes as the feed moves on, so it has to be asked for at the moment of comparison.
    // The code must be one that the feed contains.
    std::string expectedValue(const char* code, std::uint16_t type) const {
        const testserver::Security* s = market.find(type, code);
        QMBCHqDataBuffer text;
        QMBCMsgWnd::LongToString(market.priceAt(*s, market.minute()), s->prevClose, 1000, 2, &text, 1);
        return std::string(QMBBufferText(text));
    }

    testsupport::ScopedVirtualRunLoop loop;
    mkttest::ScopedStyle style;
    testserver::TestServer server{mgrtest::kKey};
    testserver::QuoteFeed market;
    testserver::QuoteFeedScript script{server, market};
    mgrtest::ScopedComm comm;
    mgrtest::RecordingListener wire;
    mkttest::RecordingView view;
    std::unique_ptr<QMBCMsgWnd> window;
    QMBScrolReport* strip = nullptr;
    int connection = 0;
};

}  // namespace

TEST_F(ScrolReportLoopbackTest, StripFillsFromTheServerAndFollowsItsPushes) {
    window->RequestData(nullptr);
    // Timers on the virtual run loop move on through advance and not by waiting, so time is
    // stepped here before the socket events are processed.
    loop->advance(0.06);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return strip->m_nCommState == 1; }));
    strip->PreDrawContent(nullptr);
    EXPECT_EQ(std::string(strip->m_pGridData->GetContentDataAt(0, 1)), expectedValue("1A0001", 0x1100));
    EXPECT_EQ(std::string(strip->m_pGridData->GetContentDataAt(1, 1)), expectedValue("2A01", 0x1200));
    // Remembered so that the end of the test can show the value really changed.
    const std::string before = strip->m_pGridData->GetContentDataAt(0, 1);

    CodeList codes;
    window->GetStockList(&codes);
    ASSERT_EQ(codes.size(), 2u);
    window->SendAuotPushData(&codes);
    // The server must know both codes for this connection before updates are pushed. Otherwise
    // they could go out before the subscription arrives and the later wait would time out.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return market.pushCodes(connection).size() == 2; }));
    for (int minute = 0; minute < 3; ++minute) script.pushUpdates();
    // The three pushes may arrive one by one, so the cells are rebuilt on every poll until the
    // first row shows the feed's latest price.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        strip->PreDrawContent(nullptr);
        return std::string(strip->m_pGridData->GetContentDataAt(0, 1)) == expectedValue("1A0001", 0x1100);
    }));
    EXPECT_EQ(strip->m_nCommState, 2);
    EXPECT_NE(std::string(strip->m_pGridData->GetContentDataAt(0, 1)), before) << "the market moved";
    EXPECT_EQ(std::string(strip->m_pGridData->GetContentDataAt(1, 1)), expectedValue("2A01", 0x1200));
    // One redraw comes from the answer and at least one from a push. The bound is open because the
    // number of pushes handled by now depends on timing.
    EXPECT_GE(view.redraws, 2);
}
