// The connection managers on records made by hand: addresses, listeners,
// parked sessions, counters and compressed quote answers.
#include "ManagerProbe.h"
#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

using commtest::bytes;
using mgrtest::RecordingListener;
using mgrtest::ScopedComm;
using mgrtest::zipAnswer;

namespace {

// Fills in what the managers route by: the kind, the event and the stage. Tests that deliver an
// answer must set m_pData, m_nTotal and m_nSoFar themselves.
CommNotifyInfo eventRecord(std::int32_t kind, std::int32_t event, std::int32_t stage = 0) {
    CommNotifyInfo info;
    info.m_nMsgType = kind;
    info.m_nEvent = event;
    info.m_nStage = stage;
    return info;
}

// A missing buffer and an empty one both read as "", so tests that must tell them apart assert the
// pointer first.
std::string text(const std::unique_ptr<QMBCHqDataBuffer>& buffer) {
    return buffer && buffer->data() ? buffer->data() : "";
}

}  // namespace

TEST(CommDataManagerTest, InitAllCommMakesEachObjectOnceAndWiresTheDispatchers) {
    ScopedComm comm;
    EXPECT_EQ(QMBCCommDataManager::InitAllComm(), 0);
    ASSERT_TRUE(g_pComm && g_pExchangeCommManager && g_pExchangeCommManagerZX);
    ASSERT_TRUE(g_pExchangeComm && g_pExchangeCommZX);
    EXPECT_FALSE(g_pExchangeComm->IsInfoComm());
    EXPECT_TRUE(g_pExchangeCommZX->IsInfoComm());
    // The trade and information managers each start with their own dispatcher as sole listener,
    // which is how records get from a manager to the screens. The quote manager starts with none.
    EXPECT_EQ(ManagerOf(g_pExchangeCommManager)->m_pObjList.listeners(), std::vector<CCommMsg*>{g_pExchangeComm.get()});
    EXPECT_EQ(ManagerOf(g_pExchangeCommManagerZX)->m_pObjList.listeners(), std::vector<CCommMsg*>{g_pExchangeCommZX.get()});
    EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.empty());
    ASSERT_TRUE(g_curHQConnect && g_curJYConnect && g_curZXConnect);
    EXPECT_EQ(text(g_curHQConnect), "");
    EXPECT_EQ(g_nHQPort, 8001);
    EXPECT_EQ(g_nJYPort, 7778);
    EXPECT_EQ(g_nZXPort, 7779);

    // The addresses are remembered so that the second InitAllComm can be shown to keep the
    // existing objects. A listener count still at 1 shows that the dispatcher was not registered
    // again either.
    QMBCCommDataManager* quote = ManagerOf(g_pComm);
    QMBCExchangeComm* trade = g_pExchangeComm.get();
    QMBCCommDataManager::InitAllComm();
    EXPECT_EQ(g_pComm.get(), quote);
    EXPECT_EQ(g_pExchangeComm.get(), trade);
    EXPECT_EQ(ManagerOf(g_pExchangeCommManager)->m_pObjList.size(), 1u);
}

