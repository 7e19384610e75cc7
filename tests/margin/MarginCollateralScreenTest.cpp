// The margin collateral transfer (page 4610), made by the workspace's page
// factory and touched through its window: the inquiry 429 by direction, its
// reply (accounts, stale codes, unknown codes), the transfer 430 with its
// checks and a whole quantity sent as checked, the margin login gate, the
// inquiry again after the transfer's answer, and an inquiry that waits for
// the connection while it is down.
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/VQUIDropPickerView.h"
#include "support/TestSupport.h"
#include "support/ConfirmedProbe.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "margin/QMBUIStockRZRQHZView.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// SetUp puts this account into g_nsRZRQAccount, and a sent transfer is expected to carry it twice,
// as Account and as PFUNDACCOUNT.
constexpr char kCollateralMarginAccount[] = "10880001";

std::string collateralField(const std::string& text, const std::string& key) {
    return tradetest::requestField(text, key).value_or("<none>");
}

// Depth-first search for a picker that is on screen. A picker without a superview counts as not
// found, and its own subviews are not searched.
VQUIDropPickerView* collateralPicker(platform::UIView* view) {
    if (auto* list = dynamic_cast<VQUIDropPickerView*>(view)) return list->superview() ? list : nullptr;
    for (const auto& sub : view->subviews())
        if (VQUIDropPickerView* found = collateralPicker(sub.get())) return found;
    return nullptr;
}

