// The confirmed-request service by itself: the confirmation holds its
// record until "确定", the record waits in a slot of its own, belongs to
// the trade login it was confirmed under, and is either handed to the
// connection once or said; an alert whose page has gone still says that
// nothing went. The connection is a stand-in owner; timers are virtual.
#include "comm/ManagerTestSupport.h"
#include "comm/RequestTextSupport.h"
#include "core/QMBServerListDeal.h"
#include "shell/QMBConfirmedRequests.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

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
    void ConfirmedWaitEnded() override { ++ended; }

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
    int ended = 0;
};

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
        return service->Confirm(this, std::move(confirmation), [this, text](QMBCHqDataBuffer& out) {
            ++writes;
            if (text.empty()) return false;
            out.AddStr(text.c_str());
            return true;
        });
    }

    static constexpr QMBConfirmedTexts kTexts{"写不出", "发不出", "已失效", "还在等"};

    ProbeOwner owner;
    std::unique_ptr<QMBConfirmedRequests> service;
    int writes = 0;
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
    // The open confirmation is answered with the button.
    void answer(int button) { ASSERT_TRUE(comm.alerts.pressLast(button)); }

    testsupport::ScopedVirtualRunLoop loop;
    mgrtest::ScopedComm comm;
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
        EXPECT_EQ(screen.service->WaitingText(), c.waits ? "Action=139\r\n" : "");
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
        ASSERT_TRUE(screen.Ask("A"));
        answer(0);
        loop->advance(elapsed);
        said();
        EXPECT_FALSE(screen.Ask("B"));
        EXPECT_EQ(said(), std::vector<std::string>{"还在等"});
        loop->advance(0.1);
        EXPECT_EQ(screen.service->WaitingText(), "A");
    }
}