TEST(CommDataManagerTest, AddressSettersReplaceOnlyWhenForcedOrEmpty) {
    struct Case {
        const char* name;
        const char* stored;  // none: no host text yet
        const char* host;
        std::int32_t port;
        bool force;
        std::string host_after;
        std::int32_t port_after;
    };
    const Case cases[] = {
        {"missing text is made", nullptr, nullptr, -1, false, "", 8001},
        {"empty stored takes the host", "", "10.0.0.1", 0, false, "10.0.0.1", 8001},
        {"stored kept without force", "10.0.0.1", "10.0.0.2", -1, false, "10.0.0.1", 8001},
        {"stored replaced with force", "10.0.0.1", "10.0.0.2", -1, true, "10.0.0.2", 8001},
        {"empty host never replaces", "10.0.0.1", "", 9000, true, "10.0.0.1", 9000},
        {"port 0 keeps the port", "10.0.0.1", nullptr, 0, true, "10.0.0.1", 8001},
        {"a positive port replaces it", "10.0.0.1", nullptr, 8101, false, "10.0.0.1", 8101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedComm comm;
        // When the case stores nothing the pointer is left unset, and it is the setter that has to
        // make the buffer, even if no host is given.
        if (c.stored) g_curHQConnect = std::make_unique<QMBCHqDataBuffer>(c.stored);
        EXPECT_EQ(QMBCCommDataManager::SetHQAddress(c.host, c.port, c.force), 1);
        ASSERT_TRUE(g_curHQConnect);
        EXPECT_EQ(text(g_curHQConnect), c.host_after);
        EXPECT_EQ(g_nHQPort, c.port_after);
    }
    // The three addresses are independent: setting the trade and information ones leaves the quote
    // port at its starting 8001.
    ScopedComm comm;
    QMBCCommDataManager::SetJYAddress("10.0.0.3", 7001, false);
    QMBCCommDataManager::SetZXAddress("10.0.0.4", 7002, false);
    EXPECT_EQ(text(g_curJYConnect), "10.0.0.3");
    EXPECT_EQ(text(g_curZXConnect), "10.0.0.4");
    EXPECT_EQ(g_nJYPort, 7001);
    EXPECT_EQ(g_nZXPort, 7002);
    EXPECT_EQ(g_nHQPort, 8001);
}

TEST(CommDataManagerTest, ConnectingWithoutAHostDoesNothing) {
    ScopedComm comm;
    // With neither a host argument nor a stored host the calls return 0 before making any object,
    // whether or not they are forced. That is why the globals are still null below.
    EXPECT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), 0);
    EXPECT_EQ(QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, true), 0);
    EXPECT_EQ(QMBCCommDataManager::InitComm(nullptr, 0, true), 0);
    EXPECT_FALSE(g_pComm);
    EXPECT_FALSE(g_pExchangeCommManager);
    EXPECT_FALSE(g_pExchangeComm);
}

TEST(CommDataManagerTest, ListenerIsRegisteredOnce) {
    ScopedComm comm;
    QMBCCommDataManager manager;
    RecordingListener a, b;
    manager.Add(&a);
    // Adding the same listener again or adding null changes nothing, and the order of registration
    // is kept.
    manager.Add(&a);
    manager.Add(nullptr);
    manager.Add(&b);
    EXPECT_EQ(manager.m_pObjList.listeners(), (std::vector<CCommMsg*>{&a, &b}));
    manager.Remove(&a);
    EXPECT_EQ(manager.m_pObjList.listeners(), std::vector<CCommMsg*>{&b});
}

TEST(CommDataManagerTest, AListenerThatGoesLeavesEveryManagerAndDispatcherItWasIn) {
    ScopedComm comm;
    QMBCCommDataManager::InitAllComm();
    RecordingListener stays;
    mgrtest::Screen staysToo(g_pExchangeComm.get());
    {
        // This listener joins two managers and the screen joins the dispatcher, and neither is
        // removed by hand. Leaving the block destroys them, and their destruction has to take them
        // out of each list, or the pass below would call through a dangling pointer.
        RecordingListener quote;
        mgrtest::Screen screen(g_pExchangeComm.get());
        g_pComm->Add(&quote);
        g_pComm->Add(&stays);
        g_pExchangeCommManager->Add(&quote);
        g_pExchangeComm->Add(&screen);
        g_pExchangeComm->Add(&staysToo);
    }
    EXPECT_EQ(ManagerOf(g_pComm)->m_pObjList.listeners(), std::vector<CCommMsg*>{&stays});
    EXPECT_EQ(ManagerOf(g_pExchangeCommManager)->m_pObjList.listeners(), std::vector<CCommMsg*>{g_pExchangeComm.get()});
    EXPECT_EQ(g_pExchangeComm->m_pObjList.listeners(), std::vector<CCommMsg*>{&staysToo});

    // A pass reaches only those still here.
    CommNotifyInfo connected = eventRecord(COMM_MSG_CONNECTED, COMM_EVENT_CONNECTED);
    g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &connected);
    EXPECT_EQ(staysToo.asked, 1);
}

