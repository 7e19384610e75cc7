// The confirmed-request service by itself: the confirmation holds its
// request until "确定", the request waits in a slot of its own, belongs to
// the trade login it was confirmed under, and is either handed to the
// connection once or said; one that went waits for its answer and, without
// it, says that its outcome is unknown; an alert whose page has gone still
// says that nothing went. The connection is a stand-in owner; timers are
// virtual.
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "comm/RequestTextSupport.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBCSession.h"
#include "core/QMBServerListDeal.h"
#include "probes/MoneyRequestProbe.h"
#include "shell/QMBConfirmedRequests.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Two money requests, as their writers write them before the key the service
// gives each; the owner takes its replies under kOwnerKey.
const std::string kA = "Action=110\r\nStockCode=600000\r\n";
const std::string kB = "Action=139\r\nFUNDCODE=000001\r\n";
constexpr std::int32_t kOwnerKey = 5;

// The text of a request written under key.
std::string keyed(const std::string& text, std::int32_t key) {
    return text + "IphoneKey=" + std::to_string(key) + "\r\n";
}
// What is said of one request of text: its name, then the word.
std::string namedWord(const std::string& text, const std::string& word) {
    const std::string name = QMBMoneyRequestName(text);
    return name.empty() ? word : name + "\n" + word;
}

// An owner whose dispatcher has no connection behind it unless a test gives
// it one (its manager): it counts what the service tells it, and the
// dispatcher records what it is handed.
class ProbeOwner : public QMBConfirmedOwner {
public:
    ProbeOwner() { dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Closed; }
    QMBCExchangeComm* ConfirmedComm() const override { return hasDispatcher ? &dispatcher : nullptr; }
    std::int32_t ConfirmedLoginType() const override { return loginType; }
    bool ConfirmedQueued() override {
        ++queued;
        if (onAsk) onAsk();
        return asks;
    }
    void ConfirmedGoing() override { ++going; }
    void ConfirmedConnect() override { ++connects; }
    void ConfirmedWaitEnded() override { ++ended; }
    std::int32_t ConfirmedAnswerKey() const override { return kOwnerKey; }

    // The dispatcher follows the manager's session from now on.
    void Connect(QMBCCommDataManager& manager) {
        dispatcher.readiness.reset();
        dispatcher.SetCommDataManager(&manager);
    }

    mutable reqtest::RecordingDispatcher dispatcher;
    bool hasDispatcher = true;
    std::int32_t loginType = JY_LOGIN_STOCK;
    // What the ask for the connection gives: false when none could be asked.
    bool asks = true;
    // What the connection does while it is asked for.
    std::function<void()> onAsk;
    int queued = 0;
    int going = 0;
    int connects = 0;
    int ended = 0;
};

QMBMoneyRequest moneyOf(const std::string& text) { return QMBMoneyRequestProbe::Make(text); }

// A record of the connection, as its session hands it to the dispatcher:
// of the attempt the dispatcher would send on now unless another is named.
void report(QMBCExchangeComm& dispatcher, std::int32_t event, std::optional<std::uint64_t> attempt = std::nullopt) {
    CommNotifyInfo record{};
    record.m_nEvent = event;
    record.m_nAttempt = attempt ? *attempt : dispatcher.ConnectionAttempt();
    dispatcher.OnCommNotify(platform::MsgParam(0), &record);
}

// A reply of the trade server, as its session hands it to the dispatcher.
void reply(QMBCExchangeComm& dispatcher, const std::string& text) {
    std::string payload = text;
    CommNotifyInfo record = CommReceivedRecord(payload.data(), static_cast<std::int32_t>(payload.size()));
    record.m_nAttempt = dispatcher.ConnectionAttempt();
    dispatcher.OnCommNotify(platform::MsgParam(0), &record);
}

// The text waiting in the service's slot, empty for none.
std::string waitingText(const QMBConfirmedRequests& service) {
    return QMBMoneyRequestProbe::Text(service.WaitingRequest());
}

// A screen that confirms through its own service.
class ProbeScreen {
public:
    ProbeScreen() : service(std::make_unique<QMBConfirmedRequests>(owner)) {}

    // Opens the confirmation of a request that writes text; the writer
    // counts its runs.
    bool Ask(std::string text, double delay = 0.1) {
        QMBConfirmation confirmation;
        confirmation.message = "确定吗？" + text;
        confirmation.tag = 7;
        confirmation.texts = kTexts;
        confirmation.delay = delay;
        return service->Confirm(this, std::move(confirmation), Writer(text));
    }
    // The same for a request that goes at once.
    bool AskNow(std::string text) {
        QMBConfirmation confirmation;
        confirmation.message = "确定吗？" + text;
        confirmation.texts = kTexts;
        confirmation.delay = 0;
        return service->ConfirmNow(this, std::move(confirmation), Writer(text));
    }
    // The writer of text under the key it is given, counting its runs.
    QMBConfirmedRequests::Writer Writer(std::string text) {
        return [this, text](QMBMoneyRequest& out) {
            ++writes;
            keys.push_back(out.Key());
            return QMBMoneyRequestProbe::Fill(out, text);
        };
    }
    // The text the last writer wrote.
    std::string Sent(const std::string& text) const { return keyed(text, keys.empty() ? 0 : keys.back()); }

    static constexpr QMBConfirmedTexts kTexts{"写不出", "发不出", "已失效", "还在等", "结果未知", "连不上"};

    ProbeOwner owner;
    std::unique_ptr<QMBConfirmedRequests> service;
    int writes = 0;
    // The key each writer run was given.
    std::vector<std::int32_t> keys;
};

class ConfirmedRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QMBServerListDeal::InitAllState(0);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
    }
    // The alerts shown since the last call, taken.
    std::vector<std::string> said() {
        std::vector<std::string> out = comm.alertMessages();
        comm.alerts.clear();
        return out;
    }
    // The alerts shown after the first `before`, left in place.
    std::vector<std::string> saidSince(std::size_t before) const {
        const std::vector<std::string> all = comm.alertMessages();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())),
                                        all.end());
    }
    // The alerts shown since the last call, left in place (open
    // confirmations among them stay open).
    std::vector<std::string> newlySaid() {
        std::vector<std::string> out = saidSince(m_mark);
        m_mark = comm.alertMessages().size();
        return out;
    }
    // The open confirmation is answered with the button.
    void answer(int button) { ASSERT_TRUE(comm.alerts.pressLast(button)); }
    // The newest confirmation still open, whatever was said after it, is
    // answered with the button.
    void answerOpen(int button) {
        const auto open = comm.alerts.openAlerts();
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if ((*it)->content.buttons.size() != 2) continue;
            ASSERT_TRUE(comm.alerts.press((*it)->id, button));
            return;
        }
        FAIL() << "no confirmation open";
    }

    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
    std::size_t m_mark = 0;
};

