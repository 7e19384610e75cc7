// The form that moves money between fund accounts: the 194 list of 100
// rows on appearing, the account pickers, the checks and the 196 texts
// (the amount as typed, once read as an exact decimal) waiting in the
// view's own slot, the replies.
#include "support/ConfirmedProbe.h"
#include "trade/TradeTestSupport.h"
#include "trade/SearchScreenTestSupport.h"

#include "shell/CMyTimerView.h"
#include "shell/VQUIDropPickerView.h"
#include "transfer/QMBUIFundTransform.h"

#include <QLineEdit>

#include <functional>
#include <optional>

using searchtest::ScreenRows;
using searchtest::SearchViewTest;

namespace {

const ScreenRows kFundAccounts{{"资金帐号", "帐户类型", "币种", "可用资金"},
                               {"10880001", "主", "0", "50000.00"},
                               {"10880002", "辅", "0", "1200.50"},
                               {"10880003", "辅", "1", "300.00"},
                               {"10880009", "辅"}};

class FundTransformExchangeTest : public SearchViewTest {
protected:
    void TearDown() override {
        if (form) form->removeFromSuperview();
        form.reset();
        SearchViewTest::TearDown();
    }
    static std::string headerOf(std::int32_t key) {
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddHeader(key, &header);
        QMBExchangeDealRequest::ResetWriterState(0);
        return std::string(header.data(), static_cast<std::size_t>(header.GetLength()));
    }
    // The workspace's form, in the window.
    std::shared_ptr<QMBUIFundTransformExchange> exchangeForm() {
        RegisterFundTransformScreens();
        auto screen = std::dynamic_pointer_cast<QMBUIFundTransformExchange>(
            QMBUIBaseJYClientList::GetBaseSearchView(kFundExchangePage, CGRectMake(0, 0, 320, 335)));
        EXPECT_NE(screen, nullptr);
        if (screen) window->addSubview(screen);
        return screen;
    }
    // The form shown, with the accounts of the 194 reply.
    void showForm(const ScreenRows& accounts = kFundAccounts) {
        if (form) form->removeFromSuperview();
        form = exchangeForm();
        form->viewDidAppear(true);
        offerToForm("194", "0", nullptr, accounts);
    }
    void offerToForm(const char* action, const char* errorNo, const char* message, const ScreenRows& grid = {}) {
        testserver::ReplyText reply;
        reply.field("Action", action).field("IphoneKey", std::to_string(form->GetRequesterKey())).field("ErrorNo", errorNo);
        if (message) reply.field("ErrorMessage", testserver::account::gbk(message));
        if (!grid.empty()) {
            ScreenRows gbkRows;
            for (const auto& row : grid) {
                std::vector<std::string> cells;
                for (const auto& cell : row) cells.push_back(testserver::account::gbk(cell.c_str()));
                gbkRows.push_back(cells);
            }
            reply.grid(gbkRows);
        }
        tradetest::offerTradeReply(reply.text());
    }
    // A finger on the picker button, the row on the wheel, and OK.
    void pick(platform::UIButton* button, int row, const std::string& title) {
        tap(centreOf(button));
        VQUIDropPickerView* list = tradetest::openDropPicker(window.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->titleView()->getText(), title);
        EXPECT_EQ(list->pickerData(), form->m_ayAccount);
        list->pickerView()->selectRow(row, 0, false);
        tap(centreOf(list->toolBar()->buttonSelect()));
        loop->advance(0.15);
    }
    void typeAmount(const std::string& keys) {
        tap(centreOf(form->ntfExchange.get()));
        QLineEdit* editor = platform::lineEditOf(form->ntfExchange.get());
        while (!form->ntfExchange->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        if (!keys.empty()) QTest::keyClicks(editor, QString::fromStdString(keys));
    }
    void pressOk() {
        ASSERT_NE(form->m_pToolBar, nullptr);
        ASSERT_EQ(form->m_pToolBar->items().size(), 1u);
        EXPECT_EQ(form->m_pToolBar->items().front()->customView()->tag(), QMBUIFundTransformExchange::kOkTag);
        tap(centreOf(form->m_pToolBar->items().front()->customView().get()));
    }

    std::shared_ptr<QMBUIFundTransformExchange> form;
};

// Each appearance asks all fund accounts in one page of 100; the rows from
// the second on with more than two cells become the accounts and their
// currencies; the pickers offer them.
TEST_F(FundTransformExchangeTest, AppearingListsTheFundAccounts) {
    logIn();
    form = exchangeForm();
    const std::string header = headerOf(form->GetRequesterKey());
    form->viewDidAppear(true);
    EXPECT_EQ(tradetest::requestText(form->m_strSending),
              "Action=194\r\nStartPos=0\r\nMaxCount=100\r\nVolume=100\r\n" + header);
    offerToForm("194", "0", nullptr, kFundAccounts);
    EXPECT_EQ(form->m_ayAccount, (std::vector<std::string>{"10880001", "10880002", "10880003"}));
    EXPECT_EQ(form->m_ayMoney, (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(form->tfOutAccount->m_lblPlaceHolder->text(), "请选择转出帐户");
    EXPECT_EQ(form->tfInAccount->m_lblPlaceHolder->text(), "请选择转入帐户");
    EXPECT_EQ(form->ntfExchange->m_lblPlaceHolder->text(), "转帐金额");
    EXPECT_FALSE(form->tfOutAccount->isEnabled()) << "only the picker changes the account";

    pick(form->btnOutAccount.get(), 1, "选择转出帐户");
    EXPECT_EQ(form->tfOutAccount->text(), "10880002");
    EXPECT_EQ(form->m_nSelect, -1) << "the paying account is no receiving row";
    pick(form->btnInAccount.get(), 2, "选择转入帐户");
    EXPECT_EQ(form->tfInAccount->text(), "10880003");
    EXPECT_EQ(form->m_nSelect, 2);

    // A later list replaces the accounts; an empty one opens no picker.
    offerToForm("InquireAllFundEx", "0", nullptr, {kFundAccounts.front()});
    EXPECT_TRUE(form->m_ayAccount.empty());
    tap(centreOf(form->btnOutAccount.get()));
    EXPECT_EQ(tradetest::openDropPicker(window.get()), nullptr);

    form->ClearInterface();
    EXPECT_EQ(form->tfOutAccount->text(), "");
    EXPECT_EQ(form->tfInAccount->text(), "");
    EXPECT_EQ(form->m_nSelect, -1);
}

// "确定" by real taps: the checks in their order, and the 196 text with the
// amount as typed.
TEST_F(FundTransformExchangeTest, TheTransferTexts) {
    struct ExchangeCase {
        const char* name;
        int out;  // picked row, -1 none
        int in;
        const char* typed;
        const char* alert;   // instead of a request
        const char* volume;  // "BANKVOLUME=", none: nothing sent
        const char* money;
    };
    const ExchangeCase cases[] = {
        {"0.01", 0, 1, "0.01", nullptr, "0.01", "0"},
        {"123456.78", 0, 1, "123456.78", nullptr, "123456.78", "0"},
        {"16777217 is sent as typed", 1, 0, "16777217", nullptr, "16777217", "0"},
        {"12.5 stays 12.5", 0, 2, "12.5", nullptr, "12.5", "1"},
        {"the currency of the receiving account", 2, 0, "300", nullptr, "300", "0"},
        {"no amount", 0, 1, "", QMBUIFundTransformExchange::kBadAmount, nullptr, nullptr},
        {"0", 0, 1, "0", QMBUIFundTransformExchange::kBadAmount, nullptr, nullptr},
        {"0.0000", 0, 1, "0.0000", QMBUIFundTransformExchange::kBadAmount, nullptr, nullptr},
        {"letters do not go in", 0, 1, "abc", QMBUIFundTransformExchange::kBadAmount, nullptr, nullptr},
        {"a point alone", 0, 1, ".", QMBUIFundTransformExchange::kBadAmount, nullptr, nullptr},
        {"the same account twice", 1, 1, "10", QMBUIFundTransformExchange::kSameAccount, nullptr, nullptr},
        {"no paying account", -1, 1, "10", QMBUIFundTransformExchange::kNoAccount, nullptr, nullptr},
        {"no receiving account", 0, -1, "10", QMBUIFundTransformExchange::kNoAccount, nullptr, nullptr},
    };
    const std::vector<std::string> accounts{"10880001", "10880002", "10880003"};
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        showForm();
        if (c.out >= 0) pick(form->btnOutAccount.get(), c.out, "选择转出帐户");
        if (c.in >= 0) pick(form->btnInAccount.get(), c.in, "选择转入帐户");
        typeAmount(c.typed);
        takeAlerts();
        form->m_strSending.Empty();
        // Written from the first request number on, as headerOf's header.
        QMBExchangeDealRequest::ResetWriterState(0);
        pressOk();
        EXPECT_EQ(tradetest::requestText(form->m_strSending), "") << "nothing goes as a plain text";
        if (!c.volume) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.alert});
            EXPECT_EQ(testsupport::waitingText(form->Confirmed()), "");
            EXPECT_FALSE(form->ConfirmedWaiting());
            continue;
        }
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
        const std::string header = headerOf(testsupport::waitingKey(form->Confirmed(), form->GetRequesterKey()));
        EXPECT_EQ(testsupport::waitingText(form->Confirmed()),
                  "Action=196\r\nOUTFUNDACCOUNT=" + accounts[static_cast<std::size_t>(c.out)] +
                      "\r\nINFUNDACCOUNT=" + accounts[static_cast<std::size_t>(c.in)] + "\r\nBANKVOLUME=" + c.volume +
                      "\r\nMONEYTYPE=" + c.money + "\r\nCASHCHECK=0\r\n" + header);
        EXPECT_TRUE(form->ConfirmedWaiting()) << "waiting until the connection is up";
        EXPECT_NE(form->m_pTimerView, nullptr) << "the overlay while it waits";
    }
}