// Each test opens the screen through the page factory, drives it by touches and keys, and reads
// what it wrote instead of letting it reach a server. Inquiries are read from m_strSending by
// takeSending(), transfers from the Confirmed() slot by waitingTransfer(), and answers are fed
// back with offer(). Alerts and posted messages pile up in comm and posted until a test takes or
// clears them, so a test empties them before the step it wants to judge.
class MarginCollateralScreenTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        // Both logins are on and the two tokens below differ, so a request that picked the stock
        // token would fail the checks for "MARGINTOKEN".
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        InstallTransferShellHooks();
        InstallMarginShellHooks();
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "STOCKTOKEN");
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "MARGINTOKEN");
        g_nsRZRQAccount = kCollateralMarginAccount;
        // The observer captures this fixture and keeps only the message number. It has to be taken
        // off again before the fixture goes, which TearDown does first.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    }
    // The observer goes first, so nothing posted while the screen is being removed reaches posted.
    // The screen leaves the window before its last reference here is dropped, and the globals are
    // put back before the base class tears down.
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        if (screen) screen->removeFromSuperview();
        screen.reset();
        g_nsRZRQAccount.clear();
        g_nPageType = 0;
        UIKitTest::TearDown();
    }

    // Replaces the screen of an earlier call, so a loop over rows starts each row with an empty
    // form. Returns null when the factory makes some other type for the page, which callers catch
    // with ASSERT_NE. viewDidAppear is called by hand, after the view is in the window.
    QMBUIStockRZRQHZView* open() {
        if (screen) screen->removeFromSuperview();
        auto made = QMBUIBaseJYClientList::GetBaseSearchView(QMBUIStockRZRQHZView::kPageType, CGRectMake(0, 0, 600, 335));
        screen = std::dynamic_pointer_cast<QMBUIStockRZRQHZView>(made);
        if (!screen) return nullptr;
        window->addSubview(screen);
        screen->viewDidAppear(true);
        return screen.get();
    }
    // A null target view means window coordinates, which is what tap() is given.
    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    void touch(const platform::UIView* view) { tap(centreOf(view)); }
    // Clears and fills the field through its Qt editor, key by key, so the screen's own editing
    // code runs as it would for a user. The clearing loop has no limit: it relies on each
    // Backspace taking a character away. Retyping a whole six-digit code passes through the sixth
    // digit again and so asks a new inquiry.
    void type(QMBUINumTextField* field, const std::string& keys) {
        touch(field);
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromStdString(keys));
    }
    // Index 0 makes the transfer and index 1 asks the inquiry again. at() throws for an index the
    // toolbar does not have.
    void toolbar(std::size_t index) { touch(screen->m_pToolBar->items().at(index)->customView().get()); }
    // The ASSERT leaves only this helper, not the calling test, which then goes on with the
    // direction unchanged and fails at its next check.
    void pickDirection(int row) {
        touch(screen->B_KindOfDirection.get());
        VQUIDropPickerView* list = collateralPicker(window.get());
        ASSERT_NE(list, nullptr);
        // Moving the wheel alone is not the choice; the touch on the select button that follows
        // makes it.
        list->pickerView()->selectRow(row, 0, false);
        touch(list->toolBar()->buttonSelect());
        loop->advance(0.15);
    }
    // The texts are copied before the alerts are dismissed and the record is cleared. Each call
    // therefore reports only what was raised since the one before, and calling it without using
    // the result serves to discard earlier alerts.
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> out = comm.alertMessages();
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        comm.alerts.clear();
        return out;
    }
    // What waits to go out, then forgotten, as if it had gone.
    std::string takeSending() {
        // The text is read before the buffer is emptied. Clearing the sending flag and calling
        // OnRecvDataState() then end the wait as well, so that the next request is written by a
        // form with nothing outstanding.
        std::string text = tradetest::requestText(screen->m_strSending);
        screen->m_strSending.Empty();
        screen->m_cBeSending = 0;
        screen->OnRecvDataState();
        return text;
    }
    // The transfer waiting in the screen's own slot for its connection.
    std::string waitingTransfer() const { return testsupport::waitingText(screen->Confirmed()); }
    // The reply is addressed with the key of the current screen, the same one its requests carry
    // as IphoneKey. The key is read at each call because open() may have replaced the screen since
    // the last one. The reply is taken by value, so the caller's copy stays without the key.
    void offer(testserver::ReplyText reply) {
        reply.field("IphoneKey", std::to_string(screen->GetRequesterKey()));
        tradetest::offerTradeReply(reply.text());
    }
    // The inquiry's answer for a code: two credit accounts.
    void answerInquiry(const std::string& code) {
        // The grid's first row is a heading and yields no account. The columns after it are
        // account, type and quantity; the quantity of E0002 is left empty on purpose, and the
        // screen is expected to show it as "0".
        testserver::ReplyText reply;
        reply.field("Action", "429").field("ErrorNo", "0").field("StockCode", code);
        reply.field("Title", testserver::account::gbk("浦发银行"));
        reply.grid({{"a", "b", "c"}, {"E0001", "1", "1500"}, {"E0002", "2", ""}});
        offer(reply);
    }
    // A code typed, its inquiry answered: the form ready for a transfer.
    void readyFor(const std::string& code) {
        // The code needs six digits, since fewer ask no inquiry. The request is dropped before the
        // answer is offered, so m_strSending is empty afterwards and a later check sees only what
        // the test itself caused. The first account, E0001 of type 1, ends up selected.
        type(screen->T_StockCode.get(), code);
        takeSending();
        answerInquiry(code);
    }

    // Members are destroyed in reverse order, so the documents and the comm objects declared here
    // outlive the screen that is declared after them.
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIStockRZRQHZView> screen;
    std::vector<int> posted;
};

