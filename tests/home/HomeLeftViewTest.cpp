// The home left panel's replies: the rights reply (Action 25000) feeding the
// rights map and leading to the held-stock query or straight to the
// controller, the held-stock reply (Action 117) filling heldStocks, the
// retry control, and the login record it hands out.
#include "HomeTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBServerListDeal.h"
#include "chat/QMBIMLoginAndUserInfoData.h"
#include "home/CustomerInfoWords.h"
#include "home/QMBUIHomePageLeftView.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/Paths.h"
#include "support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using hometest::offerReply;
using hometest::replyText;
namespace account = testserver::account;

namespace {

// The map every case starts from: "81" readable, "80" not there.
constexpr const char* kLeftEarlierRights = "81&收盘综述&1006&2";

class HomeLeftViewTest : public shelltest::LaunchTest {
protected:
    // The communication objects come before the panel, because freshView registers the panel with
    // the information dispatcher.
    void SetUp() override {
        LaunchTest::SetUp();
        QMBCCommDataManager::InitAllComm();
        freshView();
    }
    // The panel is released while the base fixture's objects still exist.
    void TearDown() override {
        view.reset();
        LaunchTest::TearDown();
    }

    // A new panel listening on the information dispatcher, the map as it
    // was before, no trade login.
    void freshView() {
        // The dispatcher is given a plain pointer, so the old panel has to be taken off its list
        // before the next line releases it. On the first call there is no panel yet.
        if (view) g_pExchangeCommZX->Remove(view.get());
        view = platform::New<QMBUIHomePageLeftView>(CGRectMake(0, 100, 199, 655));
        view->delegate = &controller;
        controller.told = 0;
        g_pExchangeCommZX->Add(view.get());
        ResetZXMapGlobals();
        // Puts back a map where only "81" is present, at level 2, so a row of a table-driven test
        // cannot see the rights an earlier row loaded.
        ASSERT_TRUE(QMBJumpToZXZhongXin::ResetZXMap(kLeftEarlierRights));
        // Clears the trade logins, which a previous row may have set; the panel chooses its next
        // step by them.
        QMBServerListDeal::InitAllState(0);
        g_bIsLoginNotTrade = false;
        alerts.clear();
    }
    // Header lines of a reply. A key of 0 stands for the panel's own key, so the panel takes the
    // reply as its own. Only a negative errorNo adds the GBK ErrorMessage line, and it comes last:
    // head("25000", -9) ends with "ErrorNo=-9" and then the message.
    std::string head(const char* action, int errorNo = 0, std::int32_t key = 0) const {
        return std::string("Action=") + action + "\r\nIphoneKey=" +
               std::to_string(key ? key : view->GetRequesterKey()) + "\r\nErrorNo=" + std::to_string(errorNo) +
               "\r\n" + (errorNo < 0 ? "ErrorMessage=" + account::gbk("系统繁忙") + "\r\n" : std::string());
    }
    // The request text waiting to be sent, or empty when the sending flag is off, whatever the
    // buffer still holds.
    std::string pending() const { return view->m_cBeSending ? hometest::bufferText(view->m_strSending) : std::string(); }

    hometest::CountingHomeDelegate controller;
    std::shared_ptr<QMBUIHomePageLeftView> view;
};

// One data row of a rights reply. Cell 8 carries the rights text, cell 10 the horizon and cell 11
// the risk level; the others fill labels or are padding. A smaller cell count cuts the row from
// the end, so 12 drops only the last cell, the service text.
std::vector<std::string> leftRightsRow(const std::string& fund, const std::string& acct, const std::string& rights,
                                       std::size_t cells = 13) {
    std::vector<std::string> row = {fund, acct, "vq1", account::gbk("金卡客户"), "1280", "", "", account::gbk("李华"),
                                    account::gbk(rights.c_str()), "021-6", "1", "2/x", account::gbk("服务")};
    row.resize(cells);
    return row;
}

// Stands for the title row that opens a reply's grid. The panel takes its data from the row after
// it, so the texts do not matter.
const std::vector<std::string> kLeftTitles(13, "t");

}  // namespace

