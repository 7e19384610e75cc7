// The trade request view base: registration with the reply dispatchers, the
// pending-request cycle against the loopback test server, the filtering of
// replies by requester key and action, the session-lost reaction, the
// trade-login gate, and what a view sees when the server refuses, stays
// silent or cuts a reply short. Timers run on the virtual clock.
#include "comm/ConnectionCutTestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBCSession.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeCipher.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "probes/MoneyRequestProbe.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBUIBaseMessage.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "shell/QMBUIBaseTradeView.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;

namespace {

// What the probe's confirmed request says when its connection closed or
// could not be made.
constexpr const char* kProbeNotSent = "转账未能发出：交易连接已断开！";
constexpr const char* kProbeNotConnected = "转账未能发出：无法连接交易服务器！";

// A screen that sends one action and keeps the replies of that action.
class TradeProbeView : public QMBUIBaseTradeView {
public:
    void Queue(const std::string& action) {
        Write(action);
        OnSendDataState();
    }
    // The same, as a request the trader confirmed: through the view's
    // confirmed-request service, not its pending text.
    void QueueConfirmed(const std::string& action) {
        m_action = action;
        QMBConfirmedTexts texts;
        texts.notSent = kProbeNotSent;
        texts.notConnected = kProbeNotConnected;
        const std::optional<QMBMoneyAction> money = QMBMoneyActionOf("Action=" + action);
        ASSERT_TRUE(money) << action;
        Confirmed().Queue([this, kind = money->kind](QMBMoneyRequest& out) {
            QMBCHqDataBuffer body;
            QMBExchangeDealRequest::AddHeader(out.Key(), &body);
            const bool written = out.Write(kind, body);
            confirmedText = QMBMoneyRequestProbe::Text(out);
            confirmedKey = out.Key();
            return written;
        }, texts);
    }
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        ++offered;
        const QMBCJyDataParse* reply = AcceptReply(wParam);
        if (!reply || !reply->IsAction(m_action.c_str())) return 0;
        handled.push_back(ReplyText(*reply, "ErrorNo"));
        return 1;
    }
    void OnDealCancel() override {
        ++cancels;
        QMBUIBaseTradeView::OnDealCancel();
    }
    bool OverlayShown() const { return m_pTimerView != nullptr; }

    int offered = 0;
    int cancels = 0;
    std::vector<std::string> handled;
    // What the confirmed request's writer wrote, under the key it was given.
    std::string confirmedText;
    std::int32_t confirmedKey = 0;

private:
    void Write(const std::string& action) {
        m_action = action;
        m_strSending.Empty();
        m_strSending.AddStr(("Action=" + action + "\r\n").c_str());
        QMBExchangeDealRequest::AddHeader(GetRequesterKey(), &m_strSending);
    }

    std::string m_action;
};

// The probe's confirmed request: a money action that goes without a
// confirmation of its own (a bank transfer).
constexpr int kProbeMoneyAction = 126;

std::shared_ptr<TradeProbeView> makeView(std::int32_t pageType = 3822) {
    auto view = platform::New<TradeProbeView>(CGRectMake(0, 0, 600, 335));
    view->setPageType(pageType);
    return view;
}

// The dispatcher tells its screens that the connection is up.
void reportConnected(QMBCExchangeComm* dispatcher) {
    CommNotifyInfo info{};
    info.m_nEvent = COMM_EVENT_CONNECTED;
    info.m_nAttempt = dispatcher->ConnectionAttempt();
    dispatcher->OnCommNotify(platform::MsgParam(0), &info);
}

// A reply text as the trade server writes it (the GBK of ASCII is ASCII).
std::string replyText(const std::string& action, std::int32_t key, const std::string& error,
                      const std::string& message = "") {
    std::string text = "Action=" + action + "\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" + error + "\r\n";
    if (!message.empty()) text += "ErrorMessage=" + testserver::account::gbk(message.c_str()) + "\r\n";
    return text;
}

// Offers a parsed reply to the trade dispatcher's screens.
void offer(const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &record);
}

class TradeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        QMBServerListDeal::InitAllState(0);
        // A confirmed request goes only under the login it was confirmed in.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        QMBCCommDataManager::InitAllComm();
        QMBUIBaseMessage::SetMessageObserver([this](int nMsg, const platform::MsgParam& w, const platform::MsgParam& l) {
            posted.push_back(nMsg);
            (void)w;
            (void)l;
        });
    }
    void TearDown() override { QMBUIBaseMessage::SetMessageObserver(nullptr); }

    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    mgrtest::ScopedComm comm;
    std::vector<int> posted;
};

TEST_F(TradeViewTest, RegisteredWithTheChosenDispatcherOnlyWhileShown) {
    auto view = makeView();
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(view.get()));
    view->viewDidAppear(true);
    view->viewDidAppear(true);
    EXPECT_EQ(g_pExchangeComm->m_pObjList.size(), 1u);
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(view.get()));
    view->viewDidDisappear(true);
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(view.get()));

    // The same value leaves the registration alone; a new one moves it even while hidden.
    view->setRequestZX(0);
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(view.get()));
    view->setRequestZX(1);
    EXPECT_TRUE(g_pExchangeCommZX->m_pObjList.contains(view.get()));
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(view.get()));
    view->viewDidDisappear(true);
    view->viewDidAppear(true);
    EXPECT_TRUE(g_pExchangeCommZX->m_pObjList.contains(view.get()));
    view.reset();
    EXPECT_TRUE(g_pExchangeCommZX->m_pObjList.empty());
}

TEST_F(TradeViewTest, NoDispatcherMeansNoRegistrationAndNoCrash) {
    g_pExchangeComm.reset();
    auto view = makeView();
    view->viewDidAppear(true);
    view->viewDidDisappear(true);
    view->m_strSending.AddStr("Action=116\r\n");
    view->m_cBeSending = 1;
    EXPECT_EQ(view->OnRequestData(platform::MsgParam(0), nullptr), 0u);
    EXPECT_TRUE(view->m_strSending.IsEmpty());
    EXPECT_EQ(view->m_cBeSending, 0);
}

// Without a dispatcher no connection can be asked for: a confirmed request
// is said at once and never waits (a look-up written after it is pending as
// ever); an ordinary text waits, unsaid, and no report sends the confirmed
// one later.
TEST_F(TradeViewTest, AConfirmedRequestWithNoConnectionToAskForIsSaidAtOnce) {
    struct Case {
        const char* name;
        bool confirmed;
        bool lookUpAfter;  // an ordinary text written after it, before the report
        bool said;
        bool waitsAfterTheReport;
    };
    const Case cases[] = {
        {"a confirmed request", true, false, true, false},
        {"a confirmed request and a look-up after it", true, true, true, true},
        {"an ordinary text", false, false, false, true},
    };
    g_pExchangeComm.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        auto view = makeView();
        if (c.confirmed)
            view->QueueConfirmed(std::to_string(kProbeMoneyAction));
        else
            view->Queue("116");
        EXPECT_FALSE(view->ConfirmedWaiting());
        EXPECT_EQ(comm.alertMessages(),
                  c.said ? std::vector<std::string>{kProbeNotConnected} : std::vector<std::string>{});
        if (c.lookUpAfter) view->Queue("116");
        EXPECT_EQ(view->OverlayShown(), !c.said || c.lookUpAfter);
        EXPECT_EQ(view->OnRequestData(platform::MsgParam(0), nullptr), 0u);
        EXPECT_EQ(view->m_cWaitRecvData != 0, c.waitsAfterTheReport);
        EXPECT_TRUE(view->m_strSending.IsEmpty());
        EXPECT_EQ(comm.alertMessages().size(), c.said ? 1u : 0u) << "said once";
    }
}