TEST_F(ConfirmedRequestsTest, YesHandsTheHeldRecordOnAfterItsDelayAndNoLetsItGo) {
    struct Case {
        const char* name;
        int button;
        double delay;
        bool waits;
    };
    const Case cases[] = {
        {"确定 after a tenth", 0, 0.1, true},
        {"确定 at once", 0, 0, true},
        {"取消", 1, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeScreen screen;
        ASSERT_TRUE(screen.Ask("Action=139\r\n", c.delay));
        const auto* shown = comm.alerts.last();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->content.title, "系统提示");
        EXPECT_EQ(shown->content.message, "确定吗？Action=139\r\n");
        EXPECT_EQ(shown->content.buttons, (std::vector<std::string>{"确定", "取消"}));
        EXPECT_EQ(shown->content.tag, 7);
        EXPECT_TRUE(screen.service->ConfirmationOpen());
        answer(c.button);
        EXPECT_FALSE(screen.service->ConfirmationOpen());
        EXPECT_EQ(screen.writes, c.waits && c.delay == 0 ? 1 : 0) << "written only when handed on";
        loop->advance(c.delay);
        EXPECT_EQ(screen.writes, c.waits ? 1 : 0);
        EXPECT_EQ(screen.service->Waiting(), c.waits);
        EXPECT_EQ(waitingText(*screen.service), c.waits ? screen.Sent("Action=139\r\n") : "");
        EXPECT_EQ(screen.owner.queued, c.waits ? 1 : 0);
        comm.alerts.clear();
    }
}

// One confirmed request at a time: another confirmation is refused while one
// is confirmed (in its tenth) or waits, and the one waiting stays as it was.
TEST_F(ConfirmedRequestsTest, ASecondConfirmationIsRefusedWhileOneWaits) {
    for (double elapsed : {0.0, 0.1}) {
        SCOPED_TRACE(elapsed);
        ProbeScreen screen;
        ASSERT_TRUE(screen.Ask(kA));
        answer(0);
        loop->advance(elapsed);
        said();
        EXPECT_FALSE(screen.Ask(kB));
        EXPECT_EQ(said(), std::vector<std::string>{"还在等"});
        loop->advance(0.1);
        EXPECT_EQ(waitingText(*screen.service), screen.Sent(kA));
    }
}

// The connected report with no connection to take it: said once, the
// waiting ends, nothing is kept for a later report.
TEST_F(ConfirmedRequestsTest, WhatTheConnectionDoesNotTakeIsSaidOnce) {
    ProbeScreen screen;
    ASSERT_TRUE(screen.Ask(kA));
    answer(0);
    loop->advance(0.1);
    said();
    report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
    EXPECT_EQ(said(), std::vector<std::string>{"发不出"});
    EXPECT_EQ(screen.owner.ended, 1);
    EXPECT_FALSE(screen.service->Waiting());
    report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(screen.owner.ended, 1);
}

TEST_F(ConfirmedRequestsTest, ARecordThatCannotBeWrittenIsSaid) {
    ProbeScreen screen;
    ASSERT_TRUE(screen.Ask(""));
    answer(0);
    said();
    loop->advance(0.1);
    EXPECT_EQ(said(), std::vector<std::string>{"写不出"});
    EXPECT_FALSE(screen.service->Waiting());
    EXPECT_EQ(screen.owner.queued, 0);
}

// What happens to the login, the page or the screen at each moment: while
// the confirmation is open "确定" says why nothing goes; once confirmed, the
// record is dropped and said at once, and no report sends it later.
TEST_F(ConfirmedRequestsTest, LoginPageAndScreenEndWhatTheyHeld) {
    struct Moment {
        const char* name;
        std::function<void(ProbeScreen&)> act;
        const char* whileOpen;     // what "确定" says
        const char* whileWaiting;  // what is said as it is dropped
    };
    const Moment moments[] = {
        {"the login ends", [](ProbeScreen&) { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); },
         QMBConfirmedRequests::kLoggedOut, QMBConfirmedRequests::kLoginChanged},
        {"the login ends and another begins",
         [](ProbeScreen&) {
             QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
             QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
         },
         QMBConfirmedRequests::kLoginChanged, QMBConfirmedRequests::kLoginChanged},
        {"another login replaces it", [](ProbeScreen&) { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK); },
         QMBConfirmedRequests::kLoginChanged, QMBConfirmedRequests::kLoginChanged},
        {"the login ends, then the page is emptied",
         [](ProbeScreen& s) {
             QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
             s.service->EmptyPage();
         },
         QMBConfirmedRequests::kLoggedOut, QMBConfirmedRequests::kLoginChanged},
        {"the page is emptied", [](ProbeScreen& s) { s.service->EmptyPage(); }, "已失效", "已失效"},
        {"the page is left", [](ProbeScreen& s) { s.service->LeavePage(); }, "已失效", "已失效"},
        {"the screen goes", [](ProbeScreen& s) { s.service.reset(); }, "已失效", "已失效"},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        for (bool confirmed : {false, true}) {
            SCOPED_TRACE(confirmed ? "confirmed and waiting" : "confirmation open");
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
            ProbeScreen screen;
            ASSERT_TRUE(screen.Ask(kA));
            if (confirmed) {
                answer(0);
                loop->advance(0.1);
                ASSERT_TRUE(screen.service->Waiting());
            }
            const std::size_t before = comm.alertMessages().size();
            m.act(screen);
            if (confirmed) {
                EXPECT_EQ(saidSince(before), std::vector<std::string>{m.whileWaiting});
                said();
                if (screen.service) {
                    EXPECT_FALSE(screen.service->Waiting());
                    EXPECT_EQ(screen.owner.ended, 1);
                    report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
                    EXPECT_TRUE(said().empty()) << "nothing left to offer";
                }
            } else {
                EXPECT_TRUE(saidSince(before).empty()) << "nothing is said before the answer";
                answer(0);
                loop->advance(0.1);
                EXPECT_EQ(saidSince(before), std::vector<std::string>{m.whileOpen});
                said();
                EXPECT_EQ(screen.writes, 0);
                if (screen.service) {
                    EXPECT_FALSE(screen.service->Waiting());
                }
            }
        }
    }
}

