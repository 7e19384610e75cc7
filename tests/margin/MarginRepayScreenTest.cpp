// The direct repayment page (4608) with replies made by hand: the funds
// query 406 that waits for the connection, the currency picker, the summary,
// the repayment 421 with the confirmed amount waiting in the view's
// confirmed slot and the funds asked again, the checks, what becomes of a
// waiting repayment, and the errors that show their text and log out of
// nothing.
#include "support/ConfirmedProbe.h"
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCSession.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/AccountScript.h"
#include "testserver/Wire.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "margin/QMBUIStockRZRQFundReturnView.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using RepayRows = std::vector<std::vector<std::string>>;

VQUIDropPickerView* repayPicker(platform::UIView* view) {
    if (auto* list = dynamic_cast<VQUIDropPickerView*>(view)) return list->superview() ? list : nullptr;
    for (const auto& sub : view->subviews())
        if (VQUIDropPickerView* found = repayPicker(sub.get())) return found;
    return nullptr;
}

class MarginRepayScreenTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        InstallTransferShellHooks();
        InstallMarginShellHooks();
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "STOCKTOKEN");
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "MARGINTOKEN");
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    }
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
        if (screen) screen->removeFromSuperview();
        screen.reset();
        g_nPageType = 0;
        UIKitTest::TearDown();
    }
    void open() {
        screen = std::dynamic_pointer_cast<QMBUIStockRZRQFundReturnView>(
            QMBUIBaseJYClientList::GetBaseSearchView(4608, CGRectMake(0, 0, 600, 400)));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
        screen->viewDidAppear(true);
    }
    // A 406 reply: account, currency name, due, available, currency code.
    void answerFunds(const RepayRows& rows) {
        testserver::ReplyText reply;
        reply.field("Action", "406").field("IphoneKey", std::to_string(screen->GetRequesterKey())).field("ErrorNo", "0");
        reply.field("ZJAccountIndex", "0").field("MoneyNameIndex", "1").field("FZJEIndex", "2");
        reply.field("ZJKYIndex", "3").field("MoneyTypeIndex", "4");
        RepayRows grid = {{"帐号", "币种", "负债", "可用", "代码"}};
        grid.insert(grid.end(), rows.begin(), rows.end());
        for (auto& row : grid)
            for (auto& cell : row) cell = testserver::account::gbk(cell.c_str());
        reply.grid(grid);
        tradetest::offerTradeReply(reply.text());
    }
    // A reply under key (the screen's own, unless another is named).
    void answer(const char* action, int error, const char* message, std::optional<std::int32_t> key = std::nullopt) {
        testserver::ReplyText reply;
        reply.field("Action", action).field("IphoneKey", std::to_string(key ? *key : screen->GetRequesterKey()));
        reply.field("ErrorNo", std::to_string(error)).field("ErrorMessage", testserver::account::gbk(message));
        tradetest::offerTradeReply(reply.text());
    }
    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    void touch(const platform::UIView* view) { tap(centreOf(view)); }
    void toolbar(int index) {
        ASSERT_TRUE(screen->m_pToolBar);
        touch(screen->m_pToolBar->items().at(static_cast<std::size_t>(index))->customView().get());
    }
    void typeAmount(const std::string& keys) {
        touch(screen->T_Volume.get());
        QLineEdit* editor = platform::lineEditOf(screen->T_Volume.get());
        while (!screen->T_Volume->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromStdString(keys));
    }
    void pickCurrency(int row) {
        touch(screen->B_KindOfMoneyType.get());
        VQUIDropPickerView* list = repayPicker(window.get());
        ASSERT_NE(list, nullptr);
        list->pickerView()->selectRow(row, 0, false);
        touch(list->toolBar()->buttonSelect());
        loop->advance(0.15);
    }
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> out = comm.alertMessages();
        comm.alerts.clear();
        return out;
    }
    std::string pending() const { return tradetest::requestText(screen->m_strSending); }
    // The confirmed repayment waiting for the connection.
    std::string waiting() const { return testsupport::waitingText(screen->Confirmed()); }
    // The margin header of the next request under key (the screen's own,
    // unless another is named).
    std::string marginHeader(std::optional<std::int32_t> key = std::nullopt) const {
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddRZRQHeader(key ? *key : screen->GetRequesterKey(), &header);
        return tradetest::requestText(header);
    }
    // The header of the repayment waiting in the screen's service, written
    // from the first request number on: under a key of its own, never the
    // screen's.
    std::string waitingHeader() const {
        QMBExchangeDealRequest::ResetWriterState(0);
        const std::string header = marginHeader(testsupport::waitingKey(screen->Confirmed(), screen->GetRequesterKey()));
        QMBExchangeDealRequest::ResetWriterState(0);
        return header;
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIStockRZRQFundReturnView> screen;
    std::vector<int> posted;
};