TEST_F(TradeViewTest, InitialStateAndRequesterKeys) {
    auto a = makeView();
    auto b = makeView();
    EXPECT_TRUE(a->m_strSending.IsEmpty());
    EXPECT_EQ(a->m_cBeSending, 0);
    EXPECT_EQ(a->m_cWaitRecvData, 0);
    EXPECT_EQ(a->m_bIsWhite, 0);
    EXPECT_EQ(a->requestZX(), 0);
    EXPECT_GT(a->GetRequesterKey(), 0);
    EXPECT_NE(a->GetRequesterKey(), b->GetRequesterKey());
}

TEST_F(TradeViewTest, SendStateShowsTheOverlayAndReceiveStateEndsIt) {
    auto view = makeView();
    view->Queue("116");
    EXPECT_EQ(view->m_cWaitRecvData, 1);
    EXPECT_EQ(view->m_cBeSending, 1);
    EXPECT_TRUE(view->OverlayShown());
    EXPECT_NE(view->viewWithTag(CMyTimerView::kOverlayTag), nullptr);
    view->OnRecvDataState();
    EXPECT_EQ(view->m_cWaitRecvData, 0);
    EXPECT_FALSE(view->OverlayShown());
    // Cancelling the overlay leaves the text pending.
    view->Queue("116");
    view->OnDealCancel();
    EXPECT_FALSE(view->OverlayShown());
    EXPECT_EQ(view->m_cBeSending, 1);
    EXPECT_FALSE(view->m_strSending.IsEmpty());
}

TEST_F(TradeViewTest, ConnectedReportEmptiesEveryRegisteredBuffer) {
    auto idle = makeView();
    idle->viewDidAppear(true);
    idle->m_strSending.AddStr("Action=116\r\n");  // written, never asked to send
    reportConnected(g_pExchangeComm.get());
    EXPECT_TRUE(idle->m_strSending.IsEmpty());
    EXPECT_EQ(idle->m_cBeSending, 0);
}

TEST_F(TradeViewTest, ReplyHandlingByKeyActionAndError) {
    struct Case {
        const char* name;
        std::string reply;  // {key} stands for the view's key
        bool forOther;
        int pageType;
        std::vector<std::string> handled;
        std::vector<std::string> alerts;
        std::vector<int> posted;
        bool stillWaiting;
    };
    const Case cases[] = {
        {"another view's key", "116|0|", true, 3822, {}, {}, {}, true},
        {"own key, own action", "116|0|", false, 3822, {"0"}, {}, {}, false},
        {"own key, another action", "117|0|", false, 3822, {}, {}, {}, false},
        {"error shows its message", "116|-5|资金不足", false, 3822, {}, {"资金不足"}, {}, false},
        {"error without message shows nothing", "116|-5|", false, 3822, {}, {}, {}, false},
        {"ended session -207001", "116|-207001|会话已失效", false, 3822, {}, {"会话已失效"}, {3802, 3801}, false},
        {"ended session -204009", "116|-204009|请重新登录", false, 3822, {}, {"请重新登录"}, {3802, 3801}, false},
        {"ended session -204007", "116|-204007|请重新登录", false, 3822, {}, {"请重新登录"}, {3802, 3801}, false},
        {"ended margin session", "116|-207001|会话已失效", false, 4650, {}, {"会话已失效"}, {4650, 4649}, false},
        {"other negative error keeps the session", "116|-207002|失败", false, 3822, {}, {"失败"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        posted.clear();
        auto view = makeView(c.pageType);
        auto other = makeView();
        view->viewDidAppear(true);
        view->Queue("116");
        const std::string fields = c.reply;
        const auto bar1 = fields.find('|'), bar2 = fields.find('|', bar1 + 1);
        const std::int32_t key = c.forOther ? other->GetRequesterKey() : view->GetRequesterKey();
        offer(replyText(fields.substr(0, bar1), key, fields.substr(bar1 + 1, bar2 - bar1 - 1), fields.substr(bar2 + 1)));
        EXPECT_EQ(view->offered, 1);
        EXPECT_EQ(view->handled, c.handled);
        EXPECT_EQ(comm.alertMessages(), c.alerts);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(view->m_cWaitRecvData != 0, c.stillWaiting);
        EXPECT_EQ(view->OverlayShown(), c.stillWaiting);
    }
}

TEST_F(TradeViewTest, AnErrorMessageWithABadByteShowsTheRest) {
    auto view = makeView();
    view->viewDidAppear(true);
    view->Queue("116");
    const std::string message =
        testserver::account::gbk("资金") + "\x80" + testserver::account::gbk("不足") + "\xFF";
    offer(replyText("116", view->GetRequesterKey(), "-5") + "ErrorMessage=" + message + "\r\n");
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"资金\uFFFD不足\uFFFD"});
    EXPECT_TRUE(view->handled.empty());
}