// Each row sends one rights reply to a fresh panel and checks three results: which map is in
// force, whether the controller was told, and which request waits next.
TEST_F(HomeLeftViewTest, RightsRepliesFeedTheMapAndLeadToHeldStocksOrToTheController) {
    struct Row {
        const char* name;
        bool stockLogin;
        bool servicesOnly;
        int errorNo;
        // False addresses the reply to a different requester key, and the panel must then ignore
        // it.
        bool ownKey;
        std::vector<std::vector<std::string>> grid;
        bool rebuilt;           // "80" readable and "81" gone, else the earlier map
        int told;
        const char* pendingAction;  // the request waiting to go, "" for none
    };
    // The reverse of the starting map: "80" at level 2 is readable and "81" at level 3 is not. The
    // two checks below therefore tell the new map from the earlier one.
    const std::string rights = "80&投资晨报&1005&2/81&收盘综述&1006&3";
    // The map is rebuilt only from a full 13-cell row with an account and a rights text. A reply
    // that fails this still moves the flow on as its login state demands; only an error or a
    // foreign key holds it back.
    const Row rows[] = {
        {"no trade login: the controller goes on", false, false, 0, true,
         {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount, rights)}, true, 1, ""},
        {"stock trading: the held stocks next", true, false, 0, true,
         {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount, rights)}, true, 0, "117"},
        {"services only: the controller goes on", true, true, 0, true,
         {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount, rights)}, true, 1, ""},
        {"fund account and account empty", true, false, 0, true, {kLeftTitles, leftRightsRow("", "", rights)}, false,
         0, "117"},
        {"twelve cells", false, false, 0, true,
         {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount, rights, 12)}, false, 1, ""},
        {"the title row only", false, false, 0, true, {kLeftTitles}, false, 1, ""},
        {"an empty rights cell", false, false, 0, true,
         {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount, "")}, false, 1, ""},
        {"an error is asked again", true, false, -9, true, {}, false, 0, "25000"},
        {"a reply to another panel", true, false, 0, false,
         {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount, rights)}, false, 0, ""},
    };
    testsupport::ScopedDebugLog debugLog;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshView();
        // The capture spans the whole loop, so an error logged for one row must not count for the
        // next.
        debugLog.clear();
        if (r.stockLogin) QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        // The services-only flag outweighs the stock login: with both set the held stocks are not
        // asked for.
        g_bIsLoginNotTrade = r.servicesOnly;
        // The first argument is true for rights replies, which come over the information
        // connection, and false for held-stock replies from the trade connection. Adding 1000 to
        // the panel's key makes a key that is not its own.
        offerReply(true, replyText(head("25000", r.errorNo, r.ownKey ? 0 : view->GetRequesterKey() + 1000), r.grid));
        EXPECT_EQ(QMBJumpToZXZhongXin::IsCanReadZXBySite("80"), r.rebuilt);
        EXPECT_EQ(QMBJumpToZXZhongXin::IsCanReadZXBySite("81"), !r.rebuilt);
        EXPECT_EQ(controller.told, r.told);
        const std::string waiting = pending();
        if (*r.pendingAction) {
            // rfind with position 0 returns 0 only when the text starts with the given prefix.
            EXPECT_EQ(waiting.rfind(std::string("Action=") + r.pendingAction + "\r\n", 0), 0u) << waiting;
        } else {
            EXPECT_EQ(waiting, "");
        }
        // requestZX is 0 while the held-stock query is under way on the trade connection and 1
        // otherwise. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(view->requestZX(), std::string(r.pendingAction) == "117" ? 0 : 1);
        EXPECT_EQ(debugLog.has("获取权限错误:系统繁忙"), r.errorNo < 0);
        EXPECT_TRUE(alertMessages().empty()) << "rights errors are not shown";
    }
}