// An account with bytes that do not decode shows the rest with U+FFFD in
// their place on the picker and in its field; it has no value, so a
// transfer naming it is not written. The others go as the server sent them.
TEST_F(FundTransformExchangeTest, UndecodableAccountsAreShownButNotSent) {
    using testserver::account::gbk;
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string broken = "1088" + fffd + "0002";
    struct UndecodedAccountCase {
        const char* name;
        int out;
        int in;
        std::string shownOut;
        std::string shownIn;
        const char* alert;  // none: the transfer waits
    };
    const UndecodedAccountCase cases[] = {
        {"readable accounts go", 0, 2, "10880001", "10880003", nullptr},
        {"an unreadable paying account", 1, 2, broken, "10880003", QMBUIFundTransformExchange::kNoAccount},
        {"an unreadable receiving account", 0, 1, "10880001", broken, QMBUIFundTransformExchange::kNoAccount},
    };
    for (const UndecodedAccountCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        if (form) form->removeFromSuperview();
        form = exchangeForm();
        form->viewDidAppear(true);
        testserver::ReplyText list;
        list.field("Action", "194").field("IphoneKey", std::to_string(form->GetRequesterKey())).field("ErrorNo", "0");
        list.grid({{gbk("资金帐号"), gbk("帐户类型"), gbk("币种")},
                   {"10880001", gbk("主"), "0"},
                   {"1088\xFF" "0002", gbk("辅"), "0"},
                   {"10880003", gbk("辅"), "1"}});
        tradetest::offerTradeReply(list.text());
        EXPECT_EQ(form->m_ayAccount, (std::vector<std::string>{"10880001", broken, "10880003"}));
        pick(form->btnOutAccount.get(), c.out, "选择转出帐户");
        pick(form->btnInAccount.get(), c.in, "选择转入帐户");
        EXPECT_EQ(form->tfOutAccount->text(), c.shownOut);
        EXPECT_EQ(form->tfInAccount->text(), c.shownIn);
        typeAmount("10");
        takeAlerts();
        QMBExchangeDealRequest::ResetWriterState(0);
        pressOk();
        if (c.alert) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.alert});
            EXPECT_FALSE(form->ConfirmedWaiting());
            continue;
        }
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
        const std::string header = headerOf(testsupport::waitingKey(form->Confirmed(), form->GetRequesterKey()));
        EXPECT_EQ(testsupport::waitingText(form->Confirmed()),
                  "Action=196\r\nOUTFUNDACCOUNT=10880001\r\nINFUNDACCOUNT=10880003\r\nBANKVOLUME=10\r\n"
                  "MONEYTYPE=1\r\nCASHCHECK=0\r\n" + header);
        form->EmptyInterface();
        takeAlerts();
    }
}