TEST_F(TradeViewTest, SessionLostPostsLogoutThenLoginOfThePageRange) {
    const std::pair<int, std::vector<int>> cases[] = {
        {3822, {3802, 3801}}, {4650, {4650, 4649}}, {4601, {4650, 4649}},
        {4699, {4650, 4649}}, {4700, {3802, 3801}}, {0, {3802, 3801}},
    };
    for (const auto& [page, messages] : cases) {
        SCOPED_TRACE(page);
        posted.clear();
        makeView(page)->OnNeedLoginout(1);
        EXPECT_EQ(posted, messages);
    }
}

TEST_F(TradeViewTest, TradeLoginGate) {
    struct Case {
        int pageType;
        std::int32_t loggedIn;  // login bits set
        bool pop;
        bool result;
        std::vector<int> posted;
        bool alert;
    };
    const Case cases[] = {
        {3822, 0, false, false, {}, true},
        {3822, 0, true, false, {3801}, false},
        {3822, JY_LOGIN_STOCK, true, true, {}, false},
        {4199, JY_LOGIN_STOCK, false, true, {}, false},
        {4301, 0, true, false, {3801}, false},
        {4349, JY_LOGIN_STOCK, false, true, {}, false},
        {4250, 0, true, false, {4201}, false},
        {4250, JY_LOGIN_FUTURES, false, true, {}, false},
        {4500, 0, true, false, {4468}, false},
        {4500, JY_LOGIN_HK, false, true, {}, false},
        {4602, JY_LOGIN_STOCK, true, false, {4649}, false},
        {4602, JY_LOGIN_MARGIN, false, true, {}, false},
        {4200, JY_LOGIN_ALL, true, false, {}, false},
        {4350, JY_LOGIN_ALL, true, false, {}, false},
        {4450, JY_LOGIN_ALL, false, false, {}, false},
        {3800, JY_LOGIN_ALL, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageType);
        QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_ALL);
        if (c.loggedIn) QMBServerListDeal::SetTradeLogState(1, c.loggedIn);
        comm.alerts.clear();
        posted.clear();
        EXPECT_EQ(makeView(c.pageType)->IsCanTrade(c.pop, nullptr), c.result);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(comm.alertMessages(),
                  c.alert ? std::vector<std::string>{"交易已经登出，请重新登录交易。"} : std::vector<std::string>{});
    }
}

TEST(TradeViewCodeTest, CodeChecks) {
    struct Case {
        const char* text;
        bool digitsAndLetters;
        bool hasDigit;
    };
    const Case cases[] = {
        {"600000", true, true}, {"abcXYZ", true, false}, {"a1", true, true},  {"", false, false},
        {"60.000", false, true}, {"600 000", false, true}, {"中国1", false, true}, {"-", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QMBUIBaseTradeView::IsDigtalChar(c.text), c.digitsAndLetters);
        EXPECT_EQ(QMBUIBaseTradeView::IsHaveDigtal(c.text), c.hasDigit);
    }
    EXPECT_FALSE(QMBUIBaseTradeView::IsDigtalChar(nullptr));
    EXPECT_FALSE(QMBUIBaseTradeView::IsHaveDigtal(nullptr));
}