// A login of another kind changes nothing of a stock request; a margin
// request is the margin login's.
TEST_F(ConfirmedRequestsTest, OnlyTheRecordsOwnLoginCounts) {
    ProbeScreen stock;
    ASSERT_TRUE(stock.Ask(kA));
    answer(0);
    ProbeScreen margin;
    margin.owner.loginType = JY_LOGIN_MARGIN;
    ASSERT_TRUE(margin.Ask(kB));
    answer(0);
    loop->advance(0.1);
    said();
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN);
    EXPECT_EQ(said(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
    EXPECT_EQ(waitingText(*stock.service), stock.Sent(kA));
    EXPECT_FALSE(margin.service->Waiting());
}

// Every login reset at once (no notice goes out): the report still drops
// a record of the login that was.
TEST_F(ConfirmedRequestsTest, TheReportChecksTheLoginItself) {
    ProbeScreen screen;
    ASSERT_TRUE(screen.Ask(kA));
    answer(0);
    loop->advance(0.1);
    said();
    ResetTradeLoginSerials();
    report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
    EXPECT_EQ(said(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
    EXPECT_EQ(screen.owner.ended, 1);
}

// A confirmation that opened while no login held (whatever gate let it)
// has no login to go under: "确定" and a queued request say so, at once and
// sending nothing, whether the request would go at once or wait.
TEST_F(ConfirmedRequestsTest, NothingGoesThatWasConfirmedWithoutALogin) {
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    for (const char* how : {"waits", "at once", "queued"}) {
        SCOPED_TRACE(how);
        ProbeScreen screen;
        screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
        const std::string mode = how;
        std::size_t before = comm.alertMessages().size();
        if (mode == "queued") {
            EXPECT_EQ(screen.service->Queue(screen.Writer(kA), ProbeScreen::kTexts), QMBConfirmedRequests::Queued::Refused);
        } else {
            ASSERT_TRUE(mode == "waits" ? screen.Ask(kA) : screen.AskNow(kA));
            before = comm.alertMessages().size();
            answer(0);
            loop->advance(0.1);
        }
        EXPECT_EQ(saidSince(before), std::vector<std::string>{QMBConfirmedRequests::kLoggedOut});
        said();
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_TRUE(screen.owner.dispatcher.sent.empty());
        EXPECT_EQ(screen.writes, 0);
        EXPECT_FALSE(screen.service->Waiting());
    }
}

// "确定" on a confirmation opened while nothing waited, once a request
// of the same screen has come to wait: refused with its word, the one
// waiting kept as it was.
TEST_F(ConfirmedRequestsTest, YesIsRefusedWhenARequestCameToWaitMeanwhile) {
    ProbeScreen screen;
    ASSERT_TRUE(screen.Ask("Action=139\r\n"));
    ASSERT_EQ(screen.service->Queue(screen.Writer("Action=196\r\n"), ProbeScreen::kTexts),
              QMBConfirmedRequests::Queued::Waiting);
    const std::string waiting = screen.Sent("Action=196\r\n");
    const std::size_t before = comm.alertMessages().size();
    answer(0);
    loop->advance(0.1);
    EXPECT_EQ(saidSince(before), std::vector<std::string>{"还在等"});
    EXPECT_EQ(screen.writes, 1) << "the confirmation's writer never ran";
    EXPECT_EQ(waitingText(*screen.service), waiting);
}

// A request without a confirmation takes the same slot; only a kind that
// goes without one is queued.
TEST_F(ConfirmedRequestsTest, AQueuedRequestWaitsLikeAConfirmedOne) {
    ProbeScreen screen;
    EXPECT_EQ(screen.service->Queue(screen.Writer("Action=196\r\n"), ProbeScreen::kTexts),
              QMBConfirmedRequests::Queued::Waiting);
    const std::string waiting = screen.Sent("Action=196\r\n");
    EXPECT_EQ(waitingText(*screen.service), waiting);
    EXPECT_EQ(screen.owner.queued, 1);
    EXPECT_EQ(screen.service->Queue(screen.Writer("Action=196\r\n"), ProbeScreen::kTexts),
              QMBConfirmedRequests::Queued::Refused);
    EXPECT_EQ(said(), std::vector<std::string>{"还在等"});
    EXPECT_EQ(waitingText(*screen.service), waiting);
}

TEST_F(ConfirmedRequestsTest, QueueTakesOnlyAKindThatGoesWithoutAConfirmation) {
    struct Case {
        const char* text;
        bool queued;
    };
    const Case cases[] = {
        {"ACTION=126\r\nBANKDIRECTION=0\r\n", true}, {"Action=344\r\n", true}, {"Action=196\r\n", true},
        {"Action=430\r\n", true},  {"Action=142\r\n", true},  {"Action=110\r\n", false},
        {"Action=BATCHWITHDRAW\r\n", false}, {"Action=139\r\n", false}, {"Action=421\r\n", false},
        {"Action=343\r\n", false}, {"Action=622\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        said();
        ProbeScreen screen;
        EXPECT_EQ(screen.service->Queue(screen.Writer(c.text), ProbeScreen::kTexts),
                  c.queued ? QMBConfirmedRequests::Queued::Waiting : QMBConfirmedRequests::Queued::Refused);
        EXPECT_EQ(said(), c.queued ? std::vector<std::string>{} : std::vector<std::string>{"写不出"});
        EXPECT_EQ(screen.service->Waiting(), c.queued);
        EXPECT_EQ(screen.owner.queued, c.queued ? 1 : 0);
    }
}


// A session of the manager that sends from now on.
void sendsNow(QMBCCommDataManager& manager) { ManagerProbe::Session(manager)->m_nSessionStatus = 2; }

// The manager's session connecting, its connect held.
void connecting(mgrtest::ScopedComm& comm, QMBCCommDataManager& manager) {
    comm.connects.Hold();
    ASSERT_EQ(ManagerProbe::Session(manager)->Connect("127.0.0.1", 7778, "", "", 0x2000, 0), 1);
}

// What waits goes out only on the attempt its owner asked for: when that
// attempt fails or closes, when a new connection is forced over it, when
// none could be asked, or when the connection that reports is another, it
// is said at once, with the cause the client knows (its connection could not
// be made, or closed), and never sent later.
TEST_F(ConfirmedRequestsTest, WhatWaitsEndsWithTheAttemptItWaitsOn) {
    struct Case {
        const char* name;
        std::function<void(ProbeScreen&, QMBCCommDataManager&)> end;
        bool asks;
        bool connecting;  // its connect is under way when it is queued
        const char* word;
    };
    const Case cases[] = {
        {"the connect failed", [](ProbeScreen& s, QMBCCommDataManager&) { report(s.owner.dispatcher, COMM_EVENT_CONNECT_FAILED); },
         true, false, "连不上"},
        {"the connection closed", [](ProbeScreen& s, QMBCCommDataManager&) { report(s.owner.dispatcher, COMM_EVENT_CLOSED); },
         true, false, "发不出"},
        {"another connection came up",
         [](ProbeScreen& s, QMBCCommDataManager& manager) {
             manager.InitSession(true);
             sendsNow(manager);
             report(s.owner.dispatcher, COMM_EVENT_CONNECTED);
         },
         true, false, "发不出"},
        {"a new connection forced over its connect", [](ProbeScreen&, QMBCCommDataManager& manager) { manager.InitSession(true); },
         true, true, "连不上"},
        {"no connection could be asked for", [](ProbeScreen&, QMBCCommDataManager&) {}, false, false, "连不上"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCCommDataManager manager;
        ProbeScreen screen;
        screen.owner.Connect(manager);
        screen.owner.asks = c.asks;
        if (c.connecting) {
            ASSERT_NO_FATAL_FAILURE(connecting(comm, manager));
        }
        ASSERT_EQ(screen.service->Queue(screen.Writer("Action=196\r\n"), ProbeScreen::kTexts),
                  c.asks ? QMBConfirmedRequests::Queued::Waiting : QMBConfirmedRequests::Queued::NotSent);
        if (c.asks) {
            EXPECT_TRUE(said().empty()) << "nothing said while it waits";
            c.end(screen, manager);
        }
        EXPECT_EQ(said(), std::vector<std::string>{c.word});
        EXPECT_FALSE(screen.service->Waiting());
        EXPECT_EQ(screen.owner.ended, 1);
        // A later connection of the manager carries nothing of it.
        sendsNow(manager);
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_TRUE(screen.owner.dispatcher.sent.empty());
        EXPECT_TRUE(said().empty());
    }
}

// At its attempt's connected report the request goes once, before any screen
// of the dispatcher is asked for its own: a session that reports within the
// ask takes it then, and Queue says so; one that is up takes it at the
// repeat report its ask brings.
TEST_F(ConfirmedRequestsTest, ItGoesOnceAheadOfEveryScreenOrAtOnce) {
    struct Screen : CCommMsg {
        explicit Screen(reqtest::RecordingDispatcher& d) : dispatcher(d) {}
        std::uint32_t OnRequestData(platform::MsgParam, CommNotifyInfo*) override {
            sentBeforeAsked = dispatcher.sent.size();
            ++asked;
            return 0;
        }
        reqtest::RecordingDispatcher& dispatcher;
        std::size_t sentBeforeAsked = 0;
        int asked = 0;
    };
    std::int32_t key = 0;
    const auto write = [&key](QMBMoneyRequest& out) {
        key = out.Key();
        return QMBMoneyRequestProbe::Fill(out, "Action=196\r\n");
    };
    const auto sentText = [&key] { return keyed("Action=196\r\n", key); };
    {
        SCOPED_TRACE("at the report");
        QMBCCommDataManager manager;
        ProbeScreen screen;
        screen.owner.Connect(manager);
        ASSERT_NO_FATAL_FAILURE(connecting(comm, manager));
        Screen first(screen.owner.dispatcher);
        screen.owner.dispatcher.Add(&first);
        ASSERT_EQ(screen.service->Queue(write, ProbeScreen::kTexts), QMBConfirmedRequests::Queued::Waiting);
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_TRUE(screen.owner.dispatcher.sent.empty()) << "the session still connects";
        EXPECT_EQ(first.asked, 0) << "nor are the screens asked";
        sendsNow(manager);
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{sentText()});
        EXPECT_EQ(first.asked, 1);
        EXPECT_EQ(first.sentBeforeAsked, 1u) << "sent before the screen registered first was asked";
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_EQ(screen.owner.dispatcher.sent.size(), 1u) << "once";
        EXPECT_FALSE(screen.service->Waiting());
        reply(screen.owner.dispatcher, "Action=196\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n");
        EXPECT_TRUE(said().empty());
        screen.owner.dispatcher.Remove(&first);
    }
    struct AskCase {
        const char* name;
        bool madeByTheAsk;  // no dispatcher before the ask
        bool reportsAtOnce;
    };
    const AskCase asks[] = {
        {"a dispatcher the ask made, on a session that sends", true, false},
        {"a session that sends", false, false},
        {"a connected report within the ask", false, true},
    };
    for (const AskCase& c : asks) {
        SCOPED_TRACE(c.name);
        QMBCCommDataManager manager;
        ProbeScreen screen;
        screen.owner.Connect(manager);
        screen.owner.hasDispatcher = !c.madeByTheAsk;
        screen.owner.onAsk = [&] {
            screen.owner.hasDispatcher = true;
            sendsNow(manager);
            if (c.reportsAtOnce) report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        };
        // A request queued while the connection is up goes with the repeat
        // report its ask brings, not before.
        EXPECT_EQ(screen.service->Queue(write, ProbeScreen::kTexts),
                  c.reportsAtOnce ? QMBConfirmedRequests::Queued::Sent : QMBConfirmedRequests::Queued::Waiting);
        EXPECT_EQ(screen.owner.dispatcher.sent.size(), c.reportsAtOnce ? 1u : 0u);
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{sentText()});
        EXPECT_FALSE(screen.service->Waiting());
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_EQ(screen.owner.dispatcher.sent.size(), 1u) << "once";
        reply(screen.owner.dispatcher, "Action=196\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=0\r\n");
        EXPECT_EQ(screen.service->AwaitingAnswers(), 0u);
        EXPECT_EQ(said(), std::vector<std::string>{});
    }
}

// What happens after a request went: its answer ends the wait quietly;
// without it (its connection closes, no answer within the limit, its login
// ends, its page goes) the wait ends at once with the word that it went and
// its outcome is unknown. Nothing of it is ever sent again.
// On a coarse clock that reads its last tick, as the system's does, a sum
// of seconds and a tick need not round alike: the answer limit still ends
// the wait when its timer fires, whenever the request went.
TEST_F(ConfirmedRequestsTest, TheAnswerLimitEndsTheWaitOnACoarseClock) {
    // Sent at every 4 ms tick of the first 1.2 s, each on a clock of its own.
    for (int tick = 0; tick < 300; ++tick) {
        SCOPED_TRACE(tick);
        platform::VirtualRunLoop clock;
        clock.setCoarseTick(0.004);
        platform::setRunLoop(&clock);
        clock.advance(tick * 0.004 + 0.002);
        {
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
            ProbeScreen screen;
            screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
            EXPECT_TRUE(screen.AskNow(kA));
            answer(0);
            EXPECT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{screen.Sent(kA)});
            said();
            clock.advance(QMBConfirmedRequests::kAnswerLimitSeconds);
            EXPECT_EQ(said(), std::vector<std::string>{namedWord(kA, "结果未知")});
            EXPECT_EQ(screen.service->AwaitingAnswers(), 0u);
        }
        platform::setRunLoop(&loop.loop());
    }
}

TEST_F(ConfirmedRequestsTest, WhatWentEndsWithItsAnswerOrWithTheWordThatItsOutcomeIsUnknown) {
    struct Moment {
        const char* name;
        std::function<void(ProbeScreen&)> act;
        bool unknown;  // the word is said at once
    };
    const auto keyOf = [](ProbeScreen& s) { return std::to_string(s.keys.back()); };
    const Moment moments[] = {
        {"its answer comes",
         [&, this](ProbeScreen& s) {
             reply(s.owner.dispatcher, "Action=110\r\nIphoneKey=" + keyOf(s) + "\r\nErrorNo=0\r\n");
         },
         false},
        {"its answer comes in other letters",
         [&, this](ProbeScreen& s) {
             reply(s.owner.dispatcher, "ACTION=110\r\nIPHONEKEY=" + keyOf(s) + "\r\nErrorNo=-1\r\n");
         },
         false},
        {"its connection closes", [this](ProbeScreen& s) { report(s.owner.dispatcher, COMM_EVENT_CLOSED); },
         true},
        {"no answer within the limit",
         [this](ProbeScreen&) { loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds); }, true},
        {"an answer of another action, then none",
         [&, this](ProbeScreen& s) {
             reply(s.owner.dispatcher, "Action=116\r\nIphoneKey=" + keyOf(s) + "\r\nErrorNo=0\r\n");
             loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
         },
         true},
        {"an answer under the owner's key, then none",
         [this](ProbeScreen& s) {
             reply(s.owner.dispatcher, "Action=110\r\nIphoneKey=" + std::to_string(kOwnerKey) + "\r\nErrorNo=0\r\n");
             loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
         },
         true},
        {"another connection closes, then no answer",
         [this](ProbeScreen& s) {
             report(s.owner.dispatcher, COMM_EVENT_CLOSED, 999);
             loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
         },
         true},
        {"its login ends", [this](ProbeScreen&) { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); },
         true},
        {"its page is left", [this](ProbeScreen& s) { s.service->LeavePage(); }, true},
        {"the screen goes", [this](ProbeScreen& s) { s.service.reset(); }, true},
    };
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "sent at once" : "sent at its connected report");
        for (const Moment& m : moments) {
            SCOPED_TRACE(m.name);
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
            ProbeScreen screen;
            screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
            if (atOnce) {
                ASSERT_TRUE(screen.AskNow(kA));
                answer(0);
            } else {
                ASSERT_TRUE(screen.Ask(kA));
                answer(0);
                loop->advance(0.1);
                report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
            }
            ASSERT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{screen.Sent(kA)});
            EXPECT_EQ(screen.service->AwaitingAnswers(), 1u) << "nothing ended its wait";
            said();
            const int endedBefore = screen.owner.ended;
            // Just short of the limit nothing is said.
            loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds - 1);
            EXPECT_TRUE(said().empty());
            m.act(screen);
            EXPECT_EQ(said(), m.unknown ? std::vector<std::string>{namedWord(kA, "结果未知")} : std::vector<std::string>{});
            if (screen.service) {
                EXPECT_EQ(screen.service->AwaitingAnswers(), 0u);
                EXPECT_EQ(screen.owner.ended, endedBefore + (m.unknown ? 1 : 0));
            }
            // Said once, and nothing of it goes again, whatever comes later.
            loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds * 2);
            report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
            report(screen.owner.dispatcher, COMM_EVENT_CLOSED);
            EXPECT_TRUE(said().empty());
            EXPECT_EQ(screen.owner.dispatcher.sent.size(), 1u);
        }
    }
}