TEST(CommDataManagerTest, ListenersAndClientsOutlivingTheirManagerForgetIt) {
    ScopedComm comm;
    RecordingListener listener;
    QMBCCommMsgBase client;
    {
        QMBCCommDataManager manager;
        manager.Add(&listener);
        // Binding a client to a manager also registers it as a listener, so the list holds two
        // entries: the listener and the client.
        client.SetCommDataManager(&manager);
        ASSERT_EQ(manager.m_pObjList.size(), 2u);
    }
    // The manager is gone by now. Its destruction must have cleared the client's pointer to it, so
    // sending returns 0, and disconnecting or unbinding finds nothing to act on.
    EXPECT_EQ(ManagerProbe::SendData(client, "ask", 3), 0);
    client.Disconnect();
    client.RemoveCommDataManager();
    EXPECT_EQ(ManagerProbe::BoundManager(client), nullptr);
}

namespace {

// The quote manager with a host, on TCP clients the test drives, and a listener.
class FakeQuoteConnectionTest : public ::testing::Test {
protected:
    // The body runs after all the members are built, so the managers are made with the virtual
    // loop and the fake TCP already in place. The forced host is what lets the tests call InitComm
    // with a null host.
    FakeQuoteConnectionTest() {
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetHQAddress("10.0.0.1", 8001, true);
        g_pComm->Add(&listener);
    }

    // The order of these members matters: they are destroyed in reverse, so the listener goes
    // first, then the comm scope, and the fake TCP and the loop go last.
    testsupport::ScopedVirtualRunLoop loop;
    commtest::ScopedFakeTcp tcp;
    commtest::DebugLogOn log;
    ScopedComm comm;
    RecordingListener listener;
};

}  // namespace

TEST_F(FakeQuoteConnectionTest, AQuotePeerThatStopsReadingIsDroppedAndTheHeartbeatReconnects) {
    // The heartbeat runs from the first connection on; the login frame never
    // leaves: the peer neither reads nor sends.
    QMBCCommDataManager::InitComm(nullptr, 0);
    commtest::FakeTcpClient* first = tcp.last;
    // The TCP connection is up, but the login has no answer yet. Listeners must not hear of a
    // connection at this point, although the heartbeat already runs.
    first->connected();
    EXPECT_TRUE(ManagerOf(g_pComm)->IsHeartbeatRunning());
    EXPECT_TRUE(listener.of(COMM_EVENT_CONNECTED).empty());

    // Stepping to 39 s and then to 40 s pins the drop to the beat itself: one second earlier there
    // is neither a closed record nor a report.
    loop->advance(39);
    EXPECT_TRUE(listener.of(COMM_EVENT_CLOSED).empty());
    EXPECT_TRUE(comm.reports().empty());
    loop->advance(1);
    ASSERT_EQ(listener.of(COMM_EVENT_CLOSED).size(), 1u) << "the second beat finds the login unanswered for 40 s";
    EXPECT_EQ(listener.of(COMM_EVENT_CLOSED)[0].stage, 1);
    EXPECT_EQ(comm.reports(), std::vector<std::string>{"quote stalled"});
    EXPECT_GE(first->closes, 1);
    EXPECT_FALSE(ManagerProbe::Session(g_pComm));

    // The second beat was at 40 s, which puts the next at 60 s; 21 more seconds carry the clock
    // just past it.
    loop->advance(21);
    ASSERT_NE(tcp.last, first) << "the next beat reconnects";
    EXPECT_EQ(tcp.last->connects, std::vector<std::string>{"10.0.0.1:8001"});
}