// Starts one digit short to show that neither typing nor "刷新" sends anything for an incomplete
// code, then completes the code and changes direction twice, expecting a fresh inquiry each time.
TEST_F(MarginCollateralScreenTest, TheSixthDigitAndEachDirectionAskTheInquiry) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(screen->T_KindOfDirection->text(), "划入信用账户");
    type(screen->T_StockCode.get(), "60000");
    EXPECT_EQ(tradetest::requestText(screen->m_strSending), "") << "five digits ask nothing";
    toolbar(1);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIStockRZRQHZView::kBadCode});
    EXPECT_EQ(tradetest::requestText(screen->m_strSending), "");

    // Keys go straight to the editor here because type() would clear the field first. The single
    // "0" turns 60000 into 600000 and sets off the inquiry that the first row below checks.
    QTest::keyClicks(platform::lineEditOf(screen->T_StockCode.get()), "0");
    struct DirectionRow {
        int direction;
        const char* name;
        const char* credit;
        const char* line;
    };
    // The third row goes back to the first direction, so a screen that asked only on the first
    // change would be caught.
    const DirectionRow rows[] = {{0, "划入信用账户", "8", "0S"}, {1, "划出信用账户", "9", "0t"}, {0, "划入信用账户", "8", "0S"}};
    bool typed = true;
    for (const DirectionRow& r : rows) {
        SCOPED_TRACE(r.credit);
        // The first row's inquiry came from the typed digit, so no direction is picked for it;
        // later rows get theirs from the pick alone.
        if (!typed) pickDirection(r.direction);
        typed = false;
        EXPECT_EQ(screen->m_nSelectType, r.direction);
        EXPECT_EQ(screen->T_KindOfDirection->text(), r.name);
        const std::string sent = takeSending();
        // rfind with position 0 matches only at the start, so this also fixes the order of the
        // first two fields.
        EXPECT_EQ(sent.rfind("Action=429\r\nCREDITTYPE=", 0), 0u) << sent;
        EXPECT_EQ(collateralField(sent, "CREDITTYPE"), r.credit);
        EXPECT_EQ(collateralField(sent, "Direction"), r.line);
        EXPECT_EQ(collateralField(sent, "StockCode"), "600000");
        EXPECT_EQ(collateralField(sent, "MaxCount"), "10");
        EXPECT_EQ(collateralField(sent, "Token"), "MARGINTOKEN");
        EXPECT_GE(std::atoll(collateralField(sent, "Reqno").c_str()), 20000000) << "margin header";
    }
    EXPECT_TRUE(takeAlerts().empty());
}

// Three answers to the same form: one that fits, one for another code, and one for the right code
// without a name.
TEST_F(MarginCollateralScreenTest, TheInquiryReplyFillsTheAccountsAndDropsStaleOrUnknownCodes) {
    ASSERT_NE(open(), nullptr);
    readyFor("600000");
    EXPECT_EQ(screen->m_ayXYAccount, (std::vector<std::string>{"E0001", "E0002"}));
    EXPECT_EQ(screen->m_ayXYType, (std::vector<std::string>{"1", "2"}));
    // The empty quantity of the second row is stored as "0", which keeps the three lists the same
    // length and lets one index, m_nSelectXY, serve them all.
    EXPECT_EQ(screen->m_ayXYStockNum, (std::vector<std::string>{"1500", "0"}));
    EXPECT_EQ(screen->m_nSelectXY, 0);
    EXPECT_EQ(screen->T_CreditAccount->text(), "E0001");
    EXPECT_EQ(screen->L_lblCanUseMoney->text(), "1500");
    EXPECT_EQ(screen->L_lblStockName->text(), "浦发银行");

    // An answer for a code the user has left changes nothing.
    testserver::ReplyText stale;
    // Apart from its code, 000001 against the 600000 in the form, this is a complete answer with a
    // name and an account, so the code alone is the reason to ignore it. No alert is expected
    // either.
    stale.field("Action", "429").field("ErrorNo", "0").field("StockCode", "000001").field("Title", "PAYH");
    stale.grid({{"a", "b", "c"}, {"E0009", "1", "7"}});
    offer(stale);
    EXPECT_EQ(screen->m_ayXYAccount, (std::vector<std::string>{"E0001", "E0002"}));
    EXPECT_EQ(screen->L_lblStockName->text(), "浦发银行");
    EXPECT_TRUE(takeAlerts().empty());

    // The second account chosen shows its own quantity.
    touch(screen->B_CreditAccount.get());
    VQUIDropPickerView* list = collateralPicker(window.get());
    ASSERT_NE(list, nullptr);
    list->pickerView()->selectRow(1, 0, false);
    touch(list->toolBar()->buttonSelect());
    loop->advance(0.15);
    // Row 1 of the picker is index 1 of the account lists, so the quantity must change from 1500
    // to the "0" of E0002.
    EXPECT_EQ(screen->m_nSelectXY, 1);
    EXPECT_EQ(screen->T_CreditAccount->text(), "E0002");
    EXPECT_EQ(screen->L_lblCanUseMoney->text(), "0");

    // No "Title": the code is not known.
    testserver::ReplyText unknown;
    // ErrorNo is 0 and the code matches the form, which leaves the absent Title as the only sign
    // that the code is unknown.
    unknown.field("Action", "429").field("ErrorNo", "0").field("StockCode", "600000");
    offer(unknown);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIStockRZRQHZView::kNoStock});
}