// A transfer that waits for the connection is never written over: the
// accounts query of a new appearance is written behind it, and another
// "确定" says that it has not gone yet. It belongs to its login and its
// page: the stock login ending or the form left drops it with a word.
TEST_F(FundTransformExchangeTest, AWaitingTransferIsKeptUntilItGoesOrIsDropped) {
    struct WaitCase {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> said;
        bool waits;             // the transfer still waits after it
        const char* written;    // the action of the plain text after it; none: no text
    };
    const WaitCase cases[] = {
        {"the form appears again", [this] { form->viewDidAppear(true); }, {}, true, "194"},
        {"确定 again", [this] { pressOk(); }, {QMBUIFundTransformExchange::kWaiting}, true, nullptr},
        {"the accounts landing", [this] { offerToForm("194", "0", nullptr, kFundAccounts); }, {}, true, nullptr},
        {"the stock login ends", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); },
         {QMBConfirmedRequests::kLoginChanged}, false, nullptr},
        {"the form left", [this] { form->viewDidDisappear(true); }, {QMBUIFundTransformExchange::kStale}, false,
         nullptr},
        {"the page emptied", [this] { form->EmptyInterface(); }, {QMBUIFundTransformExchange::kStale}, false,
         nullptr},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        showForm();
        pick(form->btnOutAccount.get(), 0, "选择转出帐户");
        pick(form->btnInAccount.get(), 1, "选择转入帐户");
        typeAmount("10");
        pressOk();
        const std::string transfer = testsupport::waitingText(form->Confirmed());
        ASSERT_EQ(tradetest::requestField(transfer, "Action"), "196");
        // The overlay of the waiting transfer given up by its "取消"; the form is in reach again.
        ASSERT_NO_FATAL_FAILURE(tradetest::cancelOverlay(*window, *form));
        ASSERT_EQ(form->m_pTimerView, nullptr);
        form->m_strSending.Empty();
        takeAlerts();
        c.act();
        EXPECT_EQ(takeAlerts(), c.said);
        EXPECT_EQ(form->ConfirmedWaiting(), c.waits);
        EXPECT_EQ(testsupport::waitingText(form->Confirmed()), c.waits ? transfer : std::string());
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(form->m_strSending), "Action"),
                  c.written ? std::optional<std::string>(c.written) : std::nullopt);
        if (!c.waits) {
            EXPECT_EQ(form->m_pTimerView, nullptr) << "nothing waits any more";
        }
    }
}

