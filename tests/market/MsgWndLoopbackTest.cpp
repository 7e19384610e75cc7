// End to end over loopback: a quote message window asks the test server's
// market for real-time data, its page object's chart receives the answer, a
// pushed update follows, and cut, garbled, split and late answers leave the
// connection going.
#include "MsgWndTestSupport.h"
#include "comm/QuoteLoopback.h"
#include "core/ByteWriter.h"
#include "market/QMBCFenShiObj.h"
#include "market/QuoteAnswers.h"
#include "market/RealTimeItems.h"
#include "testserver/QuoteFeed.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

using mkttest::ScopedStyle;
using testserver::Channel;
using testserver::QuoteFeed;
using testserver::QuoteFeedScript;
using testsupport::processEventsUntil;

namespace {

// A chart of the time-share page that asks for the real-time row of its
// stock and keeps the last price of its own answers and of pushed rows.
class RealTimeChart : public QMBCBase {
public:
    RealTimeChart(const QMBCOrvRect& rect, QMBCMsgWnd* w) : QMBCBase(rect, w, nullptr) {}

    // A null stock leaves the previous one in place, so the chart does not lose the code it
    // matches answers against.
    void SetCurrentStock(const StockUserInfo* s) override {
        if (s) m_stock = *s;
    }
    const StockUserInfo* GetCurrentStock() override { return &m_stock; }
    // Builds the request by hand. Head and key take 8 bytes, the code 8, the two 16-bit fields 4
    // and the repeated code 8, which makes 28; the other 8 of the 36 bytes stay zero from the
    // initializer and are sent as well.
    void RequestData(const StockUserInfo* s) override {
        if (s) m_stock = *s;
        char packet[36] = {};
        ByteWriter writer(packet, sizeof packet);
        writer.writeU16(HQ_REALTIME);
        writer.writeU8(QMBPacketIndex(1));
        writer.writeU8(0);
        // The answer brings this key back, and OnUpdateData uses it to tell its own answer from
        // one meant for another object.
        writer.writeI32(GetKey());
        writer.writeRecord(m_stock.m_ciStockCode);
        writer.writeI16(1);
        writer.writeU16(0);
        writer.writeRecord(m_stock.m_ciStockCode);
        // Reset before sending, so that a state of 1 or 2 seen later must come from data that
        // arrived after this request.
        setM_nCommState(0);
        m_pMsgWnd->SendData(packet, sizeof packet);
    }
    // Reads type and key from the first 8 bytes, decides whether the message concerns this chart,
    // checks the count and then walks the items. Exactly one of answers, pushes and dropped goes
    // up for a message it accepts as its own.
    void OnUpdateData(const char* data, std::int32_t len) override {
        ByteReader head(data, static_cast<std::size_t>(len));
        const std::uint16_t type = head.readU16();
        head.skip(2);
        const std::int32_t key = head.readI32();
        // A push is accepted by type and by the chart's readiness for pushes, not by key, since it
        // does not answer a particular request.
        const bool push = type == HQ_AUTO_PUSH && IsCanRecvAutoPush();
        // Messages for others end here without touching dropped, so that counter stands only for
        // damaged data the chart should have been able to use.
        if (!push && !(type == HQ_REALTIME && key == GetKey())) return;
        const std::span<const char> answer = QuoteAnswerBytes(data, len);
        // Pushes and answers have their own count readers. An empty result means no usable count,
        // and the items are then not read at all.
        const std::optional<std::int32_t> count = push ? ReadQuotePushCount(answer) : ReadQuoteRealTimeCount(answer);
        if (!count) {
            ++dropped;
            return;
        }
        RealTimeItemReader items(data, len, kRealTimeFirstItem, *count);
        RealTimeItem item{};
        int mine = 0;
        while (items.next(item)) {
            // A message can carry rows of other stocks. The whole code record is compared, market
            // type included, so equal digits in another market do not match.
            if (std::memcmp(&item.code, &m_stock.m_ciStockCode, sizeof item.code) != 0) continue;
            std::memcpy(&lastPrice, item.record + 12, 4);  // the last price of every record
            ++mine;
        }
        // The loop ends both at the last item and at a broken one; failed() tells the two apart. A
        // broken message leaves the answer and push counters and the state as they were.
        if (items.failed()) {
            ++dropped;
            return;
        }
        if (push) {
            ++pushes;
            setM_nCommState(2);
        } else {
            ++answers;
            setM_nCommState(1);
        }
        (void)mine;
    }