// Over the loopback test server.
class TradeViewLoopbackTest : public TradeViewTest {
protected:
    void SetUp() override {
        TradeViewTest::SetUp();
        testserver::installAccountScript(server);
        // The probe's confirmed request (an order) is taken as it is.
        server.setTradeHandler(kProbeMoneyAction, [](const testserver::TradeRequest& request) {
            testserver::ReplyText reply = testserver::replyTo(request);
            reply.field("ErrorNo", "0");
            return std::vector<testserver::TradeReply>{{reply.text(), testserver::ReplyWrapping::Plain}};
        });
    }
    void connectTo(std::uint16_t port) { QMBCCommDataManager::SetJYAddress("127.0.0.1", port, true); }
    std::vector<std::string> actionsReceived() const {
        std::vector<std::string> out;
        for (const auto& r : server.tradeRequests()) out.push_back(r.field("Action") + "@" + r.field("IphoneKey"));
        return out;
    }

    // Lets socket events in and the clock on in 0.1 s steps (at most 5 s)
    // until the dispatcher's reconnect notice is posted.
    bool untilNotice(const mgrtest::AutoConnectWatch& notices) {
        return testsupport::processEventsAndClockUntil([&] { return !notices.times.empty(); });
    }

    TestServer server{mgrtest::kKey};
};

TEST_F(TradeViewLoopbackTest, TwoPendingViewsGoOutOnOneReportInRegistrationOrder) {
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    connectTo(server.port(Channel::Trade));
    auto first = makeView();
    auto second = makeView();
    second->viewDidAppear(true);
    first->viewDidAppear(true);
    first->Queue("116");
    second->Queue("117");
    ASSERT_TRUE(processEventsUntil([&] { return first->handled.size() == 1 && second->handled.size() == 1; }));
    EXPECT_EQ(actionsReceived(), (std::vector<std::string>{"117@" + std::to_string(second->GetRequesterKey()),
                                                           "116@" + std::to_string(first->GetRequesterKey())}));
    EXPECT_EQ(first->handled, std::vector<std::string>{"0"});
    EXPECT_EQ(first->offered, 2);  // each reply is offered to both
    EXPECT_FALSE(first->OverlayShown());
    EXPECT_EQ(first->m_cWaitRecvData, 0);

    // Once connected, a new request goes out 0.1 s after it is queued.
    first->Queue("116");
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(server.tradeRequests().size(), 2u) << "not before the clock moves";
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return first->handled.size() == 2; }));
}

TEST_F(TradeViewLoopbackTest, UnregisteredViewSendsOnlyAfterItRegisters) {
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    connectTo(server.port(Channel::Trade));
    auto view = makeView();
    view->Queue("116");
    ASSERT_TRUE(testsupport::settle());
    EXPECT_TRUE(server.tradeRequests().empty());
    EXPECT_EQ(view->m_cBeSending, 1);
    view->viewDidAppear(true);
    // The next connected report: the connection asked for again.
    QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return view->handled.size() == 1; }));
    EXPECT_EQ(server.tradeRequests().size(), 1u);
}

TEST_F(TradeViewLoopbackTest, InformationViewsUseTheInformationConnection) {
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    TestServer info{mgrtest::kKey};
    testserver::installAccountScript(info);
    ASSERT_TRUE(info.listen(Channel::Info, 0));
    connectTo(server.port(Channel::Trade));
    QMBCCommDataManager::SetZXAddress("127.0.0.1", info.port(Channel::Info), true);
    auto view = makeView();
    view->setRequestZX(1);
    view->Queue("80");
    ASSERT_TRUE(processEventsUntil([&] { return view->handled.size() == 1; }));
    EXPECT_EQ(info.tradeRequests().size(), 1u);
    EXPECT_TRUE(server.tradeRequests().empty());
}

