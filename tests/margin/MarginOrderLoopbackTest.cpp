// The margin pages against the loopback test server, touched as a user
// would: the margin login through its dialog, a collateral buy on 4602
// confirmed and answered, and a direct repayment on 4608 that the server
// books and the page shows again. Pictures of both pages for the eye, under
// the temporary folder's "qmb-login-shots".
#include "support/ConfirmedProbe.h"
#include "../login/LoginScreenTestSupport.h"
#include "comm/ConnectionCutTestSupport.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBServerListDeal.h"
#include "login/LoginShellHooks.h"
#include "login/QMBVQPLLoginViewController.h"
#include "login/QMBVQPLManageAccount.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "support/ScopedShellHooks.h"
#include "testserver/MarginScript.h"
#include "testserver/MoneyScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeShellHooks.h"
#include "margin/QMBUIStockRZRQFundReturnView.h"
#include "margin/QMBUIStockRZRQOrderViews.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace marginDemo = testserver::account;

// The login state SetUp starts from. It does not count as a margin login, so marginLogin() still
// has to bring up the dialog.
constexpr std::int32_t kSystemLogin = 0x10000;

// Runs real pages against the loopback server inherited from the login tests. SetUp builds a root
// controller for the dialog to be presented on, each test then calls marginLogin() and opens a
// page with openPage(), and the outcome is read from two sides: the requests the server recorded
// and the alerts and fields on screen. Replies arrive through the event loop, so tests wait on a
// condition before they check.
class MarginOrderLoopbackTest : public logintest::LoginScreenTest {
protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        g_nQMBBlackTitle = 1;
        InstallLoginShellHooks();
        InstallTradeShellHooks();
        InstallTransferShellHooks();
        InstallMarginShellHooks();
        // The two globals set below are raw pointers that own nothing; the fixture's members keep
        // both controllers alive until TearDown.
        root = std::make_shared<platform::UIViewController>();
        rootNav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(rootNav);
        g_navigationController = rootNav.get();
        g_pCurrentShowVC = root.get();
        // Logged in to the system, not yet to margin trading.
        QMBServerListDeal::SetTradeLogState(1, kSystemLogin);
        // The branch list that the login dialog shows. The margin row "8801" must be in it,
        // because marginLogin() waits until the dialog has chosen "融资融券".
        QMBYYBList list;
        list.push_back(MakeYYBListRow({}, {}, {}));
        list.push_back(MakeYYBListRow("0101", "上海营业部", "0101"));
        list.push_back(MakeYYBListRow("8801", "融资融券", "8801"));
        ASSERT_EQ(QMBVQPLManageAccount::SaveAndLoadAllYYBListInfo(&list, true), 1);
    }
    void TearDown() override {
        // Leftover alerts are closed with button 1. Button 0 is the one the tests press to
        // confirm, and using it here could send an order during cleanup.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
        for (auto& s : shown) {
            s->viewDidDisappear(false);
            s->removeFromSuperview();
        }
        shown.clear();
        // The window lets go of the controllers before the fixture releases them, and the shell
        // hooks are restored before the base class tears down.
        window->setRootViewController(nullptr);
        rootNav.reset();
        root.reset();
        g_nPageType = 0;
        savedHooks.restore();
        LoginScreenTest::TearDown();
    }

    // The margin login as the dispatcher opens it, typed and confirmed.
    void marginLogin() {
        // Callers must check HasFatalFailure() afterwards, since a failed ASSERT in here ends only
        // this helper. When it succeeds, the margin login state is on and m_xyToken holds the
        // token that later requests are checked for.
        QMBUIBaseMessage::OnMsg(MSG_MARGIN_LOGIN, 0, 0);
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(root->presentedViewController());
        ASSERT_TRUE(nav);
        // rootVC() is turned into a shared pointer so that the dialog stays alive in this function
        // even when a successful login takes it off the screen.
        auto dialog = std::dynamic_pointer_cast<QMBVQPLLoginViewController>(nav->rootVC()->weak_from_this().lock());
        ASSERT_TRUE(dialog);
        finishAnimations();
        loop->advance(0.1);
        // The branch is filled in by the dialog itself, and typing starts only once it shows the
        // margin one.
        ASSERT_TRUE(waitFor([&] { return dialog->m_nsYybList->text() == "融资融券"; }));
        typeDemoLogin(*dialog);
        tapOKAndLogIn(*dialog);
        if (HasFatalFailure()) return;
        loop->advance(0.1);
        finishAnimations();
        ASSERT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
        EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_xyToken), marginDemo::kMarginToken);
    }
    // Returns null when the factory makes another type for the page. Every page opened is also
    // kept in shown, so TearDown can close it even if the test stops halfway.
    template <class Screen>
    std::shared_ptr<Screen> openPage(std::uint32_t page) {
        auto screen = std::dynamic_pointer_cast<Screen>(
            QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 64, 1024, 700)));
        if (!screen) return nullptr;
        window->addSubview(screen);
        screen->viewDidAppear(true);
        shown.push_back(screen);
        return screen;
    }
    void tapItem(platform::UIToolbar* bar, std::size_t index) {
        ASSERT_TRUE(bar);
        tap(bar->items().at(index)->customView().get());
    }
    // Later matches overwrite earlier ones, so the newest request wins; null means there was none.
    // The pointer leads into the server's own record, so read it before more requests arrive.
    const testserver::TradeRequest* lastOf(int action) const {
        const testserver::TradeRequest* found = nullptr;
        for (const auto& r : server.tradeRequests())
            if (r.action == action) found = &r;
        return found;
    }
    std::size_t countOf(int action) const {
        std::size_t n = 0;
        for (const auto& r : server.tradeRequests()) n += r.action == action ? 1 : 0;
        return n;
    }
    // Compares only the start, so whatever follows the server's message in the alert does not
    // matter.
    bool alertStartsWith(const std::string& start) const {
        for (const std::string& a : comm.alertMessages())
            if (a.rfind(start, 0) == 0) return true;
        return false;
    }

    // Constructed with the fixture, before SetUp installs its own hooks, so what it restores is
    // the state from before the test.
    testsupport::ScopedShellHooks savedHooks;
    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<QMBUIBaseNavController> rootNav;
    std::vector<std::shared_ptr<QMBUIBaseTradeView>> shown;
};