TEST_F(MarginRepayScreenTest, FundsThenCurrencyThenSummaryThenRepaymentThenFundsAgain) {
    QMBExchangeDealRequest::ResetWriterState(0);
    open();
    // No connection yet: the funds query waits for it instead of being lost.
    EXPECT_EQ(screen->m_cBeSending, 1);
    QMBExchangeDealRequest::ResetWriterState(0);
    EXPECT_EQ(pending(), "Action=406\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + marginHeader());

    answerFunds({{"F001", "人民币", "1200.00", "5000.00", "0"}, {"F002", "美元", "30.00", "800.00", "1"}});
    EXPECT_EQ(screen->pickerData, (std::vector<std::string>{"人民币", "美元"}));
    EXPECT_EQ(screen->T_KindOfMoneyType->text(), "人民币");
    EXPECT_EQ(screen->T_UseableMoney->text(), "5000.00");
    EXPECT_EQ(screen->T_NeedToPay->text(), "1200.00");

    pickCurrency(1);
    EXPECT_EQ(screen->T_KindOfMoneyType->text(), "美元");
    EXPECT_EQ(screen->T_UseableMoney->text(), "800.00");
    EXPECT_EQ(screen->T_NeedToPay->text(), "30.00");

    typeAmount("0020.50");
    toolbar(0);
    ASSERT_EQ(comm.alertMessages(), std::vector<std::string>{" 委托帐号:F002\r\n 币种类别:美元\r\n 可用金额:800.00\r\n 需还款额:30.00\r\n"
                                                     " 还款金额:20.5\r\n \r\n 确认还款?\r\n"});
    // What was confirmed goes out, in its plain form, under a key of its own.
    QMBExchangeDealRequest::ResetWriterState(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    comm.alerts.clear();
    EXPECT_EQ(waiting(), "Action=421\r\nAccount=F002\r\nVOLUME=20.5\r\nMoneyType=1\r\n" + waitingHeader());
    EXPECT_TRUE(screen->ConfirmedWaiting());
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "406") << "the funds query still goes, after it";

    // It goes; its answer, under its own key, is handed to the screen.
    const std::int32_t key = testsupport::waitingKey(screen->Confirmed(), screen->GetRequesterKey());
    mgrtest::connectionUp(*g_pExchangeComm);
    ASSERT_EQ(screen->Confirmed().AwaitingAnswers(), 1u);
    answer("421", 0, "还款成功", key);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"还款成功"});
    EXPECT_EQ(screen->Confirmed().AwaitingAnswers(), 0u);
    EXPECT_EQ(tradetest::requestField(pending(), "Action"), "406") << "the amounts follow the server";
    answerFunds({{"F001", "人民币", "1200.00", "5000.00", "0"}, {"F002", "美元", "9.50", "779.50", "1"}});
    EXPECT_EQ(screen->T_KindOfMoneyType->text(), "人民币") << "a new list starts at its first entry";
    EXPECT_TRUE(posted.empty());
}