    StockUserInfo m_stock{};
    std::int32_t lastPrice = 0;
    int answers = 0;
    int pushes = 0;
    int dropped = 0;
};

// Runs a real window against the test server on one logged-in connection. Time is virtual while
// socket events are real, so tests advance the clock first and then wait for a condition with
// processEventsUntil.
class MsgWndLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before Create, which builds the page object through this maker. Ownership
        // goes out with the returned pointer; chart only observes, and is valid no longer than the
        // object itself.
        SetChartObjectMaker(ChartObjectKind::FenshiAnalysis, [this](const QMBCOrvRect& rect, QMBCMsgWnd* w) {
            auto object = std::make_unique<RealTimeChart>(rect, w);
            chart = object.get();
            return object;
        });
        ASSERT_TRUE(quotes.connect()) << "the login is answered";

        window = std::make_unique<QMBCMsgWnd>();
        window->SetCommDataManager(g_pComm.get());
        window->Create(QMBCOrvRectMake(0, 0, 768, 600), MENU_HQ_TREND, &stock, nullptr, 0, 1);
        ASSERT_TRUE(chart);
    }
    void TearDown() override {
        // The window goes while the connection is still up, so it can still send its cancel. The
        // makers are reset afterwards because the lambda holds this fixture's address and must not
        // outlive it.
        window.reset();
        ResetChartObjectMakers();
    }
    // Asks through the window; true once the chart has taken one answer more
    // (or dropped one more, with dropped set).
    bool request(bool expectDrop = false) {
        // The counts are remembered before asking, so the wait ends on one more than before, not
        // on an answer from an earlier request.
        const int answers = chart->answers, dropped = chart->dropped;
        window->RequestData(&stock);
        // Virtual time stands still unless advanced, so a timer on the way to sending would
        // otherwise never fire and the wait below would run out.
        loop->advance(0.06);
        return processEventsUntil([&] {
            return expectDrop ? chart->dropped > dropped : chart->answers > answers;
        });
    }
    // Computed for the market's current minute at each call, so the expected value moves along
    // when a push advances the market.
    std::int32_t priceNow() const { return quotes.market.priceAt(*quotes.market.find(0x1101, "600035"), quotes.market.minute()); }

    testsupport::ScopedVirtualRunLoop loop;
    ScopedStyle style;
    mgrtest::QuoteLoopback quotes;
    std::unique_ptr<QMBCMsgWnd> window;
    RealTimeChart* chart = nullptr;
    const StockUserInfo stock = mkttest::stock(0x1101, "600035", 27910);
};

}  // namespace

TEST_F(MsgWndLoopbackTest, WindowAsksForRealTimeDataAndItsChartReceivesTheAnswer) {
    ASSERT_TRUE(request());
    EXPECT_EQ(chart->lastPrice, priceNow());
    EXPECT_EQ(chart->m_nCommState, 1);
    const std::string sent = quotes.server.quoteFrames().back().payload;
    EXPECT_EQ(mkttest::u16At(sent, 0), HQ_REALTIME);
    EXPECT_EQ(mkttest::i32At(sent, 4), chart->GetKey()) << "the chart's key went out and came back";
}