// What a waiting view sees when no reply comes: a look-up whose connection
// is refused is said at once; one that went and gets no answer, or a cut
// one, sees the overlay's own cancel after 50 s, and nothing offered as a
// reply.
TEST_F(TradeViewLoopbackTest, FailurePathsReachTheView) {
    enum class Failure { Refused, Silent, ShortRead };
    struct Case {
        const char* name;
        Failure failure;
    };
    const Case cases[] = {
        {"refused connection", Failure::Refused},
        {"server silent", Failure::Silent},
        {"reply cut short", Failure::ShortRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer peer{mgrtest::kKey};
        testserver::installAccountScript(peer);
        mgrtest::AutoConnectWatch notices;
        std::uint16_t port = 0;
        if (c.failure == Failure::Refused) {
            QTcpServer probe;  // a port nobody listens on
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
            probe.close();
        } else {
            peer.setConnectionSetup(Channel::Trade, {.stalled = true});
            ASSERT_TRUE(peer.listen(Channel::Trade, 0));
            port = peer.port(Channel::Trade);
        }
        QMBCCommDataManager::SetJYAddress("127.0.0.1", port, true);
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
        auto view = makeView();
        view->viewDidAppear(true);
        comm.recorded.reports.clear();
        view->Queue("116");
        if (c.failure == Failure::Refused) {
            // What could not go is said at once; the overlay goes with it.
            ASSERT_TRUE(untilNotice(notices));
            EXPECT_EQ(view->m_cBeSending, 0) << "the look-up is not kept for a later connection";
            EXPECT_FALSE(view->OverlayShown());
            EXPECT_EQ(view->m_cWaitRecvData, 0);
            EXPECT_EQ(comm.reports(), std::vector<std::string>{"not sent on trade"});
            view->viewDidDisappear(true);
            continue;
        } else {
            ASSERT_TRUE(processEventsUntil([&] { return peer.tradeRequests().size() == 1; }));
            if (c.failure == Failure::ShortRead) {
                // A frame header announcing 100 bytes, 9 of them, then the end.
                const int id = peer.lastConnection(Channel::Trade);
                peer.sendRaw(id, std::string("\xD3\x07", 2) + std::string("\x64\x00\x00\x00", 4) + "ErrorNo=0");
                peer.dropConnection(id);
                ASSERT_TRUE(processEventsUntil([&] { return !peer.isOpen(id); }));
                ASSERT_TRUE(untilNotice(notices));
            }
        }
        EXPECT_TRUE(view->OverlayShown());
        EXPECT_EQ(view->cancels, 0);
        loop->advance(CMyTimerView::kOutTimeSeconds + 1);
        EXPECT_EQ(view->cancels, 1);
        EXPECT_FALSE(view->OverlayShown());
        EXPECT_TRUE(view->handled.empty());
        EXPECT_EQ(view->m_cWaitRecvData, 1) << "no reply was handled";
        view->viewDidDisappear(true);
        g_pExchangeCommManager->Disconnect();
    }
}

// The connected report hands each pending text to the session: a confirmed
// request the session refuses is said and waits no more; one it takes, and
// an ordinary text it refuses, are left to their replies without a word.
TEST_F(TradeViewLoopbackTest, AConfirmedRequestTheSessionRefusesIsSaid) {
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    connectTo(server.port(Channel::Trade));
    for (const mgrtest::SessionRefusal& c : mgrtest::kSessionRefusals) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        const std::size_t received = server.tradeRequests().size();
        auto view = makeView();
        view->viewDidAppear(true);
        if (c.refused) SetTradeCipherKey("");
        if (c.confirmed)
            view->QueueConfirmed(std::to_string(kProbeMoneyAction));
        else
            view->Queue("116");
        EXPECT_EQ(view->ConfirmedWaiting(), c.confirmed);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return view->m_cBeSending == 0 && !view->ConfirmedWaiting(); }));
        ASSERT_TRUE(testsupport::settle());
        SetTradeCipherKey(mgrtest::kKey);
        EXPECT_EQ(comm.alertMessages(), c.said ? std::vector<std::string>{kProbeNotSent} : std::vector<std::string>{});
        EXPECT_FALSE(view->ConfirmedWaiting());
        if (c.refused) {
            EXPECT_EQ(server.tradeRequests().size(), received);
            EXPECT_EQ(view->m_cWaitRecvData != 0, !c.said) << "the waiting ends only when said";
            EXPECT_EQ(view->OverlayShown(), !c.said);
        } else {
            ASSERT_TRUE(processEventsUntil([&] { return view->handled.size() == 1; }));
            ASSERT_EQ(server.tradeRequests().size(), received + 1);
            if (c.confirmed) {
                // It went under a key of its own; its answer came back to the
                // view under the view's.
                EXPECT_EQ(server.tradeRequests().back().text, view->confirmedText);
                EXPECT_EQ(server.tradeRequests().back().field("IphoneKey"), std::to_string(view->confirmedKey));
                EXPECT_NE(view->confirmedKey, view->GetRequesterKey());
                EXPECT_EQ(view->handled, std::vector<std::string>{"0"});
            }
            EXPECT_FALSE(view->OverlayShown());
        }
        view->viewDidDisappear(true);
    }
}