// Each row fills a new form and presses "确定" once. A good quantity must end up in the confirmed
// slot, written as a plain whole number; a bad one must give the alert and leave the slot empty.
TEST_F(MarginCollateralScreenTest, TransfersInAndOutWithAWholeQuantity) {
    struct TransferRow {
        int direction;
        const char* volume;   // as typed
        const char* alert;    // nullptr: sent
        const char* sent;     // "Volume=" as sent
    };
    // Zeros after the point and in front are dropped, so "100.00" and "0100" both go out as "100".
    // "100.5" is refused rather than rounded, and "0", ".5" and an empty field are refused as
    // well.
    const TransferRow rows[] = {
        {0, "100", nullptr, "100"},   {1, "100", nullptr, "100"},      {0, "0", QMBUIStockRZRQHZView::kBadVolume, ""},
        {1, "100.5", QMBUIStockRZRQHZView::kBadVolume, ""},           {0, "100.00", nullptr, "100"},
        {1, "0100", nullptr, "100"},  {0, "", QMBUIStockRZRQHZView::kBadVolume, ""},
        {0, ".5", QMBUIStockRZRQHZView::kBadVolume, ""},
    };
    for (const TransferRow& r : rows) {
        SCOPED_TRACE(std::string(r.volume) + " direction " + std::to_string(r.direction));
        // A new screen for each row matters: a transfer still waiting from the row before would
        // make the next "确定" be refused as a second one.
        ASSERT_NE(open(), nullptr);
        // The direction is chosen while the code is still empty, so the inquiry answered by
        // readyFor() is the one for the chosen direction.
        if (r.direction == 1) pickDirection(1);
        readyFor("600000");
        takeAlerts();
        type(screen->T_UsedAmount.get(), r.volume);
        toolbar(0);
        // A transfer does not share m_strSending with the inquiries. It is read from its own slot,
        // and the next check makes sure that it was not written to both.
        const std::string sent = waitingTransfer();
        EXPECT_EQ(tradetest::requestText(screen->m_strSending), "") << "nothing in the pending text";
        if (r.alert) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert});
            EXPECT_EQ(sent, "");
            continue;
        }
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{}) << "no confirmation";
        // WTACCOUNT=E0001 and WTACCOUNTTYPE=1 come from the first row of the answered grid, the
        // account selected by default.
        EXPECT_EQ(sent.rfind("Action=430\r\nAccount=10880001\r\nStockCode=600000\r\nWTACCOUNTTYPE=1\r\nPWTACCOUNT=1\r\n"
                             "WTACCOUNT=E0001\r\nPFUNDACCOUNT=10880001\r\n",
                             0),
                  0u)
            << sent;
        // The transfer numbers its directions from 1: row 0 goes out as "1" and row 1 as "2". The
        // inquiry's Direction uses other values, "0S" and "0t", so the two must not be mixed up.
        EXPECT_EQ(collateralField(sent, "Direction"), std::to_string(r.direction + 1));
        EXPECT_EQ(collateralField(sent, "Volume"), r.sent);
        EXPECT_EQ(collateralField(sent, "Token"), "MARGINTOKEN");
        EXPECT_GE(std::atoll(collateralField(sent, "Reqno").c_str()), 20000000);
    }
}