// Follows one order from the holdings grid through the confirmation to the server's answer, and
// checks that the margin token and CREDITTYPE 1 go along.
TEST_F(MarginOrderLoopbackTest, AMarginBuyIsConfirmedAndAnswered) {
    marginLogin();
    if (HasFatalFailure()) return;
    auto screen = openPage<QMBUIStockRZRQBuyView>(4602);
    ASSERT_TRUE(screen);
    QMBUIBaseBuySaleView& panel = *screen->m_pDateView();
    // The grid lists the credit holding; its first row is priced in the panel
    // with the collateral-buy inquiry.
    ASSERT_TRUE(waitFor([&] {
        // The test clock is moved inside the condition, so timers run on while the wait lets
        // network traffic through.
        loop->advance(0.05);
        return !panel.tfAccout()->text().empty() && !panel.tfPrice()->text().empty();
    })) << testing::PrintToString(actionsReceived());
    ASSERT_TRUE(lastOf(marginDemo::kMarginPositions));
    EXPECT_EQ(lastOf(marginDemo::kMarginPositions)->field("Token"), marginDemo::kMarginToken);
    const testserver::TradeRequest* inquiry = lastOf(marginDemo::kMarginBuyInquiry);
    ASSERT_TRUE(inquiry);
    EXPECT_EQ(inquiry->field("CREDITTYPE"), "1");
    // Copied before the order is confirmed, so the later comparison does not depend on what the
    // panel shows after the answer.
    const std::string code = panel.tfCode()->text();

    // Puts the focus on the quantity field; the loop below then removes anything still in it, so
    // that exactly "100" is entered.
    type(panel.tfCount(), "");
    QLineEdit* count = platform::lineEditOf(panel.tfCount());
    while (!panel.tfCount()->text().empty()) QTest::keyClick(count, Qt::Key_Backspace);
    QTest::keyClicks(count, "100");
    saveShot("margin-buy.png");
    tapItem(panel.m_pToolbar(), 0);
    // Exactly one open alert makes sure that pressLast(0) answers the order's confirmation and
    // nothing else.
    ASSERT_EQ(comm.alerts.openAlerts().size(), 1u) << testing::PrintToString(alerts());
    ASSERT_TRUE(comm.alerts.pressLast(0));
    ASSERT_TRUE(waitFor([&] {
        loop->advance(0.05);
        return alertStartsWith(marginDemo::kOrderAcceptedMessage);
    })) << testing::PrintToString(alerts());
    const testserver::TradeRequest* order = lastOf(marginDemo::kMarginOrder);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->field("CREDITTYPE"), "1");
    EXPECT_EQ(order->field("Direction"), "B");
    EXPECT_EQ(order->field("StockCode"), code);
    EXPECT_EQ(order->field("Volume"), "100");
    EXPECT_EQ(order->field("Token"), marginDemo::kMarginToken);
    // The server keeps its own list of complaints about what it received; it must be empty even
    // when the page looks right.
    EXPECT_TRUE(server.problems().empty()) << testing::PrintToString(server.problems());
}