// A confirmed request and a look-up whose connect hangs: the connect is
// given up at its own limit, before the overlay's, and both end then (one
// word: the confirmed request's); the overlays go with them and nothing of
// either goes when the server is back. A look-up after it goes alone.
TEST_F(TradeViewLoopbackTest, WhatWaitsOnAConnectThatHangsIsSaidBeforeTheOverlayEnds) {
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    // A server whose connects hang: its accept queue is full.
    mgrtest::FullAcceptQueue hanging;
    ASSERT_NE(hanging.port(), 0);
    connectTo(hanging.port());
    auto view = makeView();
    auto lookUp = makeView();
    view->viewDidAppear(true);
    lookUp->viewDidAppear(true);
    view->QueueConfirmed(std::to_string(kProbeMoneyAction));
    lookUp->Queue("117");
    for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(mgrtest::tradeSessionStatus(), 0) << "the connect hangs";
    loop->advance(QMBCSession::kConnectLimitSeconds - 1);
    EXPECT_TRUE(comm.alertMessages().empty()) << "nothing said while the connect may still come";
    EXPECT_TRUE(view->ConfirmedWaiting());
    loop->advance(1);
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{kProbeNotConnected}) << "the connect was never made";
    EXPECT_TRUE(comm.reports().empty()) << "the confirmed request's word says it for the look-up too";
    EXPECT_FALSE(view->ConfirmedWaiting());
    EXPECT_FALSE(view->OverlayShown());
    EXPECT_FALSE(lookUp->OverlayShown());
    EXPECT_EQ(lookUp->m_cBeSending, 0);
    loop->advance(CMyTimerView::kOutTimeSeconds);
    EXPECT_EQ(view->cancels + lookUp->cancels, 0) << "the overlays ended before their own limit";

    connectTo(server.port(Channel::Trade));
    lookUp->Queue("116");
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return lookUp->handled.size() == 1; }));
    ASSERT_TRUE(testsupport::settle());
    EXPECT_EQ(actionsReceived(), std::vector<std::string>{"116@" + std::to_string(lookUp->GetRequesterKey())});
    EXPECT_EQ(comm.alertMessages().size(), 1u);
}