// The page emptied while a request that went awaits its answer: the answer
// still comes to the page, and ends the wait; nothing is said.
TEST_F(ConfirmedRequestsTest, EmptyingThePageLeavesARequestThatWentToItsAnswer) {
    ProbeScreen screen;
    screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
    ASSERT_TRUE(screen.AskNow(kA));
    answer(0);
    said();
    screen.service->EmptyPage();
    EXPECT_EQ(screen.service->AwaitingAnswers(), 1u);
    reply(screen.owner.dispatcher, "Action=110\r\nIphoneKey=" + std::to_string(screen.keys.back()) + "\r\nErrorNo=0\r\n");
    EXPECT_EQ(screen.service->AwaitingAnswers(), 0u);
    loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
    EXPECT_TRUE(said().empty());
}

// A request that goes at "确定" goes only on a session that sends now, once;
// otherwise it is said not to have gone, the owner asks for the connection
// for the next try, and nothing of it goes later.
TEST_F(ConfirmedRequestsTest, ARequestThatGoesAtOnceGoesOnASessionThatSendsNowOrIsSaid) {
    struct Case {
        const char* name;
        QMBCCommMsgBase::SendReadiness readiness;
        int answerOfTheSession;
        bool goes;
        const char* word;
    };
    const Case cases[] = {
        {"sends now", QMBCCommMsgBase::SendReadiness::Now, 1, true, nullptr},
        {"still connecting", QMBCCommMsgBase::SendReadiness::Connecting, 1, false, "连不上"},
        {"no connection", QMBCCommMsgBase::SendReadiness::Closed, 1, false, "连不上"},
        {"the session refuses it", QMBCCommMsgBase::SendReadiness::Now, 0, false, "发不出"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeScreen screen;
        screen.owner.dispatcher.readiness = c.readiness;
        screen.owner.dispatcher.answer = c.answerOfTheSession;
        ASSERT_TRUE(screen.AskNow(kA));
        const std::size_t mark = comm.alertMessages().size();
        answer(0);
        EXPECT_EQ(screen.writes, 1);
        EXPECT_EQ(saidSince(mark), c.goes ? std::vector<std::string>{} : std::vector<std::string>{c.word});
        EXPECT_EQ(screen.owner.dispatcher.sent.size(),
                  c.goes || c.answerOfTheSession == 0 ? 1u : 0u) << "handed over at most once";
        EXPECT_EQ(screen.owner.going, c.readiness == QMBCCommMsgBase::SendReadiness::Now ? 1 : 0);
        EXPECT_EQ(screen.owner.connects, c.readiness == QMBCCommMsgBase::SendReadiness::Now ? 0 : 1);
        EXPECT_EQ(screen.owner.ended, c.goes ? 0 : 1);
        EXPECT_FALSE(screen.service->Waiting()) << "nothing waits for a later connection";
        screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_EQ(screen.owner.dispatcher.sent.size(), c.goes || c.answerOfTheSession == 0 ? 1u : 0u);
        if (c.goes)
            reply(screen.owner.dispatcher,
                  "Action=110\r\nIphoneKey=" + std::to_string(screen.keys.back()) + "\r\nErrorNo=0\r\n");
        said();
    }
}

// A confirmed run sends its orders through the service while it lasts and
// its login holds, on a session that sends now; before "确定", after its
// end or its login's, nothing goes.
TEST_F(ConfirmedRequestsTest, ARunSendsOnlyWhileItLastsAndItsLoginHolds) {
    ProbeScreen screen;
    screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
    const QMBMoneyRequest order = moneyOf(kA);
    EXPECT_FALSE(screen.service->SendInRun(order)) << "no run before its confirmation";
    int started = 0;
    QMBConfirmation confirmation;
    confirmation.message = "一键？";
    confirmation.delay = 0;
    ASSERT_TRUE(screen.service->ConfirmRun(&screen, std::move(confirmation), [&] { ++started; }));
    EXPECT_FALSE(screen.service->SendInRun(order)) << "nor while it is open";
    answer(0);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(screen.service->SendInRun(order));
    screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Connecting;
    EXPECT_FALSE(screen.service->SendInRun(order)) << "a session that would only hold it";
    screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
    EXPECT_TRUE(screen.service->SendInRun(order));
    screen.service->EndRun();
    EXPECT_FALSE(screen.service->SendInRun(order)) << "the run is over";
    EXPECT_EQ(screen.owner.dispatcher.sent, (std::vector<std::string>{kA, kA}));

    QMBConfirmation again;
    again.message = "一键？";
    again.delay = 0;
    ASSERT_TRUE(screen.service->ConfirmRun(&screen, std::move(again), [&] { ++started; }));
    answer(0);
    EXPECT_EQ(started, 2);
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    EXPECT_FALSE(screen.service->SendInRun(order)) << "its login ended";
    EXPECT_EQ(screen.owner.dispatcher.sent.size(), 2u);

    // The run itself checks its login: one made anew without a notice ends it too.
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    QMBConfirmation third;
    third.message = "一键？";
    third.delay = 0;
    ASSERT_TRUE(screen.service->ConfirmRun(&screen, std::move(third), [&] { ++started; }));
    answer(0);
    EXPECT_EQ(started, 3);
    ASSERT_TRUE(screen.service->SendInRun(order));
    ResetTradeLoginSerials();
    EXPECT_FALSE(screen.service->SendInRun(order)) << "its login is not the one now";
    EXPECT_EQ(screen.owner.dispatcher.sent.size(), 3u);
}

// The login is checked at "确定" itself, and again at the hand-over its
// tenth later: a login made anew in between, without a notice, lets nothing
// go and is said. A request that goes at once, and a run, are handed over at
// that "确定".
TEST_F(ConfirmedRequestsTest, TheLoginIsCheckedAtYesAndAtTheHandOver) {
    struct Case {
        const char* name;
        int mode;  // 0 waits (a tenth to its hand-over), 1 goes at once, 2 a run
        bool resetWhileOpen;  // else between "确定" and the hand-over
    };
    const Case cases[] = {
        {"a request that goes at once, its login made anew while it is open", 1, true},
        {"a run, its login made anew while it is open", 2, true},
        {"a request that waits, its login made anew while it is open", 0, true},
        {"a request that waits, its login made anew in its tenth", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        ProbeScreen screen;
        screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
        int started = 0;
        if (c.mode == 2) {
            QMBConfirmation run;
            run.message = "一键？";
            run.delay = 0;
            ASSERT_TRUE(screen.service->ConfirmRun(&screen, std::move(run), [&] { ++started; }));
        } else {
            ASSERT_TRUE(c.mode == 0 ? screen.Ask(kA) : screen.AskNow(kA));
        }
        const std::size_t mark = comm.alertMessages().size();
        if (c.resetWhileOpen) ResetTradeLoginSerials();
        answer(0);
        if (c.resetWhileOpen) {
            EXPECT_EQ(saidSince(mark), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged}) << "at 确定";
        } else {
            EXPECT_TRUE(saidSince(mark).empty());
            ResetTradeLoginSerials();
        }
        loop->advance(0.1);
        EXPECT_EQ(saidSince(mark), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
        EXPECT_EQ(screen.writes, 0);
        EXPECT_EQ(started, 0);
        EXPECT_TRUE(screen.owner.dispatcher.sent.empty());
        EXPECT_FALSE(screen.service->Waiting());
        EXPECT_FALSE(screen.service->RunActive());
    }
}

// A new connection forced over the one a request went on (the server
// settings, the speed test): what went on the old one is given up at once,
// by its name, not at its answer's limit; its late answer cannot come there.
TEST_F(ConfirmedRequestsTest, AForcedNewConnectionEndsWhatWentOnTheOneItReplacesAtOnce) {
    QMBCCommDataManager manager;
    ProbeScreen screen;
    screen.owner.Connect(manager);
    ASSERT_NO_FATAL_FAILURE(connecting(comm, manager));
    sendsNow(manager);
    ASSERT_TRUE(screen.AskNow(kA));
    answer(0);
    ASSERT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{screen.Sent(kA)});
    EXPECT_EQ(screen.owner.dispatcher.passed, std::vector<bool>{true});
    said();
    manager.InitSession(true);
    EXPECT_EQ(said(), std::vector<std::string>{namedWord(kA, "结果未知")});
    EXPECT_EQ(screen.service->AwaitingAnswers(), 0u);
    EXPECT_EQ(QMBConfirmedRequests::LateAnswersAwaited(), 0u);
    EXPECT_EQ(screen.owner.ended, 1);
    loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
    EXPECT_TRUE(said().empty()) << "said once";
}

// A report of another attempt than the one a request waits or went on (a
// late report of the connection before, a connection of another page) ends
// nothing of it: it is neither dropped nor given up, and nothing is said.
TEST_F(ConfirmedRequestsTest, AReportOfAnotherAttemptEndsNothingOfThisOne) {
    for (const std::int32_t event : {COMM_EVENT_CONNECT_FAILED, COMM_EVENT_CLOSED}) {
        SCOPED_TRACE(event == COMM_EVENT_CLOSED ? "closed" : "connect failed");
        {
            SCOPED_TRACE("waiting for its connection");
            QMBCCommDataManager manager;
            ProbeScreen screen;
            screen.owner.Connect(manager);
            ASSERT_NO_FATAL_FAILURE(connecting(comm, manager));
            ASSERT_TRUE(screen.Ask(kA));
            answer(0);
            loop->advance(0.1);
            ASSERT_TRUE(screen.service->Waiting());
            said();
            report(screen.owner.dispatcher, event, screen.owner.dispatcher.ConnectionAttempt() + 1000);
            EXPECT_TRUE(said().empty());
            EXPECT_TRUE(screen.service->Waiting());
            EXPECT_EQ(screen.owner.ended, 0);
            sendsNow(manager);
            report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
            EXPECT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{screen.Sent(kA)}) << "it goes on its own";
        }
        {
            SCOPED_TRACE("gone, awaiting its answer");
            ProbeScreen screen;
            screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
            ASSERT_TRUE(screen.AskNow(kA));
            answer(0);
            said();
            report(screen.owner.dispatcher, event, 999);
            EXPECT_TRUE(said().empty());
            EXPECT_EQ(screen.service->AwaitingAnswers(), 1u);
            EXPECT_EQ(screen.owner.ended, 0);
        }
        said();
    }
}