TEST_F(MarginRepayScreenTest, ChecksStopBeforeTheSummary) {
    struct CheckRow {
        const char* name;
        RepayRows rows;
        const char* typed;
        std::vector<std::string> alerts;
    };
    const RepayRows money = {{"F001", "人民币", "1200.00", "5000.00", "0"}};
    const std::vector<std::string> none;
    const CheckRow rows[] = {
        {"no currency", {}, "100", {"请选择币种类别！"}},
        {"empty amount", money, "", {"请输入还款金额！"}},
        {"zero", money, "0", {QMBUIStockRZRQFundReturnView::kBadVolume}},
        {"zero with decimals", money, "000.00", {QMBUIStockRZRQFundReturnView::kBadVolume}},
        {"a point alone", money, ".", {QMBUIStockRZRQFundReturnView::kBadVolume}},
        {"a minus", money, "-5", {QMBUIStockRZRQFundReturnView::kBadVolume}},
        {"two points", money, "1.2.3", {QMBUIStockRZRQFundReturnView::kBadVolume}},
        // Cut at eight characters by the field: the summary shows what went in.
        {"too long", money, "1234567890",
         {" 委托帐号:F001\r\n 币种类别:人民币\r\n 可用金额:5000.00\r\n 需还款额:1200.00\r\n 还款金额:12345678\r\n \r\n"
          " 确认还款?\r\n"}},
    };
    for (const CheckRow& r : rows) {
        SCOPED_TRACE(r.name);
        open();
        answerFunds(r.rows);
        if (r.rows.empty()) {
            touch(screen->B_KindOfMoneyType.get());
            EXPECT_EQ(repayPicker(window.get()), nullptr) << "no currencies, no picker";
        }
        // The field takes digits, one point and a minus only: the rest is
        // set as a paste would.
        typeAmount(r.typed);
        if (std::string(r.typed).find_first_not_of("0123456789.-") == std::string::npos &&
            std::string(r.name) != "too long")
            screen->T_Volume->setText(r.typed);
        toolbar(0);
        EXPECT_EQ(takeAlerts(), r.alerts);
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
        EXPECT_NE(tradetest::requestField(pending(), "Action"), "421") << "nothing sent";
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(posted.empty());
}

// A chosen currency whose row cannot make the repayment says why instead of
// opening the summary, and nothing is sent.
TEST_F(MarginRepayScreenTest, ARowThatCannotMakeTheRepaymentIsSaidAndErrorsLogOutOfNothing) {
    using Columns = std::vector<std::pair<std::string, std::string>>;
    const Columns usual{{"ZJAccountIndex", "0"}, {"MoneyNameIndex", "1"}, {"FZJEIndex", "2"}, {"ZJKYIndex", "3"},
                        {"MoneyTypeIndex", "4"}};
    const std::string incomplete = QMBUIStockRZRQFundReturnView::kIncompleteRow;
    const std::string unsendable = QMBUIStockRZRQFundReturnView::kUnsendableRow;
    struct RowCase {
        const char* name;
        Columns columns;
        RepayRows rows;
        bool emptiedAfter;  // a later reply without rows leaves the currency shown
        std::string said;
    };
    const RowCase cases[] = {
        {"the account column past the row",
         {{"ZJAccountIndex", "7"}, {"MoneyNameIndex", "0"}, {"FZJEIndex", "1"}, {"ZJKYIndex", "2"},
          {"MoneyTypeIndex", "3"}},
         {{"RMB", "1.00", "2.00", "0"}}, false, incomplete},
        {"a currency code column of -1",
         {{"ZJAccountIndex", "0"}, {"MoneyNameIndex", "1"}, {"FZJEIndex", "2"}, {"ZJKYIndex", "3"},
          {"MoneyTypeIndex", "-1"}},
         {{"F001", "RMB", "1.00", "2.00", "0"}}, false, incomplete},
        {"an empty account cell", usual, {{"", "RMB", "1.00", "2.00", "0"}}, false, incomplete},
        {"the rows gone since", usual, {{"F001", "RMB", "1.00", "2.00", "0"}}, true, incomplete},
        {"an account that would break its line", usual, {{"F0\n01", "RMB", "1.00", "2.00", "0"}}, false, unsendable},
        {"a currency code that would break its line", usual, {{"F001", "RMB", "1.00", "2.00", "0\n1"}}, false,
         unsendable},
        {"an account longer than its line holds", usual, {{std::string(126, '7'), "RMB", "1.00", "2.00", "0"}}, false,
         unsendable},
    };
    const auto offerFunds = [this](const Columns& columns, const RepayRows& rows) {
        testserver::ReplyText reply;
        reply.field("Action", "406").field("IphoneKey", std::to_string(screen->GetRequesterKey())).field("ErrorNo", "0");
        for (const auto& [key, value] : columns) reply.field(key, value);
        RepayRows grid{{"a", "b", "c", "d", "e"}};
        grid.insert(grid.end(), rows.begin(), rows.end());
        reply.grid(grid);
        tradetest::offerTradeReply(reply.text());
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        offerFunds(c.columns, c.rows);
        if (c.emptiedAfter) offerFunds(c.columns, {});
        EXPECT_EQ(screen->T_KindOfMoneyType->text(), "RMB");
        typeAmount("10");
        screen->m_strSending.Empty();
        takeAlerts();
        toolbar(0);
        ASSERT_EQ(comm.alerts.alerts().size(), 1u) << testing::PrintToString(comm.alertMessages());
        EXPECT_EQ(comm.alerts.alerts().front().content.message, c.said);
        EXPECT_EQ(comm.alerts.alerts().front().content.buttons.size(), 1u) << "a plain message, no summary";
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        takeAlerts();
        EXPECT_EQ(pending(), "");
        EXPECT_EQ(screen->m_pTimerView, nullptr);
        screen->removeFromSuperview();
    }

    // Every error, an ended session too, only shows its text.
    for (int error : {-1, -207001, -204009, -204007}) {
        SCOPED_TRACE(error);
        answer("421", error, "会话已结束");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"会话已结束"});
    }
    EXPECT_TRUE(posted.empty()) << "no logout here";
    // Another view's reply is not taken.
    testserver::ReplyText other;
    other.field("Action", "421").field("IphoneKey", std::to_string(screen->GetRequesterKey() + 100));
    other.field("ErrorNo", "0").field("ErrorMessage", "x");
    tradetest::offerTradeReply(other.text());
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(MarginRepayScreenTest, ACurrencyNameWithABadByteShowsTheRestAndTheRowStillRepays) {
    open();
    testserver::ReplyText reply;
    reply.field("Action", "406").field("IphoneKey", std::to_string(screen->GetRequesterKey())).field("ErrorNo", "0");
    reply.field("ZJAccountIndex", "0").field("MoneyNameIndex", "1").field("FZJEIndex", "2");
    reply.field("ZJKYIndex", "3").field("MoneyTypeIndex", "4");
    reply.grid({{"A", "N", "D", "K", "T"},
                {"F001", testserver::account::gbk("人民") + "\x80" + testserver::account::gbk("币"), "1200.00", "5000.00",
                 "0"}});
    tradetest::offerTradeReply(reply.text());
    EXPECT_EQ(screen->pickerData, std::vector<std::string>{"人民\uFFFD币"});
    EXPECT_EQ(screen->T_KindOfMoneyType->text(), "人民\uFFFD币");
    typeAmount("7");
    toolbar(0);
    ASSERT_EQ(comm.alertMessages(), std::vector<std::string>{" 委托帐号:F001\r\n 币种类别:人民\uFFFD币\r\n 可用金额:5000.00\r\n"
                                                     " 需还款额:1200.00\r\n 还款金额:7\r\n \r\n 确认还款?\r\n"});
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(tradetest::requestField(waiting(), "Account"), "F001");
    EXPECT_EQ(tradetest::requestField(waiting(), "MoneyType"), "0");
}

