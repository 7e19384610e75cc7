// The loader as a listener: connection events, which answers it takes,
// outstanding requests, time-outs and the progress box.
#include "MarketTestSupport.h"

#include "comm/ManagerProbe.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCSession.h"
#include "core/QMBServerListDeal.h"

#include <gtest/gtest.h>

using markettest::MarketBlockData;
using markettest::MarketHome;
using markettest::QuoteMarket;
using markettest::answerHead;
using markettest::deliver;
using markettest::event;
using markettest::heldTypes;
using markettest::initAnswer;
using markettest::le16;

namespace {

// Calls the loader directly as a listener, with no server behind it. MarketHome binds the loader
// to a recorder, so a request appears at once in h.manager, and an answer is a payload laid out by
// hand and passed to OnCommNotify. Checks can therefore follow straight after the call, and the
// clock has to move only for time-outs and the progress box. One test goes through the real
// connection manager instead, to see what a second listener receives after the loader.
class LoaderRoutingTest : public ::testing::Test {
protected:
    std::string shanghai() const { return market.blocks[0].bytes(); }
    std::string shenzhen() const { return market.blocks[1].bytes(); }
    // Looks at open boxes only, so it turns false once the box is dismissed. successNotices
    // differs: it counts over all alerts recorded so far, open or closed.
    bool progressBoxOpen() const {
        for (const auto* shown : h.alerts.openAlerts())
            if (shown->content.message == "正在请求数据...") return true;
        return false;
    }
    std::size_t successNotices() const {
        const auto messages = h.alertMessages();
        return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), "获取初始化数据成功!"));
    }

    MarketHome h;
    QuoteMarket market = QuoteMarket::Small();
};

}  // namespace

