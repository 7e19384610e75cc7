// The transfer screens against the loopback test server's demo account,
// touched through their window: a bank-to-securities transfer answered, the
// available-amount query 0.1 s later on the virtual clock, the day's history
// that shows the transfer, and the margin screen's maximum; pictures of the
// forms for the eye.
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/TradeLoginHooks.h"
#include "shell/VQUIDropPickerView.h"
#include "support/TestSupport.h"
#include "support/ConfirmedProbe.h"
#include "testserver/AccountScript.h"
#include "testserver/MoneyScript.h"
#include "testserver/TestServer.h"
#include "testserver/Wire.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "transfer/BankDemoModels.h"
#include "transfer/QMBCardBankTransform.h"
#include "transfer/QMBUIStockBankCardTrans.h"
#include "transfer/QMBUIStockRZRQBankCardTrans.h"
#include "transfer/TransferShellHooks.h"

#include <QDateTime>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace bankDemo = testserver::account;

// Drives the transfer screens through touches and typed keys against a demo server on the loopback
// connection, then checks both what the form shows and what the server recorded. SetUp marks both
// logins as present, makes the two global bank models and copies the demo tokens before it starts
// the server. A test fills the models, opens pages through the page factory, and pumps events and
// the virtual clock until an alert, a grid or a request turns up. The screens read the shared
// global models, so TearDown takes the screens down before it resets the models.
class BankCardTransLoopbackTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        // The reset runs before the login state, models and tokens are put in place, so nothing
        // set here is lost to it.
        tradetest::resetTradeState();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        InstallTransferShellHooks();
        // The globals own the models. They are made anew for each test, so no bank rows carry
        // over, and they must exist before the demo tables are filled in or a page is opened.
        g_pBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        g_pRZRQBDTranseInfo = std::make_unique<QMBCardBankTransform>();
        // The two logins keep their tokens in separate fields, m_token for the stock account and
        // m_xyToken for the margin account.
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, bankDemo::kToken);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, bankDemo::kMarginToken);
        // The server books transfers on today's Beijing day.
        loop->setWallClock(static_cast<double>(QDateTime::currentSecsSinceEpoch()));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // server; TearDown still runs.
        ASSERT_TRUE(demo.start());
    }
    void TearDown() override {
        for (auto& s : shown) s->removeFromSuperview();
        shown.clear();
        g_pBDTranseInfo.reset();
        g_pRZRQBDTranseInfo.reset();
        // The page number is global and outlives the screens, so it goes back to 0 for the next
        // test.
        g_nPageType = 0;
        UIKitTest::TearDown();
    }

    // ASSERT macros return from the method they stand in and need it to return void, which is why
    // this helper, type and pick have no result.
    void fillModelsFromTheDemoTables() { ASSERT_TRUE(banktest::fillModelsFromTheDemoTables()); }

    // Makes the page through the factory and checks its type by the cast; a page that is missing
    // or of another class gives nullptr, which callers assert on. The screen joins the window and
    // is told that it appeared. It stays there until TearDown, so a page opened later in the same
    // test lies over the earlier ones.
    template <class Screen>
    std::shared_ptr<Screen> open(std::uint32_t page, CGRect frame) {
        auto screen = std::dynamic_pointer_cast<Screen>(QMBUIBaseJYClientList::GetBaseSearchView(page, frame));
        if (!screen) return nullptr;
        window->addSubview(screen);
        screen->viewDidAppear(true);
        shown.push_back(screen);
        return screen;
    }

    // Converting to a null view gives window coordinates, so a touch lands at the place where the
    // view is seen, not inside the view's own system.
    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    void touch(const platform::UIView* view) { tap(centreOf(view)); }
    // The touch gives the field its focus and the keys then go to the line edit behind it, so the
    // text passes through the field's input handling, which setText would go round. Keys add to
    // the text already there.
    void type(QMBUINumTextField* field, const char* keys) {
        ASSERT_NE(field, nullptr);
        touch(field);
        QTest::keyClicks(platform::lineEditOf(field), keys);
    }
    void pick(platform::UIButton* button, int row) {
        ASSERT_NE(button, nullptr);
        touch(button);
        VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
        ASSERT_NE(list, nullptr);
        // The row is set without animation, so it is settled when OK is touched on the next line.
        list->pickerView()->selectRow(row, 0, false);
        touch(list->toolBar()->buttonSelect());
        loop->advance(0.15);
    }
    // The requests of the action, of one requester key when given (the
    // fund-account pane beside a form asks 194 for itself).
    std::vector<const testserver::TradeRequest*> requestsOf(int action, std::int32_t key = 0) const {
        // The result points at the server's records instead of copying them, so callers read it
        // before the loop runs again and ask anew afterwards. Key 0 stands for no filter.
        std::vector<const testserver::TradeRequest*> out;
        for (const auto& r : demo.server.tradeRequests())
            if (r.action == action && (key == 0 || r.field("IphoneKey") == std::to_string(key))) out.push_back(&r);
        return out;
    }

    // Members go in reverse order of declaration: the screens first, then the server, the comm
    // scope and last the documents.
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    tradetest::DemoAccountServer demo;
    std::vector<std::shared_ptr<platform::UIView>> shown;
};