TEST_F(MarginRepayScreenTest, ARowWithoutTheCurrencyDoesNotShiftTheEntriesAfterIt) {
    open();
    answerFunds({{"F001", "人民币", "1200.00", "5000.00", "0"}, {"X"}, {"F003", "港币", "7.00", "60.00", "2"}});
    EXPECT_EQ(screen->m_ayGridData.size(), 3u);
    EXPECT_EQ(screen->pickerData, (std::vector<std::string>{"人民币", "港币"}));
    pickCurrency(1);
    EXPECT_EQ(screen->T_KindOfMoneyType->text(), "港币");
    EXPECT_EQ(screen->T_UseableMoney->text(), "60.00");
    EXPECT_EQ(screen->T_NeedToPay->text(), "7.00");
    typeAmount("7");
    toolbar(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(tradetest::requestField(waiting(), "Account"), "F003");
    EXPECT_EQ(tradetest::requestField(waiting(), "MoneyType"), "2");
}

// The summary holds what it names: a funds reply that lands while it is open
// starts the list at its first entry again, and "确定" still repays the
// confirmed currency from its own account; "取消" repays nothing.
TEST_F(MarginRepayScreenTest, AReplyWhileTheSummaryIsOpenChangesNothingOfIt) {
    const RepayRows rows = {{"F001", "人民币", "1200.00", "5000.00", "0"}, {"F002", "美元", "30.00", "800.00", "1"}};
    struct LandingCase {
        const char* name;
        RepayRows landed;  // the 406 reply that lands while the summary is open
        bool otherColumns; // its columns: currency, account, code, due, available
        int button;
        const char* sent;  // the repayment's own lines, none: nothing goes
    };
    const LandingCase cases[] = {
        {"the same list", rows, false, 0, "Action=421\r\nAccount=F002\r\nVOLUME=20.5\r\nMoneyType=1\r\n"},
        {"the list without the chosen currency", {rows.front()}, false, 0,
         "Action=421\r\nAccount=F002\r\nVOLUME=20.5\r\nMoneyType=1\r\n"},
        {"a list with other columns",
         {{"人民币", "F001", "0", "1200.00", "5000.00"}, {"美元", "F002", "1", "30.00", "800.00"}}, true, 0,
         "Action=421\r\nAccount=F002\r\nVOLUME=20.5\r\nMoneyType=1\r\n"},
        {"取消", rows, false, 1, nullptr},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // The screen of the case before went with its repayment waiting, and said so.
        takeAlerts();
        answerFunds(rows);
        pickCurrency(1);
        typeAmount("20.50");
        toolbar(0);
        ASSERT_EQ(comm.alertMessages().size(), 1u) << "the summary";
        if (c.otherColumns) {
            testserver::ReplyText reply;
            reply.field("Action", "406").field("IphoneKey", std::to_string(screen->GetRequesterKey()));
            reply.field("ErrorNo", "0").field("ZJAccountIndex", "1").field("MoneyNameIndex", "0");
            reply.field("FZJEIndex", "3").field("ZJKYIndex", "4").field("MoneyTypeIndex", "2");
            RepayRows grid = {{"币种", "帐号", "代码", "负债", "可用"}};
            grid.insert(grid.end(), c.landed.begin(), c.landed.end());
            for (auto& row : grid)
                for (auto& cell : row) cell = testserver::account::gbk(cell.c_str());
            reply.grid(grid);
            tradetest::offerTradeReply(reply.text());
        } else {
            answerFunds(c.landed);
        }
        EXPECT_EQ(screen->T_KindOfMoneyType->text(), "人民币") << "the list starts again at its first entry";
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        takeAlerts();
        EXPECT_EQ(waiting(), c.sent ? c.sent + waitingHeader() : std::string());
        screen->removeFromSuperview();
    }
}

// Between "确定" and the connection nothing ends without a word: a summary
// answered after the page was emptied (the workspace empties it for
// another login) sends nothing and says so; a session whose header can no
// longer be written says so; a repayment waiting on a connect that hangs is
// said not to have gone when the connect is given up, before the overlay's
// own end.
TEST_F(MarginRepayScreenTest, AfterTheSummaryNothingEndsSilently) {
    const RepayRows rows = {{"F001", "人民币", "1200.00", "5000.00", "0"}};
    struct AfterCase {
        const char* name;
        std::function<void()> meanwhile;  // while the summary is open
        double waited;                     // after "确定", on the virtual clock
        const char* said;                  // after the summary; none: nothing
        bool waits;                        // the repayment waits for the connection
    };
    const AfterCase cases[] = {
        {"the page emptied", [this] { screen->EmptyInterface(); }, 0, QMBUIStockRZRQFundReturnView::kStale, false},
        // No writer puts such a token there; the header refuses it all the same.
        {"a header that cannot be written", [] { std::strcpy(g_pJYLoginData->m_xyToken, "M1\nAction=1"); }, 0,
         QMBUIStockRZRQFundReturnView::kNotWritten, false},
        {"a connect that hangs", [] {}, QMBCSession::kConnectLimitSeconds, QMBUIStockRZRQFundReturnView::kNotConnected,
         false},
    };
    for (const AfterCase& c : cases) {
        SCOPED_TRACE(c.name);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "MARGINTOKEN");
        open();
        answerFunds(rows);
        typeAmount("20");
        takeAlerts();
        toolbar(0);
        ASSERT_EQ(comm.alerts.openAlerts().size(), 1u) << "the summary";
        c.meanwhile();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(c.waited);
        std::vector<std::string> said = takeAlerts();
        ASSERT_FALSE(said.empty());
        said.erase(said.begin());  // the summary
        EXPECT_EQ(said, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        EXPECT_EQ(tradetest::requestField(waiting(), "Action") == "421", c.waits);
        EXPECT_NE(tradetest::requestField(pending(), "Action"), "421") << "never a plain text";
        EXPECT_EQ(screen->ConfirmedWaiting(), c.waits);
        EXPECT_EQ(screen->m_pTimerView, nullptr);
        screen->removeFromSuperview();
    }
}

// A confirmed repayment waiting for the connection is never written over:
// "确定" says that it has not gone yet instead of opening a summary, a funds
// reply landing leaves it, and "刷新" writes the funds query behind it (it
// goes after it at the connected report), asking for the connection again.
TEST_F(MarginRepayScreenTest, AWaitingRepaymentIsNeverWrittenOver) {
    open();
    answerFunds({{"F001", "人民币", "1200.00", "5000.00", "0"}});
    typeAmount("20");
    toolbar(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    const std::string repayment = waiting();
    ASSERT_EQ(tradetest::requestField(repayment, "Action"), "421");
    ASSERT_TRUE(screen->ConfirmedWaiting());
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> said;
        bool query;  // the funds query written behind it
    };
    const Case cases[] = {
        {"确定 again", [this] { toolbar(0); }, {QMBUIStockRZRQFundReturnView::kWaiting}, false},
        {"a funds reply", [this] { answerFunds({{"F001", "人民币", "1100.00", "4900.00", "0"}}); }, {}, false},
        {"刷新", [this] { toolbar(1); }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (screen->m_pTimerView) {
            ASSERT_NO_FATAL_FAILURE(tradetest::cancelOverlay(*window, *screen));
        }
        ASSERT_EQ(screen->m_pTimerView, nullptr);
        screen->m_strSending.Empty();
        screen->m_cBeSending = 0;
        takeAlerts();
        c.act();
        EXPECT_EQ(takeAlerts(), c.said);
        EXPECT_TRUE(comm.alerts.openAlerts().empty()) << "no summary";
        EXPECT_EQ(waiting(), repayment);
        EXPECT_TRUE(screen->ConfirmedWaiting());
        EXPECT_EQ(tradetest::requestField(pending(), "Action"),
                  c.query ? std::optional<std::string>("406") : std::nullopt);
        if (c.query) {
            EXPECT_EQ(screen->m_cBeSending, 1) << "pending for the connected report";
            EXPECT_NE(screen->m_pTimerView, nullptr) << "the connection asked for again";
        }
    }
}

// A waiting repayment belongs to its login and its page: the margin login
// ending or made anew, the page emptied or left drops it with a word and
// ends the overlay; the next "确定" opens a summary again. A stock login
// changing leaves it.
TEST_F(MarginRepayScreenTest, AWaitingRepaymentIsDroppedWithAWord) {
    struct DropCase {
        const char* name;
        std::function<void()> drop;
        const char* said;  // none: it still waits
    };
    const DropCase cases[] = {
        {"the margin login ends", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN); },
         QMBConfirmedRequests::kLoginChanged},
        {"the margin login made anew", [] { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN); },
         QMBConfirmedRequests::kLoginChanged},
        {"the page emptied", [this] { screen->EmptyInterface(); }, QMBUIStockRZRQFundReturnView::kStale},
        {"the page left", [this] { screen->viewDidDisappear(true); }, QMBUIStockRZRQFundReturnView::kStale},
        {"the stock login made", [] { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK); }, nullptr},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        open();
        answerFunds({{"F001", "人民币", "1200.00", "5000.00", "0"}});
        typeAmount("20");
        toolbar(0);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        ASSERT_TRUE(screen->ConfirmedWaiting());
        ASSERT_NE(screen->m_pTimerView, nullptr);
        takeAlerts();
        c.drop();
        EXPECT_EQ(takeAlerts(), c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        EXPECT_EQ(screen->ConfirmedWaiting(), !c.said);
        EXPECT_EQ(tradetest::requestField(waiting(), "Action") == "421", !c.said);
        if (c.said) {
            EXPECT_EQ(screen->m_pTimerView, nullptr) << "nothing waits any more";
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
            screen->viewDidAppear(true);
            toolbar(0);
            EXPECT_EQ(comm.alerts.openAlerts().size(), 1u) << "the summary again";
        }
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
        takeAlerts();
        screen->removeFromSuperview();
    }
}