// A transfer waiting for its connection keeps its place whatever the form
// asks meanwhile (another code, "刷新", the other direction, a second
// "确定"), and ends, said, with the margin login it was made under.
TEST_F(MarginCollateralScreenTest, AWaitingTransferIsNeverWrittenOverAndEndsWithItsLogin) {
    ASSERT_NE(open(), nullptr);
    readyFor("600000");
    type(screen->T_UsedAmount.get(), "100");
    toolbar(0);
    // The full text is kept, so the comparisons below notice a change to any field, not only a
    // replaced request.
    const std::string held = waitingTransfer();
    ASSERT_EQ(collateralField(held, "Action"), "430");
    takeAlerts();

    // Each of the next three steps must write its own 429 to m_strSending while the 430 waits in
    // the other slot. takeSending() after each one clears the way for the next.
    type(screen->T_StockCode.get(), "600001");
    EXPECT_EQ(collateralField(takeSending(), "Action"), "429");
    toolbar(1);
    EXPECT_EQ(collateralField(takeSending(), "Action"), "429");
    pickDirection(1);
    EXPECT_EQ(collateralField(takeSending(), "CREDITTYPE"), "9");
    EXPECT_EQ(waitingTransfer(), held) << "nothing takes its place";
    EXPECT_TRUE(takeAlerts().empty());
    // The form now holds 600001, the other direction and no answered inquiry, yet the only alert
    // expected is the one about the waiting transfer.
    toolbar(0);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIStockRZRQHZView::kTransferTexts.waiting});
    EXPECT_EQ(waitingTransfer(), held);

    // The margin login goes off and straight back on. The transfer must end all the same, because
    // the login now in force is not the one it was made under, and the trader is told exactly
    // once.
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN);
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
    EXPECT_EQ(waitingTransfer(), "");
    EXPECT_FALSE(screen->ConfirmedWaiting());
}

// Each row spoils one condition of an otherwise good transfer and expects the matching refusal,
// with nothing left in m_strSending or in the confirmed slot.
TEST_F(MarginCollateralScreenTest, TheTransferRefusals) {
    struct RefusalRow {
        const char* name;
        bool inquire;
        const char* code;
        const char* account;
        bool marginLogin;
        const char* alert;  // nullptr: the margin login page is asked for
    };
    // "A code cut short" first gets a full answer for 600000 and is then shortened to 60000, so
    // the accounts are there and the code is what stops it.
    const RefusalRow rows[] = {
        {"no inquiry yet", false, "600000", kCollateralMarginAccount, true, QMBUIStockRZRQHZView::kNoAccounts},
        {"a code cut short", true, "60000", kCollateralMarginAccount, true, QMBUIStockRZRQHZView::kBadCode},
        {"no margin account", true, "600000", "", true, QMBUIStockRZRQHZView::kNoMarginAccount},
        {"no margin login", true, "600000", kCollateralMarginAccount, false, nullptr},
    };
    for (const RefusalRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Set again for each row, since a row may end with the margin login off, and before
        // open(), so that the new screen starts from the row's account and login.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        g_nsRZRQAccount = r.account;
        ASSERT_NE(open(), nullptr);
        if (r.inquire) readyFor("600000");
        type(screen->T_StockCode.get(), r.code);
        // Retyping a six-digit code writes another inquiry. It is dropped here so that the later
        // check for an empty m_strSending speaks only about the transfer.
        takeSending();
        type(screen->T_UsedAmount.get(), "100");
        // The login is dropped only once the form is filled, so the refusal has to come from
        // pressing "确定" and not from opening the page.
        if (!r.marginLogin) QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN);
        takeAlerts();
        // Messages posted while the form was being set up would otherwise satisfy the check that
        // the login page was asked for.
        posted.clear();
        toolbar(0);
        EXPECT_EQ(tradetest::requestText(screen->m_strSending), "") << "nothing is sent";
        EXPECT_EQ(waitingTransfer(), "") << "nothing is sent";
        if (r.alert) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert});
        } else {
            EXPECT_TRUE(takeAlerts().empty());
            EXPECT_FALSE(posted.empty()) << "the margin login page is asked for";
        }
    }
}