// The amounts tie the steps together: repaying 100.5 takes the debt from 12000.00 to 11899.50 and
// the usable money from 45200.00 to 45099.50. The new figures can only come from a second funds
// query.
TEST_F(MarginOrderLoopbackTest, ARepaymentIsBookedAndTheFundsAreShownAgain) {
    marginLogin();
    if (HasFatalFailure()) return;
    auto screen = openPage<QMBUIStockRZRQFundReturnView>(4608);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] {
        loop->advance(0.05);
        return screen->T_KindOfMoneyType->text() == "人民币";
    })) << testing::PrintToString(actionsReceived());
    EXPECT_EQ(screen->T_UseableMoney->text(), "45200.00");
    EXPECT_EQ(screen->T_NeedToPay->text(), "12000.00");

    // Typed with an extra zero at each end to show the tidying: both the confirmation and the
    // request carry "100.5".
    type(screen->T_Volume.get(), "0100.50");
    saveShot("margin-repay.png");
    tapItem(screen->m_pToolBar.get(), 0);
    ASSERT_EQ(alerts(), std::vector<std::string>{" 委托帐号:" + std::string(marginDemo::kFundAccount) +
                                                 "\r\n 币种类别:人民币\r\n 可用金额:45200.00\r\n 需还款额:12000.00\r\n"
                                                 " 还款金额:100.5\r\n \r\n 确认还款?\r\n"});
    // Counted before confirming, so the later check for one more query covers only what the
    // repayment caused.
    const std::size_t fundsBefore = countOf(marginDemo::kMarginFunds);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    ASSERT_TRUE(waitFor([&] {
        loop->advance(0.05);
        // The message alone is not enough to wait for, because the funds are asked again only
        // after the repayment's reply and arrive later.
        return alertStartsWith(marginDemo::kRepaidMessage) && screen->T_NeedToPay->text() == "11899.50";
    })) << testing::PrintToString(alerts()) << screen->T_NeedToPay->text();
    const testserver::TradeRequest* repay = lastOf(marginDemo::kMarginRepay);
    ASSERT_TRUE(repay);
    EXPECT_EQ(repay->field("VOLUME"), "100.5");
    EXPECT_EQ(repay->field("MoneyType"), "0");
    EXPECT_EQ(repay->field("Account"), marginDemo::kFundAccount);
    EXPECT_EQ(repay->field("Token"), marginDemo::kMarginToken);
    EXPECT_EQ(countOf(marginDemo::kMarginFunds), fundsBefore + 1) << "asked again after the reply";
    EXPECT_EQ(screen->T_UseableMoney->text(), "45099.50");
    EXPECT_TRUE(server.problems().empty()) << testing::PrintToString(server.problems());
}