// Follows loadTimes through both kinds of request. A first failure raises it to 1, and a second in
// a row or a good reply sets it back to 0.
TEST_F(HomeLeftViewTest, ASecondFailureInARowGivesUpAndAGoodReplyResetsTheCount) {
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    view->OnRequestPrivelege();
    // The waiting flag goes up with the request and, as checked below, comes down only once the
    // held stocks have been answered.
    ASSERT_EQ(view->m_cWaitRecvData, 1);

    offerReply(true, replyText(head("25000", -9), {}));
    EXPECT_EQ(view->loadTimes, 1);
    EXPECT_EQ(pending().rfind("Action=25000\r\n", 0), 0u) << "sent again";

    // The same failure again finds the count at 1, so the panel stops retrying, resets the count,
    // shows the message and moves on to the held stocks.
    offerReply(true, replyText(head("25000", -9), {}));
    EXPECT_EQ(view->loadTimes, 0);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"系统繁忙"}) << "given up, the server's message is said";
    EXPECT_EQ(pending().rfind("Action=117\r\n", 0), 0u) << "the held stocks are asked for all the same";
    EXPECT_EQ(view->requestZX(), 0);
    EXPECT_EQ(controller.told, 0) << "the held stocks come first";
    // "StockIndex=0" names the grid column that holds the codes.
    offerReply(false, replyText(head("117") + "StockIndex=0\r\n", {{"代码"}, {"600010"}}));
    EXPECT_EQ(controller.told, 1) << "then the centre starts";
    EXPECT_EQ(view->m_cWaitRecvData, 0) << "the loading state ends";

    // A good reply resets the count: the next failure is retried again.
    view->OnRequestPrivelege();
    offerReply(true, replyText(head("25000", -9), {}));
    EXPECT_EQ(view->loadTimes, 1);
    // Arrives with the count at 1 and must bring it to 0; otherwise the failed held-stock query
    // below would already count as the second.
    offerReply(true, replyText(head("25000"), {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount,
                                                                          "80&投资晨报&1005&2")}));
    EXPECT_TRUE(QMBJumpToZXZhongXin::IsCanReadZXBySite("80"));
    EXPECT_EQ(view->loadTimes, 0);
    // A failed held-stock query lets the controller go on without them.
    offerReply(false, replyText(head("117", -9), {}));
    // Unlike a rights failure, a single held-stock failure already tells the controller, taking
    // the count from 1 to 2, while loadTimes still goes up to 1.
    EXPECT_EQ(controller.told, 2);
    EXPECT_EQ(view->loadTimes, 1);
    // The test sends the second query itself, so the next failure is the second in a row.
    view->OnRequestChiCang();
    offerReply(false, replyText(head("117", -9), {}));
    EXPECT_EQ(controller.told, 3) << "the second failure in a row gives up and tells the controller";
    EXPECT_EQ(view->loadTimes, 0);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"系统繁忙"}) << "held-stock failures say nothing";
}