// Whatever ends the attempt a confirmed request waits on (the connect
// refused, the system giving up on a connect that hangs, the connection
// closing before its report) drops it with its word at once; the next
// connection, asked for by a look-up, carries only the look-up.
TEST_F(TradeViewLoopbackTest, AConfirmedRequestEndsWithTheAttemptItWaitsOn) {
    enum class End { Refused, GivenUp, Closed };
    struct Case {
        const char* name;
        End end;
        const char* word;  // the cause the client knows
    };
    const Case cases[] = {
        {"the connect refused", End::Refused, kProbeNotConnected},
        {"a connect that hangs given up", End::GivenUp, kProbeNotConnected},
        {"the connection closed before its report", End::Closed, kProbeNotSent},
    };
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        comm.connects.PassThrough();
        if (g_pExchangeCommManager) g_pExchangeCommManager->Disconnect();
        ASSERT_TRUE(processEventsUntil([] { return mgrtest::tradeSessionStatus() == 0; }));
        const std::size_t before = server.tradeRequests().size();
        auto view = makeView();
        view->viewDidAppear(true);
        switch (c.end) {
        case End::Refused:
            connectTo(mgrtest::unheardPort());
            break;
        case End::GivenUp:
            connectTo(server.port(Channel::Trade));
            comm.connects.Hold();
            break;
        case End::Closed:
            // Connected first: the request then waits a tenth for its report.
            connectTo(server.port(Channel::Trade));
            QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
            ASSERT_TRUE(processEventsUntil([] { return mgrtest::tradeSessionStatus() == 2; }));
            break;
        }
        view->QueueConfirmed(std::to_string(kProbeMoneyAction));
        ASSERT_TRUE(view->ConfirmedWaiting());
        EXPECT_TRUE(comm.alertMessages().empty());
        if (c.end == End::GivenUp) loop->advance(QMBCSession::kConnectLimitSeconds);
        if (c.end == End::Closed) server.dropConnection(server.lastConnection(Channel::Trade));
        ASSERT_TRUE(processEventsUntil([&] { return !view->ConfirmedWaiting(); }));
        EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{c.word});
        EXPECT_EQ(view->m_cWaitRecvData, 0);
        EXPECT_FALSE(view->OverlayShown());

        comm.connects.PassThrough();
        connectTo(server.port(Channel::Trade));
        view->Queue("117");
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return view->handled.size() == 1; }));
        ASSERT_TRUE(testsupport::settle());
        std::vector<std::string> received;
        for (std::size_t i = before; i < server.tradeRequests().size(); ++i)
            received.push_back(server.tradeRequests()[i].field("Action"));
        EXPECT_EQ(received, std::vector<std::string>{"117"}) << "the confirmed request never goes later";
        EXPECT_EQ(comm.alertMessages().size(), 1u);
        view->viewDidDisappear(true);
    }
}

// The pending text carries only look-ups: a money action written there is
// refused with its word at the connected report, nothing of it reaches the
// server, and the view stops waiting; a look-up beside it goes.
TEST_F(TradeViewLoopbackTest, AMoneyActionOnThePendingTextIsRefusedWithAWord) {
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    connectTo(server.port(Channel::Trade));
    for (const char* action : {"110", "430", "BATCHWITHDRAW"}) {
        SCOPED_TRACE(action);
        comm.recorded.reports.clear();
        const std::size_t before = server.tradeRequests().size();
        auto money = makeView();
        auto lookUp = makeView();
        money->viewDidAppear(true);
        lookUp->viewDidAppear(true);
        money->Queue(action);
        lookUp->Queue("116");
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return lookUp->handled.size() == 1; }));
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(comm.reports(), std::vector<std::string>{"money refused " + std::string(action)});
        EXPECT_EQ(server.tradeRequests().size(), before + 1) << "only the look-up";
        EXPECT_EQ(server.tradeRequests().back().field("Action"), "116");
        EXPECT_EQ(money->m_cWaitRecvData, 0) << "no answer is awaited";
        EXPECT_FALSE(money->OverlayShown());
        money->viewDidDisappear(true);
        lookUp->viewDidDisappear(true);
    }
}

TEST_F(TradeViewLoopbackTest, LateReplyAfterTheOverlayWentIsStillHandled) {
    server.setConnectionSetup(Channel::Trade, {.stalled = true});
    ASSERT_TRUE(server.listen(Channel::Trade, 0));
    connectTo(server.port(Channel::Trade));
    auto view = makeView();
    view->viewDidAppear(true);
    view->Queue("116");
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 1; }));
    loop->advance(CMyTimerView::kOutTimeSeconds + 1);
    EXPECT_FALSE(view->OverlayShown());
    const int id = server.lastConnection(Channel::Trade);
    testserver::ReplyText reply = testserver::replyTo(server.tradeRequests().front());
    reply.field("ErrorNo", "0");
    server.sendTradeReply(id, testserver::TradeReply{reply.text(), testserver::ReplyWrapping::Plain});
    ASSERT_TRUE(processEventsUntil([&] { return view->handled.size() == 1; }));
    EXPECT_EQ(view->m_cWaitRecvData, 0);
}

}  // namespace