TEST_F(FakeQuoteConnectionTest, QuotePacketsWaitingForAConnectionThatCannotStartKeepOnlyTheNewest) {
    auto packet = [](int i) { return "request " + std::to_string(i); };

    // Every attempt is refused at once: each request waits and asks again.
    constexpr int kSent = 100;
    for (int i = 0; i < kSent; ++i) {
        const std::string request = packet(i);
        // The send returns 0 because nothing goes out: the request is queued and a connection is
        // attempted. tcp.last is looked up again on each round, since an attempt may be made on a
        // new client.
        EXPECT_EQ(ManagerProbe::SendData(*g_pComm, request.data(), static_cast<std::int32_t>(request.size())), 0);
        tcp.last->dropped("refused");
    }
    const std::size_t kept = ManagerOf(g_pComm)->m_strSendData.size();
    EXPECT_GE(kept, 1u);
    EXPECT_LE(kept, 16u) << "the wait is bounded";
    // The queue loses its oldest entries. If 16 are kept, the front is request 84 (100 - 16) and
    // the back is request 99. The test works from the kept count, so the exact limit may change as
    // long as it stays within 1 to 16.
    EXPECT_EQ(std::string(ManagerOf(g_pComm)->m_strSendData.front().data()), packet(kSent - static_cast<int>(kept)));
    EXPECT_EQ(std::string(ManagerOf(g_pComm)->m_strSendData.back().data()), packet(kSent - 1));
    EXPECT_NE(log.log().find("dropped"), std::string::npos) << "each drop leaves a debug-log line";

    // Once a connection is up, only the newest go out, in order.
    QMBCCommDataManager::InitComm(nullptr, 0);
    commtest::FakeTcpClient* up = tcp.last;
    up->connected();
    QMBCCommDataManager::InitComm(nullptr, 0);
    loop->advance(0.1);
    // Each finishWrite completes one pending write and lets the session go on to the next packet.
    // The guard ends the loop after 1000 rounds, so a session that stays busy fails the test
    // instead of hanging it.
    for (int guard = 0; guard < 1000 && ManagerProbe::Session(g_pComm)->m_bBusy; ++guard) up->finishWrite();
    // The zero-filled 148 bytes only stand in for the login's length. Its content is not compared,
    // which is why both strings are cut at 156, where the first queued request begins; the size
    // check still covers the login frame.
    std::string expected = commtest::quoteFrame(std::string(148, '\0'));
    for (int i = kSent - static_cast<int>(kept); i < kSent; ++i) expected += commtest::quoteFrame(packet(i));
    EXPECT_EQ(up->written().substr(156), expected.substr(156));
    EXPECT_EQ(up->written().size(), expected.size());
}

TEST(CommDataManagerTest, SixParkedSessionsLeaveTheNewestFive) {
    ScopedComm comm;
    QMBCCommDataManager manager;
    // Ownership moves to the manager, so only plain addresses are kept here. made[0] belongs to
    // the session that gets dropped, and it is neither compared nor dereferenced afterwards.
    std::vector<QMBCSession*> made;
    for (int i = 0; i < 6; ++i) {
        auto session = std::make_unique<QMBCSession>(&manager);
        made.push_back(session.get());
        manager.AddCloseSession(std::move(session));
    }
    ASSERT_EQ(ManagerProbe::Parked(manager).size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ManagerProbe::Parked(manager)[i].get(), made[i + 1]);
    // A full list gives up its oldest entry before the new one is looked at. The sixth session
    // therefore took the list from 5 to 4 and back to 5, while null takes it from 5 to 4 and adds
    // nothing.
    manager.AddCloseSession(nullptr);
    EXPECT_EQ(ManagerProbe::Parked(manager).size(), 4u) << "none is not parked, but the oldest still goes";
    manager.CloseAllSession();
    EXPECT_TRUE(ManagerProbe::Parked(manager).empty());
}