// Rights refused twice in a row, with and without a stock trade login and
// with and without the server's message: said once, and the flow goes on as
// after a rights reply.
TEST_F(HomeLeftViewTest, RightsRefusedTwiceAreSaidOnceAndTheFlowGoesOn) {
    struct Case {
        const char* name;
        bool stockLogin;
        bool withMessage;
        // The one alert expected: the server's own message, or the fixed text kCustomerInfoFailed
        // when the reply brings none.
        const char* said;
        int told;
        // Whether the held-stock query waits at the end; only a stock trade login leads to it.
        bool heldAsked;
    };
    const Case cases[] = {
        {"stock trading, the server's message", true, true, "系统繁忙", 0, true},
        {"stock trading, no message", true, false, kCustomerInfoFailed, 0, true},
        {"no trade login, the server's message", false, true, "系统繁忙", 1, false},
        {"no trade login, no message", false, false, kCustomerInfoFailed, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshView();
        if (c.stockLogin) QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        view->OnRequestPrivelege();
        std::string refused = head("25000", -9);
        // ErrorMessage is the last header line, so cutting from there leaves the action, key and
        // error number whole.
        if (!c.withMessage) refused = refused.substr(0, refused.find("ErrorMessage="));
        offerReply(true, replyText(refused, {}));
        EXPECT_TRUE(alertMessages().empty()) << "the first refusal is asked again";
        offerReply(true, replyText(refused, {}));
        EXPECT_EQ(alertMessages(), std::vector<std::string>{c.said});
        // With a stock login the controller is still waiting for the held stocks, so the count is
        // 0; without one it is told at once.
        EXPECT_EQ(controller.told, c.told);
        // Without a connection the retry's text still waits where no held-stock query replaced it.
        const std::string waiting = pending();
        // Only the presence of the 117 request is compared, since without a stock login the buffer
        // may still hold the repeated rights request.
        EXPECT_EQ(waiting.rfind("Action=117\r\n", 0) == 0, c.heldAsked) << waiting;
        EXPECT_TRUE(QMBJumpToZXZhongXin::IsCanReadZXBySite("81")) << "the earlier map stays";
        // Runs the clock past the chat restart delay to show that nothing delayed brings up a
        // second alert.
        loop->advance(QMBUIHomePageLeftView::kChatRestartSeconds + 1);
        EXPECT_EQ(alertMessages().size(), 1u);
    }
}

// Codes are stored each followed by a comma, in a field that takes 255 bytes. A code that does not
// fit whole is left out, never cut.
TEST_F(HomeLeftViewTest, HeldStockRepliesKeepWholeCodes) {
    struct Row {
        const char* name;
        const char* columnLine;  // the "StockIndex" line, "" for none
        std::vector<std::vector<std::string>> grid;
        std::string held;        // heldStocks afterwards
        bool alert;
        int told;
    };
    // Forty six-digit codes, each 7 bytes with its comma, are more than the field takes. 36 codes
    // make 252 bytes and a 37th would make 259, so the expected text stops after 36.
    std::vector<std::vector<std::string>> many = {{"代码", "名称"}};
    std::string fitting;
    for (int i = 0; i < 40; ++i) {
        const std::string code = std::to_string(600000 + i);
        many.push_back({code, "x"});
        if (i < 36) fitting += code + ",";
    }
    // A usable column replaces the stored codes, even with nothing when only the title row came. A
    // missing, empty or negative column leaves them alone and raises the alert. The controller is
    // told in each case.
    const Row rows[] = {
        {"codes of the column, empty and short rows skipped", "StockIndex=1\r\n",
         {{"a", "b"}, {"x", "600010"}, {"y", ""}, {"z"}, {"w", "000001"}}, "600010,000001,", false, 1},
        {"column 0", "StockIndex=0\r\n", {{"a", "b"}, {"600010", "x"}, {"", "y"}, {"000001", "z"}}, "600010,000001,",
         false, 1},
        {"the title row only", "StockIndex=0\r\n", {{"a", "b"}}, "", false, 1},
        {"whole codes within 255 bytes", "StockIndex=0\r\n", many, fitting, false, 1},
        {"no column", "", {{"a"}, {"600010"}}, "999999,", true, 1},
        {"an empty column", "StockIndex=\r\n", {{"a"}, {"600010"}}, "999999,", true, 1},
        {"a column below 0", "StockIndex=-1\r\n", {{"a"}, {"600010"}}, "999999,", true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshView();
        // A marker value: finding "999999," afterwards proves the field was not touched, which an
        // empty start could not show.
        SetRecordField(loginData.heldStocks, "999999,");
        // The query has to go out first, because it is what moves the panel to the trade
        // connection; the last check sees it return.
        view->OnRequestChiCang();
        ASSERT_EQ(pending().rfind("Action=117\r\n", 0), 0u);
        offerReply(false, replyText(head("117") + r.columnLine, r.grid));
        EXPECT_EQ(RecordFieldText(loginData.heldStocks), r.held);
        EXPECT_EQ(alertMessages(), r.alert ? std::vector<std::string>{QMBUIHomePageLeftView::kHeldStockFailed}
                                           : std::vector<std::string>{});
        EXPECT_EQ(controller.told, r.told);
        EXPECT_EQ(view->requestZX(), 1) << "back on the information connection";
    }
    // Confirms the arithmetic behind the expected text: it fits in 255 bytes, and one more code
    // with its comma would not.
    EXPECT_LE(fitting.size(), 255u);
    EXPECT_GT(fitting.size() + 7, 255u);
}

// Checks the request texts line by line from the start, so the order of the fields is part of what
// is kept.
TEST_F(HomeLeftViewTest, TheRequestsNameTheLoginsFundAccountAndBranch) {
    SetRecordField(loginData.fundAccount, "010110880001");
    SetRecordField(loginData.branchCode, "0101");
    // Differs on purpose from the type in the expected request: the rights query goes by fund
    // account and sends "ZJACCOUNT" whatever type the login used.
    SetRecordField(loginData.accountType, "SHACCOUNT");
    view->OnRequestPrivelege();
    const std::string rights = pending();
    EXPECT_EQ(rights.rfind("Action=25000\r\nAccount=010110880001\r\nAccountType=ZJACCOUNT\r\nCellIndex=0101\r\n", 0), 0u)
        << rights;
    EXPECT_NE(rights.find("IphoneKey=" + std::to_string(view->GetRequesterKey()) + "\r\n"), std::string::npos);
    EXPECT_EQ(view->requestZX(), 1);

    view->OnRequestChiCang();
    const std::string held = pending();
    EXPECT_EQ(held.rfind("Action=117\r\nStartPos=0\r\nMaxCount=20\r\nVolume=20\r\n", 0), 0u) << held;
    // The panel has switched to the trade connection for the held stocks.
    EXPECT_EQ(view->requestZX(), 0);
}

// The record handed out is a reduced copy of the login data. The token, key, name, fund account
// and account kind stay behind as empty fields.
TEST_F(HomeLeftViewTest, GetLoginDataHandsOutTheAccountBranchAndHeldStocksOnly) {
    SetRecordField(loginData.token, "TOKEN");
    SetRecordField(loginData.osKey, "OSKEY");
    SetRecordField(loginData.userName, "张明");
    SetRecordField(loginData.fundAccount, "10880001");
    SetRecordField(loginData.loginAccount, "10880001");
    SetRecordField(loginData.accountType, "ZJACCOUNT");
    SetRecordField(loginData.branchCode, "0101");
    SetRecordField(loginData.heldStocks, "600010,000001,");
    QMBLoginDataRecord record;
    // Filled with 'x' so that a field getLoginData forgets to clear shows up as text instead of
    // passing as empty.
    std::memset(&record, 'x', sizeof(record));
    QMBUIHomePageLeftView::getLoginData(&record);
    EXPECT_EQ(RecordFieldText(record.loginAccount), "10880001");
    EXPECT_EQ(RecordFieldText(record.accountType), "ZJACCOUNT");
    EXPECT_EQ(RecordFieldText(record.branchCode), "0101");
    EXPECT_EQ(RecordFieldText(record.heldStocks), "600010,000001,");
    for (const std::string_view empty : {RecordFieldText(record.token), RecordFieldText(record.osKey),
                                         RecordFieldText(record.userName), RecordFieldText(record.fundAccount),
                                         RecordFieldText(record.accountKind)})
        EXPECT_EQ(empty, "");
    // A null record must be tolerated; the call only has to return.
    QMBUIHomePageLeftView::getLoginData(nullptr);
}

// The number before the slash in cell 11 gives the risk: 1 is 低风险, 2 is 中风险, 3 is 高风险. In cell 10,
// 1 is 中线, 2 is 长线, and text without digits gives 短线. Other numbers, an empty horizon or a risk
// without a slash give an empty text.
TEST_F(HomeLeftViewTest, RiskAndHorizonComeFromTheLoginRecordOrCells11And10) {
    struct Row {
        const char* name;
        const char* fxdj;      // login record, UTF-8 here
        const char* holdTime;
        const char* cell10;
        const char* cell11;
        const char* risk;
        const char* horizon;
    };
    const Row rows[] = {
        {"codes", "", "", "1", "2/稳健", "中风险", "中线"},
        {"low and long", "", "", "2", "1/x", "低风险", "长线"},
        {"high, horizon without digits", "", "", "abc", "3/", "高风险", "短线"},
        {"unknown numbers", "", "", "5", "9/x", "", ""},
        {"empty horizon, risk without slash", "", "", "", "2", "", ""},
        {"the login record wins", "保守型", "长期", "0", "1/x", "保守型", "长期"},
    };
    // Texts in the login record take precedence over the cells: the last row's cells alone would
    // read 低风险 and 短线.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshView();
        // Empties the record, since a risk or horizon left by an earlier row would win over the
        // cells under test.
        std::memset(&loginData, 0, sizeof(loginData));
        SetRecordField(loginData.fxdj, account::gbk(r.fxdj));
        SetRecordField(loginData.holdTime, account::gbk(r.holdTime));
        SetRecordField(loginData.userName, account::gbk("张三"));
        std::vector<std::string> row = leftRightsRow(account::kFundAccount, account::kAccount, "80&投资晨报&1005&2");
        row[10] = r.cell10;
        row[11] = account::gbk(r.cell11);
        view->OnRequestPrivelege();
        offerReply(true, replyText(head("25000"), {kLeftTitles, row}));
        // The same two texts go to the shared dictionary and to the arrow buttons' titles, so both
        // places are checked.
        EXPECT_EQ((*g_dataDictionary)["leftArrow"], r.risk);
        EXPECT_EQ((*g_dataDictionary)["rightArrow"], r.horizon);
        EXPECT_EQ(view->leftArrowBtn->currentTitle(), r.risk);
        EXPECT_EQ(view->rightArrowBtn->currentTitle(), r.horizon);
        // The left button can be used only when there is a risk level to show.
        EXPECT_EQ(view->leftBtn->isEnabled(), std::string(r.risk) != "");
        EXPECT_EQ(view->usernameLabel->text(), "张三");
        EXPECT_EQ(view->myRankLabel->text(), "金卡客户");
        EXPECT_EQ(view->myPointsLabel->text(), "1280");
        EXPECT_EQ(view->managerNameLabel->text(), "李华");
        EXPECT_EQ(view->myServiceLabel->text(), "服务");
        EXPECT_EQ(controller.told, 1) << "no trade login: told at once";
    }
}

// The customer's name, risk level and horizon from the login record with
// bytes that do not decode: the panel shows the rest with U+FFFD in their
// place.
TEST_F(HomeLeftViewTest, CustomerTextsKeepTheirReadablePartAroundUndecodableBytes) {
    for (const hometest::UndecodableCustomer& r : hometest::undecodableCustomers()) {
        SCOPED_TRACE(r.name);
        freshView();
        std::memset(&loginData, 0, sizeof(loginData));
        SetRecordField(loginData.userName, r.userName);
        SetRecordField(loginData.fxdj, r.fxdj);
        SetRecordField(loginData.holdTime, r.holdTime);
        view->OnRequestPrivelege();
        offerReply(true, replyText(head("25000"), {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount,
                                                                             "80&投资晨报&1005&2")}));
        // The name is kept in the shared dictionary as well as on the label, and both must hold
        // the replaced form.
        EXPECT_EQ((*g_dataDictionary)["username"], r.shownName);
        EXPECT_EQ(view->usernameLabel->text(), r.shownName);
        EXPECT_EQ(view->leftArrowBtn->currentTitle(), r.level);
        EXPECT_EQ(view->rightArrowBtn->currentTitle(), r.horizon);
    }
}