// A screen of the dispatcher: what replies it is offered, as key/action.
class ScreenEar : public CCommMsg {
public:
    std::uint32_t OnCommNotify(platform::MsgParam wParam, CommNotifyInfo*) override {
        if (const auto* parsed = wParam.as<QMBCJyDataParse>()) {
            const auto key = parsed->GetByName("IphoneKey");
            const auto action = parsed->GetByName("Action");
            heard.push_back(std::string(key ? key->data() : "") + "/" + (action ? action->data() : ""));
        }
        return 0;
    }
    std::vector<std::string> heard;
};

// The answer of a request, under its own key: taken or refused.
std::string answerOf(std::int32_t key, const char* action = "110", int error = 0) {
    return std::string("Action=") + action + "\r\nIphoneKey=" + std::to_string(key) + "\r\nErrorNo=" +
           std::to_string(error) + "\r\n";
}

// Each request goes under a key of its own, never the owner's; the answer of
// the owner's newest request, nothing newer standing, is handed to the
// owner's screen under the owner's key, and the service says nothing of it.
TEST_F(ConfirmedRequestsTest, TheNewestRequestsAnswerIsTheOwnersUnderItsKey) {
    ProbeScreen screen;
    ScreenEar ear;
    screen.owner.dispatcher.Add(&ear);
    screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
    ASSERT_TRUE(screen.AskNow(kA));
    answer(0);
    ASSERT_TRUE(screen.AskNow(kB));
    answer(0);
    ASSERT_EQ(screen.keys.size(), 2u);
    EXPECT_NE(screen.keys[0], screen.keys[1]);
    EXPECT_NE(screen.keys[0], kOwnerKey);
    EXPECT_NE(screen.keys[1], kOwnerKey);
    EXPECT_EQ(screen.owner.dispatcher.sent,
              (std::vector<std::string>{keyed(kA, screen.keys[0]), keyed(kB, screen.keys[1])}));
    EXPECT_EQ(screen.owner.dispatcher.passed, (std::vector<bool>{true, true})) << "both with the money road's pass";
    said();
    reply(screen.owner.dispatcher, answerOf(screen.keys[1], "139"));
    EXPECT_EQ(ear.heard, std::vector<std::string>{std::to_string(kOwnerKey) + "/139"});
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(screen.service->AwaitingAnswers(), 1u);
    screen.owner.dispatcher.Remove(&ear);
}