// The amount as the form reads it: exact to the millionth, nothing but
// digits and one point, at least 0.0001.
TEST_F(FundTransformExchangeTest, AmountsAreReadExactly) {
    struct AmountCase {
        const char* text;
        std::optional<std::int64_t> millionths;
    };
    const AmountCase cases[] = {
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0.01", 10000},
        {"123456.78", 123456780000},
        {"16777217", 16777217000000},
        {"abc", std::nullopt},
        {"12.5", 12500000},
        {"0.0001", 100},
        {"0.00009", std::nullopt},
        {"1.1234567", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1e3", std::nullopt},
        {" 12", std::nullopt},
        {"12.", 12000000},
        {".5", 500000},
        {"1.2.3", std::nullopt},
        {"000000000000000012", 12000000},
        {"1234567890123", std::nullopt},
        {"999999999999.999999", 999999999999999999},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QMBUIFundTransformExchange::ReadAmount(c.text), c.millionths);
    }
}

// The replies: the transfer's result text, a refusal's reason, the session
// ending, and replies to another key or without a text.
TEST_F(FundTransformExchangeTest, TheReplies) {
    struct ReplyCase {
        const char* name;
        const char* action;
        const char* errorNo;
        const char* message;
        std::vector<std::string> alerts;
        std::vector<int> posted;
    };
    const ReplyCase cases[] = {
        {"accepted", "196", "0", "转帐成功", {"转帐成功"}, {}},
        {"accepted under its name", "FUNDEXCHANGE", "0", "转帐成功", {"转帐成功"}, {}},
        {"no text, no alert", "196", "0", nullptr, {}, {}},
        {"refused", "196", "-1", "可用资金不足", {"可用资金不足"}, {}},
        {"the session ended", "196", "-207001", "会话已过期", {"会话已过期"}, {3802, 3801}},
        {"another action shows nothing", "195", "0", "别的", {}, {}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        showForm();
        takeAlerts();
        posted.clear();
        offerToForm(c.action, c.errorNo, c.message);
        EXPECT_EQ(takeAlerts(), c.alerts);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(form->m_ayAccount.size(), 3u) << "the accounts stay";
    }
    // A reply to another key is not the form's.
    testserver::ReplyText other;
    other.field("Action", "196").field("IphoneKey", std::to_string(form->GetRequesterKey() + 1000)).field("ErrorNo", "0");
    other.field("ErrorMessage", testserver::account::gbk("转帐成功"));
    tradetest::offerTradeReply(other.text());
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
}

// Without the stock login "确定" opens the login and writes nothing.
TEST_F(FundTransformExchangeTest, TheLoginGate) {
    logIn();
    showForm();
    pick(form->btnOutAccount.get(), 0, "选择转出帐户");
    pick(form->btnInAccount.get(), 1, "选择转入帐户");
    typeAmount("10");
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    form->m_strSending.Empty();
    posted.clear();
    takeAlerts();
    pressOk();
    EXPECT_EQ(posted, std::vector<int>{3801});
    EXPECT_EQ(tradetest::requestText(form->m_strSending), "");
}

}  // namespace