TEST(CommDataManagerTest, ForcedInitSessionParksTheCurrentOne) {
    ScopedComm comm;
    QMBCCommDataManager manager;
    // A new manager already owns a session. The forced call below moves it to the parked list
    // instead of destroying it, so this address stays valid for the comparisons.
    QMBCSession* first = ManagerProbe::Session(manager);
    ASSERT_NE(first, nullptr);
    manager.InitSession(false);
    EXPECT_EQ(ManagerProbe::Session(manager), first);
    manager.InitSession(true);
    ASSERT_NE(ManagerProbe::Session(manager), nullptr);
    EXPECT_NE(ManagerProbe::Session(manager), first);
    ASSERT_EQ(ManagerProbe::Parked(manager).size(), 1u);
    EXPECT_EQ(ManagerProbe::Parked(manager)[0].get(), first);
    // The replacement must point back to this manager, or its records would have nowhere to go.
    EXPECT_EQ(ManagerProbe::Session(manager)->m_pComm, &manager);
}

TEST(CommDataManagerTest, QuoteClosedRecordPastTenIsReportedInsteadOfReachingListeners) {
    struct Case {
        const char* name;
        bool quote;
        std::int32_t counterBefore;
        bool reachesListener;
        std::int32_t counterAfter;
        std::vector<std::string> reports;
    };
    // A closed record on the quote connection raises the counter first and is judged after that.
    // From 9 it becomes 10 and the listeners are told; from 10 it would be 11, so the failure is
    // reported, the listeners hear nothing and the counter starts again at 0. The trade manager
    // leaves its counter at 10 and passes the record on.
    const Case cases[] = {
        {"quote at 9", true, 9, true, 10, {}},
        {"quote at 10", true, 10, false, 0, {"quote failing"}},
        {"trade never counts", false, 10, true, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedComm comm;
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager* manager = ManagerOf(c.quote ? g_pComm : g_pExchangeCommManager);
        RecordingListener listener;
        manager->Add(&listener);
        // Despite its name, m_nReConnectTimer holds a number of failures here, not a time.
        manager->m_nReConnectTimer = c.counterBefore;
        CommNotifyInfo closed = eventRecord(COMM_MSG_CLOSED, COMM_EVENT_CLOSED, 1);
        manager->OnCommNotify(0, &closed);
        EXPECT_EQ(listener.of(COMM_EVENT_CLOSED).size(), c.reachesListener ? 1u : 0u);
        EXPECT_EQ(manager->m_nReConnectTimer, c.counterAfter);
        EXPECT_EQ(comm.reports(), c.reports);
        EXPECT_TRUE(comm.alerts.alerts().empty()) << "the connection only reports";
        // The session is parked in all three cases, including the one where the listeners are not
        // told.
        EXPECT_FALSE(ManagerProbe::Session(*manager));
        EXPECT_EQ(ManagerProbe::Parked(*manager).size(), 1u);
        manager->Remove(&listener);
    }
}

TEST(CommDataManagerTest, ConnectFailedParksTheSessionAndCountsOnTheQuoteConnection) {
    ScopedComm comm;
    QMBCCommDataManager::InitAllComm();
    RecordingListener listener;
    g_pComm->Add(&listener);
    CommNotifyInfo failed = eventRecord(COMM_MSG_CONNECT_FAILED, COMM_EVENT_CONNECT_FAILED);
    // A failed connection raises the same counter that closed records use, here from 0 to 1, and
    // parks the session. That leaves the manager without a current session when the second record
    // arrives.
    g_pComm->OnCommNotify(0, &failed);
    EXPECT_EQ(ManagerOf(g_pComm)->m_nReConnectTimer, 1);
    EXPECT_FALSE(ManagerProbe::Session(g_pComm));
    EXPECT_EQ(listener.of(COMM_EVENT_CONNECT_FAILED).size(), 1u);
    g_pComm->OnCommNotify(0, &failed);
    EXPECT_EQ(ManagerOf(g_pComm)->m_nReConnectTimer, 1) << "no current session: nothing to count";
    EXPECT_EQ(listener.of(COMM_EVENT_CONNECT_FAILED).size(), 1u) << "nor anyone to hear it from";
}

TEST(CommDataManagerTest, RecordsOfASessionThatIsNotTheCurrentOneAreIgnored) {
    struct Case {
        const char* name;
        bool quote;
        std::function<void(commtest::FakeTcpClient&)> report;
        std::int32_t event;
    };
    // Each case makes the stray session's client report one kind of event. The same event from the
    // current session would reach the listeners, so silence shows that the manager checks which
    // session a record comes from.
    const Case cases[] = {
        {"quote answer", true, [](commtest::FakeTcpClient& c) { c.read(commtest::quoteFrame("stale")); },
         COMM_EVENT_RECEIVE},
        {"quote drop", true, [](commtest::FakeTcpClient& c) { c.dropped(); }, COMM_EVENT_CLOSED},
        {"trade connected", false, [](commtest::FakeTcpClient& c) { c.connected(); }, COMM_EVENT_CONNECTED},
        {"trade refused", false, [](commtest::FakeTcpClient& c) { c.refused("refused"); },
         COMM_EVENT_CONNECT_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedVirtualRunLoop loop;
        commtest::ScopedFakeTcp tcp;
        ScopedComm comm;
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager* manager = ManagerOf(c.quote ? g_pComm : g_pExchangeCommManager);
        RecordingListener listener;
        manager->Add(&listener);
        mgrtest::Screen screen(g_pExchangeComm.get());
        g_pExchangeComm->Add(&screen);
        QMBCSession* current = ManagerProbe::Session(*manager);

        // A session bound to the manager that is not its current one.
        QMBCSession stray(manager);
        stray.Connect("10.0.0.9", 9000, "", "", c.quote ? 0 : 0x2000, 0);
        // The stray session's Connect was the latest to make a client, so tcp.last is its client
        // and not one of the manager's own session.
        commtest::FakeTcpClient& strayClient = *tcp.last;
        // An answer or a drop needs a connection that is already up, while the connected and
        // refused cases must start from a client still connecting. Clearing the records afterwards
        // keeps this preparation out of the result.
        if (c.event != COMM_EVENT_CONNECTED && c.event != COMM_EVENT_CONNECT_FAILED) strayClient.connected();
        listener.records.clear();
        c.report(strayClient);

        EXPECT_TRUE(listener.of(c.event).empty());
        EXPECT_EQ(screen.asked, 0);
        EXPECT_EQ(ManagerProbe::Session(*manager), current) << "the current session stays";
        EXPECT_TRUE(ManagerProbe::Parked(*manager).empty());
        // A stray drop or refusal must not count as a failure of the current connection either.
        EXPECT_EQ(manager->m_nReConnectTimer, 0);
        manager->Remove(&listener);
    }
}

TEST(CommDataManagerTest, QuoteAnswersReachListenersOnlyWholeAndInflated) {
    // Eight header bytes and 40 of filler make an answer of 48 bytes, the length that a correct
    // compressed packet has to state.
    const std::string answer = bytes("01 03 00 00 07 00 00 00") + std::string(40, 'q');
    const auto size = static_cast<std::int32_t>(answer.size());
    struct Case {
        const char* name;
        std::string payload;
        std::int32_t stage;
        std::vector<std::string> received;
    };
    // A packet that states 49 bytes but inflates to 48 is thrown away. The doubly compressed one
    // is inflated once, and what comes out is still a compressed packet, so it is not delivered.
    // The last two cases carry a complete payload and are held back by their stage alone.
    const Case cases[] = {
        {"plain answer", answer, COMM_STAGE_COMPLETE, {answer}},
        {"compressed answer", zipAnswer(answer, size), COMM_STAGE_COMPLETE, {answer}},
        {"inflates short of its stated length", zipAnswer(answer, size + 1), COMM_STAGE_COMPLETE, {}},
        {"compressed twice", zipAnswer(zipAnswer(answer, size), static_cast<std::int32_t>(zipAnswer(answer, size).size())),
         COMM_STAGE_COMPLETE, {}},
        {"only begun", answer, COMM_STAGE_BEGIN, {}},
        {"only partly there", answer, COMM_STAGE_PROGRESS, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedComm comm;
        QMBCCommDataManager::InitAllComm();
        RecordingListener listener;
        g_pComm->Add(&listener);
        std::string payload = c.payload;
        CommNotifyInfo info = eventRecord(COMM_MSG_DATA, COMM_EVENT_RECEIVE, c.stage);
        // Both lengths are set to the full size even for the begun and partial stages, so it is
        // the stage word and not the byte count that the manager must go by.
        info.m_nTotal = static_cast<std::int32_t>(payload.size());
        info.m_nSoFar = info.m_nTotal;
        info.m_pData = payload.data();
        g_pComm->OnCommNotify(0, &info);
        EXPECT_EQ(listener.received(), c.received);
        // Comparing the raw record count as well shows that a withheld answer does not reach the
        // listener in some other form.
        EXPECT_EQ(listener.records.size(), c.received.size());
    }
}

namespace {

// A listener that does something to the record it is handed.
class Changing : public CCommMsg {
public:
    explicit Changing(std::function<void(CommNotifyInfo&)> change) : m_change(std::move(change)) {}
    std::uint32_t OnCommNotify(platform::MsgParam, CommNotifyInfo* info) override {
        m_change(*info);
        return 0;
    }

private:
    std::function<void(CommNotifyInfo&)> m_change;
};

}  // namespace

TEST(CommDataManagerTest, OnlyTheStageWordALaterListenerSeesOfWhatAnEarlierOneDid) {
    const std::string answer = bytes("01 03 00 00 07 00 00 00") + std::string(40, 'q');
    const auto size = static_cast<std::int32_t>(answer.size());
    std::string elsewhere = "elsewhere";
    struct Case {
        const char* what;
        std::function<void(CommNotifyInfo&)> change;
        std::vector<std::string> nextReceives;
    };
    // The data pointer and the lengths are restored for the next listener: after the first one
    // cuts the record to 8 bytes, the next still gets all 48. The stage is carried over on
    // purpose, since setting it to 0 is how a listener marks an answer as taken.
    const Case cases[] = {
        {"repoints its data",
         [&](CommNotifyInfo& info) {
             info.m_pData = elsewhere.data();
             info.m_nTotal = static_cast<std::int32_t>(elsewhere.size());
             info.m_nSoFar = info.m_nTotal;
         },
         {answer}},
        {"shortens it", [](CommNotifyInfo& info) { info.m_nTotal = info.m_nSoFar = 8; }, {answer}},
        {"hides the answer it took", [](CommNotifyInfo& info) { info.m_nStage = 0; }, {}},
    };
    for (const Case& c : cases) {
        // The compressed form is run too because there the next listener must be given the
        // inflated answer again, not the packet as it arrived.
        for (const std::string& sent : {answer, zipAnswer(answer, size)}) {
            SCOPED_TRACE(std::string(c.what) + (sent == answer ? ", plain" : ", compressed"));
            ScopedComm comm;
            QMBCCommDataManager::InitAllComm();
            Changing first(c.change);
            RecordingListener next;
            // Listeners are called in the order they were added, so the one that changes the
            // record has to be added first.
            g_pComm->Add(&first);
            g_pComm->Add(&next);
            std::string payload = sent;
            CommNotifyInfo info = eventRecord(COMM_MSG_DATA, COMM_EVENT_RECEIVE, COMM_STAGE_COMPLETE);
            info.m_nTotal = static_cast<std::int32_t>(payload.size());
            info.m_nSoFar = info.m_nTotal;
            info.m_pData = payload.data();
            g_pComm->OnCommNotify(0, &info);
            EXPECT_EQ(next.received(), c.nextReceives);
        }
    }
}

TEST(CommDataManagerTest, ListenerLeavingDuringThePassDoesNotCostTheNextOneTheRecord) {
    ScopedComm comm;
    QMBCCommDataManager::InitAllComm();
    RecordingListener leaving, next;
    // The listener removes itself while the manager is still walking its list. Erasing an entry
    // shifts the later ones down, so a pass that simply moved to the next index would skip the
    // second listener.
    leaving.onNotify = [&] { g_pComm->Remove(&leaving); };
    g_pComm->Add(&leaving);
    g_pComm->Add(&next);
    CommNotifyInfo sent = eventRecord(COMM_MSG_DATA, COMM_EVENT_SEND, COMM_STAGE_COMPLETE);
    g_pComm->OnCommNotify(0, &sent);
    EXPECT_EQ(leaving.records.size(), 1u);
    EXPECT_EQ(next.records.size(), 1u);
}

TEST(CommDataManagerTest, ExchangeSocketsAreThoseOfTheTradeSessionsCurrentAndParked) {
    testsupport::ScopedVirtualRunLoop loop;
    commtest::ScopedFakeTcp tcp;
    ScopedComm comm;
    QMBCCommDataManager::SetHQAddress("10.0.0.1", 8001, true);
    QMBCCommDataManager::SetJYAddress("10.0.0.2", 7778, true);
    QMBCCommDataManager::SetZXAddress("10.0.0.3", 7779, true);
    QMBCCommDataManager::InitAllComm();
    // A null host and port 0 mean the stored address, so the three addresses have to be set before
    // these calls.
    QMBCCommDataManager::InitComm(nullptr, 0, false);
    QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false);
    ASSERT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, false), 1);
    // The socket is noted before the forced reconnect, because that call parks this session and
    // makes another one current.
    const QMBCDataSocket* parked = ManagerProbe::Session(g_pExchangeCommManager)->m_pSocket.get();
    ASSERT_EQ(QMBCCommDataManager::InitExchangeComm(nullptr, 0, true), 1);
    ASSERT_EQ(ManagerProbe::Parked(g_pExchangeCommManager).size(), 1u);
    // This session is bound to the trade manager and connects the same way, but it is neither
    // current nor parked. Being bound is not enough for its socket to count.
    auto stray = std::make_unique<QMBCSession>(ManagerOf(g_pExchangeCommManager));
    stray->Connect("10.0.0.9", 9000, "", "", 0x2000, 0);

    struct Case {
        const char* name;
        const QMBCDataSocket* socket;
        bool exchange;
    };
    const Case cases[] = {
        {"the current trade session's", ManagerProbe::Session(g_pExchangeCommManager)->m_pSocket.get(), true},
        {"a parked trade session's", parked, true},
        {"a trade session never made current", stray->m_pSocket.get(), false},
        {"the quote session's", ManagerProbe::Session(g_pComm)->m_pSocket.get(), false},
        {"the information session's", ManagerProbe::Session(g_pExchangeCommManagerZX)->m_pSocket.get(), false},
        {"none", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this check a missing socket would be looked up as null, and the failure would
        // look like a wrong answer instead of a setup that did not work.
        if (c.exchange) {
            ASSERT_NE(c.socket, nullptr);
        }
        EXPECT_EQ(QMBCConnectionManager::IsExchangeSocket(c.socket), c.exchange);
    }
    // The stray session holds a plain pointer to the trade manager, so it has to go before the
    // manager does.
    stray.reset();
    g_pExchangeCommManager.reset();
    EXPECT_FALSE(QMBCConnectionManager::IsExchangeSocket(parked)) << "no trade manager";
}