TEST_F(MsgWndLoopbackTest, PushedUpdateReachesTheChartAfterItsAnswer) {
    ASSERT_TRUE(request());
    CodeList codes;
    window->GetStockList(&codes);
    ASSERT_EQ(codes.size(), 1u);
    window->SendAuotPushData(&codes);
    // The registration has to reach the server first; an update pushed earlier would find no codes
    // registered for this connection.
    ASSERT_TRUE(processEventsUntil([&] { return !quotes.market.pushCodes(quotes.connection).empty(); }));
    const std::int32_t before = chart->lastPrice;
    EXPECT_EQ(quotes.script.pushUpdates(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return chart->pushes == 1; }));
    EXPECT_EQ(chart->lastPrice, priceNow());
    // Without this check a chart that kept its old price could pass if the market had not moved.
    EXPECT_NE(chart->lastPrice, before) << "the market moved a minute";
    EXPECT_EQ(chart->m_nCommState, 2);

    // From here on chart points to nothing valid and must not be used. The second reset in
    // TearDown finds an empty pointer and does nothing.
    window.reset();
    ASSERT_TRUE(processEventsUntil([&] { return quotes.market.pushCodes(quotes.connection).empty(); }))
        << "the window that goes cancels its pushes";
    EXPECT_EQ(std::count(ManagerOf(g_pComm)->m_pObjList.begin(), ManagerOf(g_pComm)->m_pObjList.end(), nullptr), 0);
    EXPECT_EQ(ManagerOf(g_pComm)->m_pObjList.size(), 1u) << "only the test's own listener is left";
}

TEST_F(MsgWndLoopbackTest, CutAndGarbledAnswersAreDroppedWhileTheConnectionGoesOn) {
    struct Case {
        const char* what;
        QuoteFeedScript::Fault fault;
        std::size_t bytes;
    };
    // The faults strike at different depths, in the item's data, in its head and in the count.
    // Whether the count reader or the item reader notices, the chart must add one to dropped.
    const Case cases[] = {
        {"cut inside the record", QuoteFeedScript::Fault::Cut, 90},
        {"cut inside the head of the item", QuoteFeedScript::Fault::Cut, 30},
        {"count garbled", QuoteFeedScript::Fault::Garble, 0},
    };
    for (const Case& c : cases) {
        quotes.script.setFault(HQ_REALTIME, c.fault, c.bytes);
        ASSERT_TRUE(request(true)) << c.what;
        // No new fault is set, so this request also shows that a fault damages a single answer and
        // the next one is whole.
        ASSERT_TRUE(request()) << c.what << ": the next answer comes on the same connection";
        EXPECT_EQ(chart->lastPrice, priceNow()) << c.what;
    }
    // A count of 1 rules out that the client recovered by quietly opening a second connection.
    EXPECT_EQ(quotes.server.connectionCount(Channel::Quote), 1);
    EXPECT_TRUE(quotes.server.isOpen(quotes.connection));
}

TEST_F(MsgWndLoopbackTest, AnswersSplitOrLateStillArriveWhole) {
    quotes.script.setFault(HQ_REALTIME, QuoteFeedScript::Fault::Split, 25);
    ASSERT_TRUE(request());
    // Had the pieces been handed to the chart one by one, the first would have counted as a
    // damaged answer.
    EXPECT_EQ(chart->dropped, 0);

    quotes.script.setFault(HQ_REALTIME, QuoteFeedScript::Fault::Delay);
    const int answers = chart->answers;
    // Not sent through request(), which waits for the answer and would fail while the server holds
    // it back.
    window->RequestData(&stock);
    loop->advance(0.06);
    ASSERT_TRUE(processEventsUntil([&] { return quotes.server.quoteFrames().back().type() == HQ_REALTIME; }));
    // Lets pending events run out, so that the unchanged count below means the answer is really
    // held and not merely slow.
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(chart->answers, answers) << "held back";
    EXPECT_EQ(quotes.script.releaseDelayed(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return chart->answers > answers; }));
    EXPECT_EQ(chart->dropped, 0);
}