TEST_F(BankCardTransLoopbackTest, BankToSecuritiesIsAnsweredRefreshedAndInTheDaysHistory) {
    fillModelsFromTheDemoTables();
    auto screen = open<QMBUIStockBankCardTrans>(3808, CGRectMake(0, 0, 600, 335));
    ASSERT_TRUE(screen);
    // The first bank is filled in as the page opens; no picker has been touched yet.
    EXPECT_EQ(screen->T_Bank->text(), "星河银行");
    pick(screen->B_KindOfMoney.get(), 0);
    EXPECT_EQ(screen->T_KindOfMoney->text(), "人民币");
    EXPECT_TRUE(screen->m_Bankpwd->isEnabled()) << "星河银行's flag 35 asks for the bank password moving in";
    type(screen->SeliverMoney.get(), "1000.50");
    type(screen->m_Bankpwd.get(), bankDemo::kBankPassword);
    screen->m_Bankpwd->resignFirstResponder();
    const QImage picture = platform::grabView(screen.get());
    testsupport::saveScreenshot(picture, "bank_transfer_3808.png");

    // Item 0 of the tool bar is the button that confirms the form.
    touch(screen->m_pToolBar->items().at(0)->customView().get());
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !comm.alertMessages().empty(); }));
    const std::string answer = comm.alertMessages().back();
    // rfind with position 0 tests only the start of the text, so the server may add more after the
    // fixed message.
    EXPECT_EQ(answer.rfind(bankDemo::kToSecuritiesMessage, 0), 0u) << answer;
    // The count is asserted before front() is used, and it also shows that one touch sent one
    // transfer.
    ASSERT_EQ(requestsOf(bankDemo::kBankTransfer).size(), 1u);
    const testserver::TradeRequest& sent = *requestsOf(bankDemo::kBankTransfer).front();
    // The typed 1000.50 goes out with six decimals.
    EXPECT_EQ(sent.field("BANKVOLUME"), "1000.500000");
    EXPECT_EQ(sent.field("BANKPASSWORD"), bankDemo::kBankPassword);
    EXPECT_EQ(sent.field("FETCHPASSWORD"), bankDemo::kBankPassword);
    EXPECT_EQ(sent.field("BANKINDENT"), bankDemo::kStarBank);
    EXPECT_EQ(sent.field("FUNDACCOUNT"), bankDemo::kFundAccount) << "the fund account 340 pairs with the bank";
    EXPECT_EQ(testsupport::waitingText(screen->Confirmed()), "") << "the sent text is not kept";
    EXPECT_EQ(screen->m_Bankpwd->text(), "");

    // The available amounts are asked 0.1 s after the answer, not before.
    const std::int32_t key = screen->GetRequesterKey();
    EXPECT_TRUE(requestsOf(bankDemo::kAllFundQuery, key).empty());
    for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    // 0.09 s stops just short of the 0.1 s delay and 0.02 s more makes 0.11 s, just past it, so
    // the two checks hold the delay between them.
    loop->advance(0.09);
    EXPECT_EQ(screen->m_cBeSending, 0) << "nothing is waiting to go out yet";
    loop->advance(0.02);
    EXPECT_EQ(screen->m_cBeSending, 1) << "the query waits for its turn on the connection";
    ASSERT_TRUE(
        testsupport::processEventsAndClockUntil([&] { return !requestsOf(bankDemo::kAllFundQuery, key).empty(); }));
    EXPECT_EQ(requestsOf(bankDemo::kAllFundQuery, key).front()->field("MaxCount"), "10");

    // The day's history lists it.
    auto history = open<QMBUIBaseSearchView>(3810, CGRectMake(0, 0, 899, 700));
    ASSERT_TRUE(history);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !history->m_ayGridData()->empty(); }));
    ASSERT_EQ(requestsOf(bankDemo::kBankHistory).size(), 1u);
    // Beijing is eight hours ahead of UTC, so the seconds are added before the date is taken:
    // 20:00 UTC on the 14th is 04:00 on the 15th. SetUp set the virtual clock from the same system
    // time.
    const std::string today = std::to_string(static_cast<long long>(
        QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date().toString("yyyyMMdd").toLongLong()));
    EXPECT_EQ(requestsOf(bankDemo::kBankHistory).front()->field("BANKBEGINDATE"), today);
    bool listed = false;
    // A match in one cell of one row is enough, so the check does not depend on the column order.
    // The history shows two decimals, not the six of the request.
    for (const auto& row : *history->m_ayGridData())
        listed = listed || std::find(row.begin(), row.end(), "1000.50") != row.end();
    EXPECT_TRUE(listed) << "the transfer is in the day's history";
    history->viewDidDisappear(false);
    testsupport::saveScreenshot(platform::grabView(history.get()), "bank_transfer_history_3810.png");
}