// A confirmed repayment whose server is out of reach stays pending when the
// trader gives up waiting on screen, without a word, and goes out once when
// the connection comes (within the connect's limit): "刷新" meanwhile writes
// the funds query behind it, and the server gets the repayment first, then
// that query; one that the session refuses at the connected report is said,
// and never sent later.
TEST_F(MarginOrderLoopbackTest, ARepaymentWaitsForTheConnectionOrIsSaidWhenRefused) {
    marginLogin();
    if (HasFatalFailure()) return;
    // The two ways a connection can fail: the server cannot be reached, where the repayment waits,
    // and the session refuses, where it is dropped and the trader is told. Each case brings its
    // own cut() and mend().
    const mgrtest::ConnectionCut cases[] = {mgrtest::outOfReach(server), mgrtest::refusedBySession()};
    // The text is built from pointer and length, and an empty buffer is answered without touching
    // its data.
    const auto pendingText = [](const QMBUIStockRZRQFundReturnView& view) {
        const QMBCHqDataBuffer& text = view.m_strSending;
        return text.IsEmpty() ? std::string() : std::string(text.data(), static_cast<std::size_t>(text.GetLength()));
    };
    // Matches the whole alert text, unlike alertStartsWith().
    const auto said = [this](const std::string& text) {
        const auto messages = alerts();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    };
    for (const mgrtest::ConnectionCut& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openPage<QMBUIStockRZRQFundReturnView>(4608);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitFor([&] {
            loop->advance(0.05);
            // Also waits until no reply is outstanding, so the page's first funds query is
            // finished before the connection is cut and cannot be counted later.
            return screen->T_KindOfMoneyType->text() == "人民币" && !screen->m_cWaitRecvData;
        }));
        type(screen->T_Volume.get(), "100");
        tapItem(screen->m_pToolBar.get(), 0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u) << testing::PrintToString(alerts());
        // Cut between the question and its answer: the form was filled while connected, but the
        // confirmed repayment meets the broken connection.
        ASSERT_NO_FATAL_FAILURE(c.cut());
        ASSERT_TRUE(comm.alerts.pressLast(0));
        if (c.refused) {
            ASSERT_TRUE(testsupport::processEventsAndClockUntil(
                [&] { return said(QMBUIStockRZRQFundReturnView::kNotSent); }))
                << testing::PrintToString(alerts());
            EXPECT_EQ(screen->m_pTimerView, nullptr) << "no overlay waits for it";
            EXPECT_FALSE(screen->ConfirmedWaiting());
        } else {
            // The overlay given up by its "取消"; the repayment stays pending.
            ASSERT_NO_FATAL_FAILURE(tradetest::cancelOverlay(*window, *screen));
            // Pending events get their chance first, so the check that nothing was said is not
            // merely too early.
            ASSERT_TRUE(testsupport::settle());
            EXPECT_FALSE(said(QMBUIStockRZRQFundReturnView::kNotSent)) << testing::PrintToString(alerts());
            EXPECT_TRUE(screen->ConfirmedWaiting());
            EXPECT_EQ(testsupport::waitingText(screen->Confirmed()).rfind("Action=421\r\n", 0), 0u);
        }
        // Marks the end of the server's record before the connection is mended, so got() sees
        // everything that arrives from the mend onwards.
        const std::size_t mended = server.tradeRequests().size();
        c.mend();
        tapItem(screen->m_pToolBar.get(), 1);
        if (!c.refused) {
            // The repayment keeps its own slot while "刷新" writes its query to m_strSending. Both
            // can wait at once, and neither replaces the other.
            EXPECT_NE(screen->m_pTimerView, nullptr) << "the overlay again while the repayment goes";
            EXPECT_EQ(testsupport::waitingText(screen->Confirmed()).rfind("Action=421\r\n", 0), 0u);
            EXPECT_EQ(pendingText(*screen).rfind("Action=406\r\n", 0), 0u) << "the funds query behind it";
        }
        // The repayment's and the funds queries' numbers the server got since the mend.
        const auto got = [&] {
            // Other requests are left out of the list, since only the order of repayments and
            // funds queries is compared.
            std::vector<int> actions;
            for (std::size_t i = mended; i < server.tradeRequests().size(); ++i) {
                const int action = server.tradeRequests()[i].action;
                if (action == marginDemo::kMarginRepay || action == marginDemo::kMarginFunds) actions.push_back(action);
            }
            return actions;
        };
        // The repayment's answer asks for the funds again.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return got().size() >= (c.refused ? 1u : 3u) && !screen->m_cWaitRecvData; }))
            << testing::PrintToString(got());
        // By now the refused case has one query at the server. The other has three requests: the
        // repayment, the query that waited behind it, and the query its answer asked for.
        if (!c.refused) {
            EXPECT_TRUE(alertStartsWith(marginDemo::kRepaidMessage)) << testing::PrintToString(alerts());
        }
        // Another funds query and its answer: nothing more goes with it.
        const std::size_t before = got().size();
        // One more round trip would carry along a repayment that was wrongly kept or sent twice,
        // so the final list is compared only after it.
        tapItem(screen->m_pToolBar.get(), 1);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil(
            [&] { return got().size() > before && !screen->m_cWaitRecvData; }));
        const int repay = marginDemo::kMarginRepay, funds = marginDemo::kMarginFunds;
        // Without the repayment the list is just the two refreshes. With it, the repayment comes
        // first, followed by the waiting query, the one after its answer and the last refresh.
        const std::vector<int> expected =
            c.refused ? std::vector<int>{funds, funds} : std::vector<int>{repay, funds, funds, funds};
        EXPECT_EQ(got(), expected) << "the repayment once, ahead of the query asked for while it waited";
        if (!c.refused) {
            EXPECT_FALSE(said(QMBUIStockRZRQFundReturnView::kNotSent));
        }
        // The next case expects exactly one open alert and searches the record for texts, so
        // nothing from this case may remain.
        comm.alerts.clear();
        // Taken out of shown because the page is closed right here and TearDown must not close it
        // again. The local pointer keeps it alive for the two calls that follow.
        shown.pop_back();
        screen->viewDidDisappear(false);
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(server.problems().empty()) << testing::PrintToString(server.problems());
}

}  // namespace