// The two events differ in one point: a failed connection also drops the user-stock request and
// its pending state, while a close leaves both alone. The initial-data and block requests are
// cancelled either way.
TEST_F(LoaderRoutingTest, ConnectionFailureAndCloseCancelOutstandingRequests) {
    struct Case {
        const char* what;
        std::int32_t event;
        bool userRequestsCleared;
    };
    const Case cases[] = {
        {"connect failed", COMM_EVENT_CONNECT_FAILED, true},
        {"closed on request", COMM_EVENT_CLOSED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.loader().ReQuestInitData(258);
        h.loader().RequestSysBlockFile(nullptr);
        // The user-stock state is set by hand, so the test needs no real request of that kind. It
        // is set again in each round because the first case clears it.
        h.loader().m_bRequestUserStock = true;
        h.loader().m_bUserStockORdaPan = 1;
        ASSERT_TRUE(h.loader().m_bRequestInit && h.loader().m_bRequestBlockInit);
        event(h.loader(), c.event);
        EXPECT_FALSE(h.loader().m_bRequestInit);
        EXPECT_FALSE(h.loader().m_bRequestBlockInit);
        EXPECT_EQ(!h.loader().m_bRequestUserStock, c.userRequestsCleared);
        EXPECT_EQ(h.loader().m_bUserStockORdaPan == 0, c.userRequestsCleared);
        // The event clears the flags at once but does not close the box itself. The box notices at
        // its own timer tick, so the clock has to move first.
        h.loop->advance(0.5);
        EXPECT_FALSE(progressBoxOpen()) << "the box closes at its next tick";
    }
}

TEST_F(LoaderRoutingTest, ConnectedResendsTheKeptHostRequestOnce) {
    // The bytes stand for any kept packet. What counts is that the same four come out again,
    // unchanged and with the same length.
    h.loader().m_pStockBuffer.CopyData("\x01\x02\x03\x04", 4);
    h.loader().m_bPreSendData = true;
    CommNotifyInfo info;
    info.m_nEvent = COMM_EVENT_CONNECTED;
    EXPECT_EQ(h.loader().OnCommNotify(platform::MsgParam(0), &info), static_cast<std::uint32_t>(-1));
    ASSERT_EQ(h.manager.sent.size(), 1u);
    EXPECT_EQ(h.manager.sent[0], "\x01\x02\x03\x04");
    EXPECT_FALSE(h.loader().m_bPreSendData);
    // Sending cleared m_bPreSendData, so a second connect event finds nothing to send. Without
    // that, every reconnect would repeat the old request.
    h.loader().OnCommNotify(platform::MsgParam(0), &info);
    EXPECT_EQ(h.manager.sent.size(), 1u);
}

TEST_F(LoaderRoutingTest, UnansweredRequestTimesOutAndALaterRefreshAsksAgain) {
    h.loader().ReQuestInitData(258);
    h.loader().RequestSysBlockFile(nullptr);
    ASSERT_TRUE(progressBoxOpen());
    // One second before the limit the repeated request is refused, and it does not extend the
    // wait: 1.5 s later, 0.5 s past the limit of the first request, both flags are cleared.
    h.loop->advance(QMBCDealInitStock::kRequestTimeoutSeconds - 1);
    h.loader().ReQuestInitData(258);
    EXPECT_EQ(h.manager.ofType(0x0101).size(), 1u) << "still outstanding";
    EXPECT_TRUE(progressBoxOpen());
    h.loop->advance(1.5);
    EXPECT_FALSE(h.loader().m_bRequestInit);
    EXPECT_FALSE(h.loader().m_bRequestBlockInit);
    EXPECT_FALSE(progressBoxOpen());
    EXPECT_NE(h.log().find("initial data request unanswered"), std::string::npos);
    h.loader().ReQuestInitData(258);
    h.loader().RequestSysBlockFile(nullptr);
    // Two in all: the first request and the one after the time-out. The refused one in between
    // left no packet.
    EXPECT_EQ(h.manager.ofType(0x0101).size(), 2u);
    EXPECT_EQ(h.manager.ofType(0x0708).size(), 2u);

    // An answer in time stops the clock: nothing is logged later.
    deliver(h.loader(), initAnswer({shanghai(), shenzhen()}));
    // The log already holds the line from the first time-out, so the search below starts at the
    // old end of the file. The block request of this round stays unanswered, which is why only the
    // initial data's own line is looked for.
    const std::string before = h.log();
    h.loop->advance(QMBCDealInitStock::kRequestTimeoutSeconds * 2);
    EXPECT_EQ(h.log().find("initial data request unanswered", before.size()), std::string::npos);
}

TEST_F(LoaderRoutingTest, CancelOnTheProgressBoxGivesUpTheRequests) {
    h.loader().ReQuestInitData(258);
    h.loader().RequestSysBlockFile(nullptr);
    ASSERT_EQ(h.alerts.openAlerts().size(), 1u) << "one box for both requests";
    // A press on the box gives up both requests, since they share it. Asking again then sends a
    // second packet and opens a box anew.
    ASSERT_TRUE(h.alerts.pressLast(0));
    EXPECT_FALSE(h.loader().m_bRequestInit);
    EXPECT_FALSE(h.loader().m_bRequestBlockInit);
    h.loader().ReQuestInitData(258);
    EXPECT_EQ(h.manager.ofType(0x0101).size(), 2u);
    EXPECT_TRUE(progressBoxOpen());
}

TEST_F(LoaderRoutingTest, InitialDataAfterAFailureIsMergedWithoutTheNotice) {
    deliver(h.loader(), initAnswer({shanghai(), shenzhen()}));
    h.loader().ReQuestInitData(258);
    event(h.loader(), COMM_EVENT_CONNECT_FAILED);
    // Clears today's mark, set or not by the first delivery, so that the 1 at the end can only
    // come from the merged answer.
    QMBServerListDeal::SetCount(0);
    const std::size_t notices = successNotices();
    // The newer block has the type of one already held, so it takes that block's place: the order
    // stays 0x1100, 0x1200, and the count of 2 shows that the new stocks are the ones in use.
    MarketBlockData newer = market.blocks[0];
    newer.version = 99;
    newer.stocks.resize(2);
    deliver(h.loader(), initAnswer({newer.bytes()}));
    EXPECT_EQ(heldTypes(h.loader()), (std::vector<std::uint16_t>{0x1100, 0x1200}));
    EXPECT_EQ(h.loader().GetBourseInfo(0x1100)->stockCount, 2);
    EXPECT_EQ(successNotices(), notices);
    EXPECT_EQ(QMBServerListDeal::GetCount(), 1);
}

TEST_F(LoaderRoutingTest, CompressedAndCompositeAnswersAreTaken) {
    h.loader().ReQuestInitData(258);
    deliver(h.loader(), QuoteMarket::zipped(initAnswer({shanghai(), shenzhen()})));
    EXPECT_EQ(heldTypes(h.loader()), (std::vector<std::uint16_t>{0x1100, 0x1200}));
    EXPECT_EQ(successNotices(), 1u);

    // A composite answer: head, count, lengths, the answers.
    const std::string one = initAnswer({market.blocks[1].bytes()});
    // An answer of another type, with nothing in it: 16 bytes of head and 4 of counts make 20.
    // Placed first, it forces the loader to step over it by its length. The wanted answer starts
    // at 16 + 2 + 4 + 20 = 42.
    const std::string none = answerHead(0x0201) + le16(0) + le16(0);
    const std::string composite = answerHead(0x8FFE) + le16(2) + le16(static_cast<std::uint16_t>(none.size())) +
                                  le16(static_cast<std::uint16_t>(one.size())) + none + one;
    // The tables are emptied first, so the 0x1200 found below can have come only from the
    // composite answer.
    h.loader().m_pObjList.clear();
    deliver(h.loader(), composite);
    EXPECT_EQ(heldTypes(h.loader()), std::vector<std::uint16_t>{0x1200});

    // A compressed answer that does not inflate is dropped.
    std::string broken = QuoteMarket::zipped(initAnswer({shanghai()}));
    // Cuts the end off the compressed data. The answer carries Shanghai, so taking any of it would
    // add 0x1100 to the list.
    broken.resize(broken.size() - 8);
    deliver(h.loader(), broken);
    EXPECT_EQ(heldTypes(h.loader()), std::vector<std::uint16_t>{0x1200});
}

TEST_F(LoaderRoutingTest, TheRecordItIsHandedStaysAsItWas) {
    const std::string init = initAnswer({shanghai(), shenzhen()});
    const std::string one = initAnswer({market.blocks[1].bytes()});
    const std::string composite = answerHead(0x8FFE) + le16(1) + le16(static_cast<std::uint16_t>(one.size())) + one;
    struct Case {
        const char* what;
        std::string payload;
    };
    const Case cases[] = {
        {"plain", init},
        {"compressed", QuoteMarket::zipped(init)},
        {"composite", composite},
        {"compressed composite", QuoteMarket::zipped(composite)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record points into this copy, so a write by the loader would show as a difference
        // from c.payload.
        std::string payload = c.payload;
        CommNotifyInfo info = CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
        h.loader().OnCommNotify(platform::MsgParam(0), &info);
        // Only the stage word may change: it hides the taken answer. (The
        // record is packed: its fields are compared by value.)
        const char* data = info.m_pData;
        const std::int32_t total = info.m_nTotal, soFar = info.m_nSoFar, event = info.m_nEvent;
        EXPECT_EQ(data, payload.data());
        EXPECT_EQ(total, static_cast<std::int32_t>(payload.size()));
        EXPECT_EQ(soFar, total);
        EXPECT_EQ(event, COMM_EVENT_RECEIVE);
        EXPECT_EQ(payload, c.payload);
        EXPECT_FALSE(heldTypes(h.loader()).empty()) << "the answer was taken";
        // Emptied for the next case; otherwise blocks left from this one would pass as taken.
        h.loader().m_pObjList.clear();
    }
}

// A listener after the loader on the quote connection: what it is handed is
// read whole, as a quote window reads its answers.
class ReadingListener : public CCommMsg {
public:
    // Does not look at m_nStage, so it also records an answer that the loader has taken and
    // hidden.
    std::uint32_t OnCommNotify(platform::MsgParam, CommNotifyInfo* info) override {
        const char* data = info->m_pData;
        const std::int32_t total = info->m_nTotal;
        if (info->m_nEvent == COMM_EVENT_RECEIVE && data && total > 0)
            received.emplace_back(data, static_cast<std::size_t>(total));
        return 0;
    }
    std::vector<std::string> received;
};

TEST_F(LoaderRoutingTest, AnAnswerCompressedTwiceReachesNoListener) {
    const std::string init = initAnswer({shanghai(), shenzhen()});
    struct Case {
        const char* what;
        std::string payload;
        bool taken;
    };
    // One layer is opened and the answer used. With two or more, what comes out of the first is
    // still compressed, and it must reach neither the loader nor the listener behind it.
    const Case cases[] = {
        {"compressed once", QuoteMarket::zipped(init), true},
        {"compressed twice", QuoteMarket::zipped(QuoteMarket::zipped(init)), false},
        {"compressed three times", QuoteMarket::zipped(QuoteMarket::zipped(QuoteMarket::zipped(init))), false},
    };
    QMBCCommDataManager::InitAllComm();
    QMBCCommDataManager& quotes = *ManagerOf(g_pComm);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.loader().m_pObjList.clear();
        ReadingListener after;
        // The order of the two calls matters: the loader is served first, and the reader sees what
        // is left after it.
        quotes.Add(&h.loader());
        quotes.Add(&after);
        std::string payload = c.payload;
        CommNotifyInfo info = CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
        // The record carries the socket of the manager's own session, as one received on that
        // connection would.
        info.m_pSocket = ManagerProbe::Session(quotes)->m_pSocket.get();
        quotes.OnCommNotify(platform::MsgParam(0), &info);
        EXPECT_EQ(!heldTypes(h.loader()).empty(), c.taken);
        // The reader gets the inflated bytes, not the compressed ones that were handed in.
        EXPECT_EQ(after.received, c.taken ? std::vector<std::string>{init} : std::vector<std::string>{});
        // The loader outlives the round, so it is taken off the list before the next round adds it
        // again.
        quotes.Remove(&h.loader());
    }
}

TEST_F(LoaderRoutingTest, OtherAnswersAndIncompleteRecordsAreLeftAlone) {
    // The answer bears the loader's own key but another type. The key alone does not make it
    // initial data.
    deliver(h.loader(), answerHead(0x0201, h.loader().GetRequesterKey()) + le16(0) + le16(0));
    // One byte is less than the two of the type word, so there is nothing to read a type from.
    deliver(h.loader(), "\x01");
    CommNotifyInfo partial;
    std::string payload = initAnswer({shanghai()});
    partial.m_nEvent = COMM_EVENT_RECEIVE;
    partial.m_nStage = COMM_STAGE_PROGRESS;
    partial.m_nTotal = static_cast<std::int32_t>(payload.size());
    // The buffer already holds the full payload, but the record says that 10 bytes have arrived.
    // The loader has to go by the record and wait.
    partial.m_nSoFar = 10;
    partial.m_pData = payload.data();
    h.loader().OnCommNotify(platform::MsgParam(0), &partial);
    EXPECT_TRUE(h.loader().m_pObjList.empty());
    EXPECT_TRUE(h.manager.sent.empty());
}

TEST_F(LoaderRoutingTest, TakenInitialDataIsHiddenFromListenersServedLater) {
    std::string payload = initAnswer({shanghai(), shenzhen()});
    CommNotifyInfo info;
    info.m_nEvent = COMM_EVENT_RECEIVE;
    info.m_nStage = COMM_STAGE_COMPLETE;
    info.m_nTotal = static_cast<std::int32_t>(payload.size());
    info.m_nSoFar = info.m_nTotal;
    info.m_pData = payload.data();
    h.loader().OnCommNotify(platform::MsgParam(0), &info);
    // Listeners that act on complete records pass over this one. The data pointer and the sizes
    // stay as they were.
    EXPECT_NE(info.m_nStage, COMM_STAGE_COMPLETE);
}