// The connected report with no connection to take it: said once, the
// waiting ends, nothing is kept for a later report.
TEST_F(ConfirmedRequestsTest, WhatTheConnectionDoesNotTakeIsSaidOnce) {
    ProbeScreen screen;
    ASSERT_TRUE(screen.Ask("A"));
    answer(0);
    loop->advance(0.1);
    said();
    screen.service->Offer();
    EXPECT_EQ(said(), std::vector<std::string>{"发不出"});
    EXPECT_EQ(screen.owner.ended, 1);
    EXPECT_FALSE(screen.service->Waiting());
    screen.service->Offer();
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
            ASSERT_TRUE(screen.Ask("A"));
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
                    screen.service->Offer();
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
    ASSERT_TRUE(stock.Ask("S"));
    answer(0);
    ProbeScreen margin;
    margin.owner.loginType = JY_LOGIN_MARGIN;
    ASSERT_TRUE(margin.Ask("M"));
    answer(0);
    loop->advance(0.1);
    said();
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN);
    EXPECT_EQ(said(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
    EXPECT_EQ(stock.service->WaitingText(), "S");
    EXPECT_FALSE(margin.service->Waiting());
}

// Every login reset at once (no notice goes out): the report still drops
// a record of the login that was.
TEST_F(ConfirmedRequestsTest, TheReportChecksTheLoginItself) {
    ProbeScreen screen;
    ASSERT_TRUE(screen.Ask("A"));
    answer(0);
    loop->advance(0.1);
    said();
    ResetTradeLoginSerials();
    screen.service->Offer();
    EXPECT_EQ(said(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
    EXPECT_EQ(screen.owner.ended, 1);
}

// "确定" on a confirmation opened while nothing waited, once a request
// of the same screen has come to wait: refused with its word, the one
// waiting kept as it was.
TEST_F(ConfirmedRequestsTest, YesIsRefusedWhenARequestCameToWaitMeanwhile) {
    ProbeScreen screen;
    ASSERT_TRUE(screen.Ask("Action=139\r\n"));
    ASSERT_EQ(screen.service->Queue([](QMBCHqDataBuffer& out) {
        out.AddStr("Action=196\r\n");
        return true;
    }, ProbeScreen::kTexts), QMBConfirmedRequests::Queued::Waiting);
    const std::size_t before = comm.alertMessages().size();
    answer(0);
    loop->advance(0.1);
    EXPECT_EQ(saidSince(before), std::vector<std::string>{"还在等"});
    EXPECT_EQ(screen.writes, 0);
    EXPECT_EQ(screen.service->WaitingText(), "Action=196\r\n");
}

// A request without a confirmation takes the same slot.
TEST_F(ConfirmedRequestsTest, AQueuedRequestWaitsLikeAConfirmedOne) {
    ProbeScreen screen;
    EXPECT_EQ(screen.service->Queue([](QMBCHqDataBuffer& out) {
        out.AddStr("Action=196\r\n");
        return true;
    }, ProbeScreen::kTexts), QMBConfirmedRequests::Queued::Waiting);
    EXPECT_EQ(screen.service->WaitingText(), "Action=196\r\n");
    EXPECT_EQ(screen.owner.queued, 1);
    EXPECT_EQ(screen.service->Queue([](QMBCHqDataBuffer&) { return true; }, ProbeScreen::kTexts),
              QMBConfirmedRequests::Queued::Refused);
    EXPECT_EQ(said(), std::vector<std::string>{"还在等"});
    EXPECT_EQ(screen.service->WaitingText(), "Action=196\r\n");
}

// A record of the connection, as its session hands it to the dispatcher.
void report(QMBCExchangeComm& dispatcher, std::int32_t event) {
    CommNotifyInfo record{};
    record.m_nEvent = event;
    dispatcher.OnCommNotify(platform::MsgParam(0), &record);
}

// A session of the manager that sends from now on.
void sendsNow(QMBCCommDataManager& manager) { manager.m_pSession->m_nSessionStatus = 2; }

// The manager's session connecting, its connect held.
void connecting(mgrtest::ScopedComm& comm, QMBCCommDataManager& manager) {
    comm.connects.Hold();
    ASSERT_EQ(manager.m_pSession->Connect("127.0.0.1", 7778, "", "", 0x2000, 0), 1);
}

// What waits goes out only on the attempt its owner asked for: when that
// attempt fails or closes, when none could be asked, or when the connection
// that reports is another, it is said at once and never sent later.
TEST_F(ConfirmedRequestsTest, WhatWaitsEndsWithTheAttemptItWaitsOn) {
    struct Case {
        const char* name;
        std::function<void(ProbeScreen&, QMBCCommDataManager&)> end;
        bool asks;
    };
    const Case cases[] = {
        {"the connect failed", [](ProbeScreen& s, QMBCCommDataManager&) { report(s.owner.dispatcher, COMM_EVENT_CONNECT_FAILED); },
         true},
        {"the connection closed", [](ProbeScreen& s, QMBCCommDataManager&) { report(s.owner.dispatcher, COMM_EVENT_CLOSED); },
         true},
        {"another connection came up",
         [](ProbeScreen& s, QMBCCommDataManager& manager) {
             manager.InitSession(true);
             sendsNow(manager);
             report(s.owner.dispatcher, COMM_EVENT_CONNECTED);
         },
         true},
        {"no connection could be asked for", [](ProbeScreen&, QMBCCommDataManager&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBCCommDataManager manager;
        ProbeScreen screen;
        screen.owner.Connect(manager);
        screen.owner.asks = c.asks;
        ASSERT_EQ(screen.service->Queue([](QMBCHqDataBuffer& out) {
            out.AddStr("Action=110\r\n");
            return true;
        }, ProbeScreen::kTexts),
                  c.asks ? QMBConfirmedRequests::Queued::Waiting : QMBConfirmedRequests::Queued::NotSent);
        if (c.asks) {
            EXPECT_TRUE(said().empty()) << "nothing said while it waits";
            c.end(screen, manager);
        }
        EXPECT_EQ(said(), std::vector<std::string>{"发不出"});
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
// of the dispatcher is asked for its own; a session that sends as it is
// asked for takes it at once, and Queue says so.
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
    const auto write = [](QMBCHqDataBuffer& out) {
        out.AddStr("Action=110\r\n");
        return true;
    };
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
        EXPECT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{"Action=110\r\n"});
        EXPECT_EQ(first.asked, 1);
        EXPECT_EQ(first.sentBeforeAsked, 1u) << "sent before the screen registered first was asked";
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_EQ(screen.owner.dispatcher.sent.size(), 1u) << "once";
        EXPECT_FALSE(screen.service->Waiting());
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
        EXPECT_EQ(screen.service->Queue(write, ProbeScreen::kTexts), QMBConfirmedRequests::Queued::Sent);
        EXPECT_EQ(screen.owner.dispatcher.sent, std::vector<std::string>{"Action=110\r\n"});
        EXPECT_FALSE(screen.service->Waiting());
        report(screen.owner.dispatcher, COMM_EVENT_CONNECTED);
        EXPECT_EQ(screen.owner.dispatcher.sent.size(), 1u) << "once";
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