// Both answers show their message, but only the one with ErrorNo 0 asks the inquiry again, as only
// then have the quantities changed. The answer is offered directly, without the transfer having
// gone over a connection.
TEST_F(MarginCollateralScreenTest, TheAnswerToATransferAsksTheInquiryAgainAndIsShown) {
    ASSERT_NE(open(), nullptr);
    readyFor("600000");
    type(screen->T_UsedAmount.get(), "100");
    toolbar(0);
    ASSERT_EQ(collateralField(waitingTransfer(), "Action"), "430");
    testserver::ReplyText done;
    done.field("Action", "430").field("ErrorNo", "0").field("ErrorMessage", testserver::account::gbk("划转成功"));
    offer(done);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"划转成功"});
    const std::string again = takeSending();
    EXPECT_EQ(collateralField(again, "Action"), "429");
    EXPECT_EQ(collateralField(again, "StockCode"), "600000");

    testserver::ReplyText refused;
    refused.field("Action", "430").field("ErrorNo", "-1").field("ErrorMessage", testserver::account::gbk("数量不足"));
    offer(refused);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"数量不足"});
    // The inquiry from the first answer was already taken out above, so any text here would come
    // from the refusal.
    EXPECT_EQ(tradetest::requestText(screen->m_strSending), "") << "a refusal asks nothing";
}

// The inquiry written while the trade connection is down waits and goes when
// it comes up.
TEST_F(MarginCollateralScreenTest, AnInquiryWaitsForTheConnection) {
    // Listening on port 0 lets the system pick a free port. The probe closes at the end of its
    // scope, which leaves a known address with nobody listening until the test server takes it.
    std::uint16_t port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QMBCCommDataManager::SetJYAddress("127.0.0.1", port, true);
    ASSERT_NE(open(), nullptr);
    type(screen->T_StockCode.get(), "600000");
    // The flag stays at 1 and the text stays in the buffer while there is no connection; both are
    // needed for the inquiry to go out later.
    EXPECT_EQ(screen->m_cBeSending, 1) << "the inquiry waits";
    EXPECT_EQ(collateralField(tradetest::requestText(screen->m_strSending), "Action"), "429");

    testserver::TestServer peer{mgrtest::kKey};
    // The handler returns no replies, so the inquiry is recorded by the server and left
    // unanswered.
    peer.setTradeHandler(-1, [](const testserver::TradeRequest&) { return std::vector<testserver::TradeReply>{}; });
    // The server has to listen before InitExchangeComm() starts the connection, or the attempt
    // would meet the closed port again.
    ASSERT_TRUE(peer.listen(testserver::Channel::Trade, port));
    QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !peer.tradeRequests().empty(); }));
    EXPECT_EQ(peer.tradeRequests().front().action, 429);
    EXPECT_EQ(peer.tradeRequests().front().field("StockCode"), "600000");
    EXPECT_EQ(peer.tradeRequests().front().field("IphoneKey"), std::to_string(screen->GetRequesterKey()));
    EXPECT_EQ(screen->m_cBeSending, 0);
    // The connection is closed while peer, a local of this test, still exists.
    g_pExchangeCommManager->Disconnect();
}

// WholeVolume() takes digits with an optional point followed by nothing or only zeros, drops
// leading zeros and refuses a value of zero: "0100" and "100.000" give "100", while "000" and
// "0.0" give nothing. Signs, exponents and a second point are refused.
TEST_F(MarginCollateralScreenTest, WholeVolumes) {
    struct VolumeRow {
        const char* text;
        const char* whole;  // nullptr: refused
    };
    const VolumeRow rows[] = {{"100", "100"}, {"0100", "100"}, {"100.", "100"}, {"100.000", "100"}, {"1", "1"},
                              {"0", nullptr}, {"000", nullptr},  {"0.0", nullptr},  {"100.5", nullptr},
                              {"", nullptr},  {".", nullptr},    {"-5", nullptr},   {"1e3", nullptr}, {"1.2.0", nullptr}};
    for (const VolumeRow& r : rows) {
        SCOPED_TRACE(r.text);
        const auto whole = QMBUIStockRZRQHZView::WholeVolume(r.text);
        EXPECT_EQ(whole.has_value(), r.whole != nullptr);
        // Only dereferenced when both sides have a value; a mismatch has already been reported by
        // the check above.
        if (whole && r.whole) {
            EXPECT_EQ(*whole, r.whole);
        }
    }
}

}  // namespace