// An answer whose request is not the newest thing on its screen (a newer
// confirmation open, a newer request gone or waiting) is said by itself,
// naming its request, and touches none of that: no screen hears it, the
// open confirmation still sends what it names.
TEST_F(ConfirmedRequestsTest, AnAnswerBehindSomethingNewerIsSaidByItselfAndTouchesNothing) {
    struct Case {
        const char* name;
        std::function<void(ProbeScreen&)> newer;
        int error;
        const char* word;
        // The screen stops waiting: nothing of it waits any more.
        bool waitEnds;
    };
    const Case cases[] = {
        {"a newer confirmation is open", [](ProbeScreen& s) { ASSERT_TRUE(s.AskNow(kB)); }, 0, "收到应答：已受理", true},
        {"a newer request went",
         [this](ProbeScreen& s) {
             ASSERT_TRUE(s.AskNow(kB));
             answer(0);
         },
         -1, "收到应答：未受理", false},
        {"a newer request waits for its connection",
         [this](ProbeScreen& s) {
             s.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Connecting;
             ASSERT_TRUE(s.Ask(kB));
             answer(0);
             loop->advance(0.1);
             ASSERT_TRUE(s.service->Waiting());
         },
         0, "收到应答：已受理", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeScreen screen;
        ScreenEar ear;
        screen.owner.dispatcher.Add(&ear);
        screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
        ASSERT_TRUE(screen.AskNow(kA));
        answer(0);
        const std::int32_t first = screen.keys.front();
        c.newer(screen);
        newlySaid();
        const bool open = screen.service->ConfirmationOpen();
        const bool waiting = screen.service->Waiting();
        const int ended = screen.owner.ended;
        reply(screen.owner.dispatcher, answerOf(first, "110", c.error));
        EXPECT_EQ(newlySaid(), std::vector<std::string>{namedWord(kA, c.word)});
        EXPECT_TRUE(ear.heard.empty()) << "no screen takes it";
        EXPECT_EQ(screen.service->ConfirmationOpen(), open);
        EXPECT_EQ(screen.service->Waiting(), waiting);
        EXPECT_EQ(screen.owner.ended, ended + (c.waitEnds ? 1 : 0)) << "no wait of another request ends";
        reply(screen.owner.dispatcher, answerOf(first, "110", c.error));
        EXPECT_TRUE(newlySaid().empty()) << "said once";
        if (open) {
            screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
            answerOpen(0);
            EXPECT_EQ(screen.owner.dispatcher.sent.back(), keyed(kB, screen.keys.back())) << "it sends what it named";
        }
        screen.owner.dispatcher.Remove(&ear);
    }
}

// The answer of a request whose wait has ended with its word is its late
// outcome: said by itself, naming it, once; no screen hears it, and nothing
// of the screen (its wait, an open confirmation) changes. One of a login
// that has ended is not shown; a closed connection brings none.
TEST_F(ConfirmedRequestsTest, ALateAnswerIsItsRequestsOutcomeAndTouchesNothingElse) {
    struct Case {
        const char* name;
        std::function<void(ProbeScreen&)> end;
        bool kept;   // its answer may still come
        bool shown;  // said when it comes
    };
    const Case cases[] = {
        {"its answer's time ran out", [this](ProbeScreen&) { loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds); },
         true, true},
        {"its page was left", [](ProbeScreen& s) { s.service->LeavePage(); }, true, true},
        {"its screen went", [](ProbeScreen& s) { s.service.reset(); }, true, true},
        {"its login ended and another began",
         [](ProbeScreen&) {
             QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
             QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
         },
         false, false},
        {"its connection closed", [](ProbeScreen& s) { report(s.owner.dispatcher, COMM_EVENT_CLOSED); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        ProbeScreen screen;
        ScreenEar ear;
        screen.owner.dispatcher.Add(&ear);
        screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
        ASSERT_TRUE(screen.AskNow(kA));
        answer(0);
        const std::int32_t key = screen.keys.front();
        newlySaid();
        c.end(screen);
        EXPECT_EQ(newlySaid(), std::vector<std::string>{namedWord(kA, "结果未知")}) << "its wait ended with its word";
        EXPECT_EQ(QMBConfirmedRequests::LateAnswersAwaited(), c.kept ? 1u : 0u);
        // The trader goes on: another confirmation is open when the answer comes.
        if (screen.service) {
            ASSERT_TRUE(screen.AskNow(kB));
        }
        newlySaid();
        const int ended = screen.owner.ended;
        reply(screen.owner.dispatcher, answerOf(key, "116"));
        EXPECT_TRUE(newlySaid().empty()) << "another action under its key is no answer";
        EXPECT_EQ(QMBConfirmedRequests::LateAnswersAwaited(), c.kept ? 1u : 0u);
        reply(screen.owner.dispatcher, answerOf(key));
        EXPECT_EQ(newlySaid(), c.shown ? std::vector<std::string>{namedWord(kA, "此前结果未知，现收到应答：已受理")}
                                  : std::vector<std::string>{});
        // Kept, it is settled there; otherwise offered under its own key,
        // which no screen holds.
        const std::vector<std::string> offered{std::to_string(key) + "/116", std::to_string(key) + "/110"};
        EXPECT_EQ(ear.heard, c.kept ? std::vector<std::string>{} : offered);
        EXPECT_EQ(screen.owner.ended, ended);
        EXPECT_EQ(QMBConfirmedRequests::LateAnswersAwaited(), 0u);
        reply(screen.owner.dispatcher, answerOf(key));
        EXPECT_TRUE(newlySaid().empty()) << "said once";
        if (screen.service) {
            EXPECT_TRUE(screen.service->ConfirmationOpen()) << "the open confirmation is as it was";
            answerOpen(1);
        }
        screen.owner.dispatcher.Remove(&ear);
    }
}

// A reply under a request's own key of another action answers nothing: no
// screen hears it, the request still waits, nothing is said.
TEST_F(ConfirmedRequestsTest, AReplyOfAnotherActionUnderTheRequestsKeyIsNoOnes) {
    ProbeScreen screen;
    ScreenEar ear;
    screen.owner.dispatcher.Add(&ear);
    screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
    ASSERT_TRUE(screen.AskNow(kA));
    answer(0);
    said();
    for (const char* action : {"116", "139", "BATCHWITHDRAW"}) {
        SCOPED_TRACE(action);
        reply(screen.owner.dispatcher, answerOf(screen.keys.front(), action, -1));
        EXPECT_TRUE(ear.heard.empty());
        EXPECT_TRUE(said().empty());
        EXPECT_EQ(screen.service->AwaitingAnswers(), 1u);
        EXPECT_EQ(screen.owner.ended, 0);
    }
    screen.owner.dispatcher.Remove(&ear);
}

// Two requests of one screen that went, given up together: each is told,
// by its name, once; given up at their own limits, each at its own.
TEST_F(ConfirmedRequestsTest, EveryRequestGivenUpIsToldByItsName) {
    struct Case {
        const char* name;
        bool together;
    };
    for (const Case& c : {Case{"their connection closes", true}, Case{"their answers' times run out", false}}) {
        SCOPED_TRACE(c.name);
        ProbeScreen screen;
        screen.owner.dispatcher.readiness = QMBCCommMsgBase::SendReadiness::Now;
        ASSERT_TRUE(screen.AskNow(kA));
        answer(0);
        loop->advance(1);
        ASSERT_TRUE(screen.AskNow(kB));
        answer(0);
        said();
        if (c.together) {
            report(screen.owner.dispatcher, COMM_EVENT_CLOSED);
            EXPECT_EQ(said(), (std::vector<std::string>{namedWord(kA, "结果未知"), namedWord(kB, "结果未知")}));
        } else {
            loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds - 1);
            EXPECT_EQ(said(), std::vector<std::string>{namedWord(kA, "结果未知")});
            loop->advance(1);
            EXPECT_EQ(said(), std::vector<std::string>{namedWord(kB, "结果未知")});
        }
        EXPECT_EQ(screen.service->AwaitingAnswers(), 0u);
        loop->advance(QMBConfirmedRequests::kAnswerLimitSeconds);
        EXPECT_TRUE(said().empty());
    }
}

// The program lists a confirming screen from its start.
TEST_F(ConfirmedRequestsTest, AConfirmingScreenIsListed) {
    const std::vector<std::string> listed = QMBConfirmedRequests::ConfirmingScreens();
    EXPECT_NE(std::find(listed.begin(), listed.end(), "(anonymous namespace)::ProbeScreen"), listed.end())
        << testing::PrintToString(listed);
}

}  // namespace