TEST_F(MarginRepayScreenTest, RefreshAsksAgainAndReplacesTheList) {
    open();
    const RepayRows rows = {{"F001", "人民币", "1200.00", "5000.00", "0"}, {"F002", "美元", "30.00", "800.00", "1"}};
    answerFunds(rows);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        screen->m_strSending.Empty();
        toolbar(1);
        EXPECT_EQ(tradetest::requestField(pending(), "Action"), "406");
        answerFunds(rows);
        EXPECT_EQ(screen->pickerData, (std::vector<std::string>{"人民币", "美元"})) << "not doubled";
        EXPECT_EQ(screen->m_ayGridData.size(), 2u);
    }
}

TEST_F(MarginRepayScreenTest, PlainAmounts) {
    struct AmountRow {
        const char* typed;
        std::optional<std::string> plain;
    };
    const AmountRow rows[] = {{"100", "100"},       {"0100.50", "100.5"}, {".5", "0.5"},   {"5.", "5"},
                              {"0.01", "0.01"},     {"0", std::nullopt},  {"0.0", std::nullopt},
                              {"", std::nullopt},   {".", std::nullopt},  {"-1", std::nullopt},
                              {"1e3", std::nullopt}, {"1.2.3", std::nullopt}, {" 1", std::nullopt}};
    for (const AmountRow& r : rows)
        EXPECT_EQ(QMBUIStockRZRQFundReturnView::NormalAmount(r.typed), r.plain) << r.typed;
}

}  // namespace