// A second transfer confirmed after the connection went, before the
// available-amount query that the first one's answer set 0.1 s off: the
// query does not take its place, and the transfer goes out on the next
// connection.
TEST_F(BankCardTransLoopbackTest, ATransferWaitingForTheConnectionGoesBeforeTheQuery) {
    fillModelsFromTheDemoTables();
    auto screen = open<QMBUIStockBankCardTrans>(3808, CGRectMake(0, 0, 600, 335));
    ASSERT_TRUE(screen);
    pick(screen->B_KindOfMoney.get(), 0);
    // Clears the earlier alerts so that the next one belongs to this transfer. The amount is
    // deleted key by key because typing adds to it, and the password is typed again because the
    // form empties it once a request is written.
    const auto transfer = [&](const char* amount) {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        comm.alerts.clear();
        touch(screen->SeliverMoney.get());
        QLineEdit* editor = platform::lineEditOf(screen->SeliverMoney.get());
        while (!screen->SeliverMoney->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        type(screen->SeliverMoney.get(), amount);
        type(screen->m_Bankpwd.get(), bankDemo::kBankPassword);
        screen->m_Bankpwd->resignFirstResponder();
        touch(screen->m_pToolBar->items().at(0)->customView().get());
    };
    transfer("100");
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !comm.alertMessages().empty(); }));
    ASSERT_EQ(requestsOf(bankDemo::kBankTransfer).size(), 1u);

    demo.server.dropConnection(demo.server.lastConnection(testserver::Channel::Trade));
    // This wait pumps events without moving the virtual clock, so the first answer's 0.1 s query
    // does not fall due before the second transfer is confirmed.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !ManagerProbe::Session(g_pExchangeCommManager); }));
    transfer("200");
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{}) << "no refusal: it waits for the connection";
    // A full delay from here is certain to pass the query's time. The transfer must still be in
    // the confirmed slot and the query in the separate pending text.
    loop->advance(QMBUIStockBankCardTrans::kQueryDelay);
    EXPECT_EQ(tradetest::requestField(testsupport::waitingText(screen->Confirmed()), "ACTION").value_or(""), "126");
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(screen->m_strSending), "Action").value_or(""), "194")
        << "the query waits behind it";

    const std::int32_t key = screen->GetRequesterKey();
    // Here the clock has to move as well, since the reconnection and the waiting requests depend
    // on it.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return requestsOf(bankDemo::kBankTransfer).size() == 2; }));
    EXPECT_EQ(requestsOf(bankDemo::kBankTransfer).back()->field("BANKVOLUME"), "200.000000");
    // Its own answer asks for the amounts again.
    ASSERT_TRUE(
        testsupport::processEventsAndClockUntil([&] { return !requestsOf(bankDemo::kAllFundQuery, key).empty(); }));
}

TEST_F(BankCardTransLoopbackTest, MarginTransferShowsItsMaximumOnceTheConnectionIsUp) {
    fillModelsFromTheDemoTables();
    // A first screen brings the trade connection up.
    auto balance = open<QMBUIStockBankCardTrans>(3811, CGRectMake(0, 0, 600, 335));
    ASSERT_TRUE(balance);
    touch(balance->m_pToolBar->items().at(0)->customView().get());
    // No password was typed, and none is needed: whatever the server answers shows that the
    // connection is up.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !comm.alertMessages().empty(); }));
    for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    // The page is told that it disappeared but stays in the window, under the margin page, until
    // TearDown.
    balance->viewDidDisappear(false);

    auto screen = open<QMBUIStockRZRQBankCardTrans>(4631, CGRectMake(0, 0, 600, 335));
    ASSERT_TRUE(screen);
    // The page asks for the maximum by itself; nothing on it has been touched.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !screen->m_textMaxMoney->text().empty(); }));
    EXPECT_EQ(screen->m_textMaxMoney->text(), "45200.00");
    ASSERT_EQ(requestsOf(bankDemo::kMarginFunds).size(), 1u);
    EXPECT_EQ(requestsOf(bankDemo::kMarginFunds).front()->field("IphoneKey"), std::to_string(screen->GetRequesterKey()));
    testsupport::saveScreenshot(platform::grabView(screen.get()), "margin_transfer_4631.png");

    type(screen->SeliverMoney.get(), "200");
    touch(screen->m_pToolBar->items().at(0)->customView().get());
    // The balance answer's alert was dismissed but is still in the recorded list. Without this the
    // wait below would end at once on the old message.
    comm.alerts.clear();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !comm.alertMessages().empty(); }));
    EXPECT_EQ(comm.alertMessages().back().rfind(bankDemo::kToBankMessage, 0), 0u) << comm.alertMessages().back();
    ASSERT_EQ(requestsOf(bankDemo::kMarginBankTransfer).size(), 1u);
    const testserver::TradeRequest& sent = *requestsOf(bankDemo::kMarginBankTransfer).front();
    // Page 4631 moves money out to the bank, which the request states as direction 1.
    EXPECT_EQ(sent.field("BANKDIRECTION"), "1");
    EXPECT_EQ(sent.field("BANKVOLUME"), "200.000000");
    EXPECT_EQ(sent.field("FETCHPASSWORD"), "") << "星河银行's margin flag 3 asks no fund password moving out";
}

}  // namespace