TEST_F(HomeLeftViewTest, ItsButtonsDispatchTheirTitles) {
    // Records what the buttons ask for. The using line keeps the base's other DealMenu overloads
    // visible, which the override would otherwise hide.
    struct Recorder : hometest::CountingHomeDelegate {
        using hometest::CountingHomeDelegate::DealMenu;
        void DealMenu(const std::string& title) override { titles.push_back(title); }
        void showWebViewInCenterWith(const std::string& text) override { pages.push_back(text); }
        std::vector<std::string> titles, pages;
    } recorder;
    view->delegate = &recorder;
    // Three buttons are pressed but two titles arrive, in the order of the presses. Both titles
    // are keys of the fixed home menu table, so they must match its rows exactly.
    for (const auto& b : {view->changePresentBtn, view->rightBtn, view->leftArrowBtn}) view->buttonClicked(b.get());
    EXPECT_EQ(recorder.titles, (std::vector<std::string>{"兑换礼品", "重新测试"})) << "tag 1001 does nothing";
    // The panel reads its two notice pages from the bundle directory. Each gets its own text, so a
    // swap of the two buttons would show.
    testsupport::writeFile(platform::Paths::bundle() + "/ipad风险提示页.html", "<p>投资风险提示</p>");
    testsupport::writeFile(platform::Paths::bundle() + "/ipad提示页.html", "<p>交易安全提示</p>");
    view->buttonClicked(view->adviseBtn.get());
    view->buttonClicked(view->securityBtn.get());
    // Stops before the indexing below if a page did not arrive.
    ASSERT_EQ(recorder.pages.size(), 2u);
    EXPECT_NE(recorder.pages[0].find("投资风险提示"), std::string::npos);
    EXPECT_NE(recorder.pages[1].find("交易安全提示"), std::string::npos);
}

// Uses the virtual clock to catch the restart on both sides of the four-second mark.
TEST_F(HomeLeftViewTest, TheChatTimersRestartFourSecondsAfterARightsReplyWithATradeLogin) {
    ASSERT_TRUE(g_pIMCommHandle) << "the first layout makes the chat engine";
    QMBIMLoginAndUserInfoData* engine = g_pIMCommHandle.get();
    // Stops the timers that are already running; otherwise a valid login timer would not prove a
    // restart.
    engine->EndTimer(0);
    QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    view->OnRequestPrivelege();
    offerReply(true, replyText(head("25000"), {kLeftTitles, leftRightsRow(account::kFundAccount, account::kAccount,
                                                                          "80&投资晨报&1005&2")}));
    // 3.9 seconds is just short of the delay, and the 0.2 added below makes 4.1, just past it.
    loop->advance(3.9);
    EXPECT_FALSE(engine->m_nLoginTimer.isValid());
    loop->advance(0.2);
    EXPECT_TRUE(engine->m_nLoginTimer.isValid()) << "a chat login is pending";
    // A second panel takes over the same engine.
    auto other = platform::New<QMBUIHomePageLeftView>(CGRectMake(0, 739, 768, 272));
    // The same pointer as before: building another panel must not replace the chat engine that the
    // first one made.
    EXPECT_EQ(g_pIMCommHandle.get(), engine);
}
