// The margin query screens: each page the factory makes asks its margin
// query (action, form, margin header, the date bar's dates); the pages the
// classes map but the factory does not route; the cancel of today's margin
// orders by real taps with the margin cancel text and its refusals; and,
// over the loopback test server, every margin query's first page and an
// order cancelled by taps, with a picture for the eye.
#include "support/ConfirmedProbe.h"
#include "trade/SearchScreenTestSupport.h"

#include "comm/JYServiceLoginData.h"
#include "login/LoginTestSupport.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "shell/QMBUIBaseMessage.h"
#include "testserver/MarginScript.h"
#include "margin/MarginQueryScreens.h"

#include <algorithm>
#include <typeinfo>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::SearchViewLoopbackTest;
using searchtest::SearchViewTest;
using searchtest::screenBeijingClock;
using searchtest::screenReply;

namespace {

// Checks the margin query pages, first with replies handed in by the test and then against a
// loopback server. The path is the same in both: the factory makes a screen, its query object
// writes the request, the reply fills the grid, and the named columns in that reply tell the
// cancel which cells to use. A cancel does not replace the page's query text; once confirmed it
// waits in query.Confirmed() under its own key, and its answer makes the page load its list again.
// RegisterMarginQueryScreens() comes before the factory is asked for a page. The titles, rows and
// columns below are the order list the offline tests load.
const std::vector<std::string> kMarginOrderTitles{"证券代码", "证券名称", "委托价格", "股东代码", "合同编号", "可撤"};
// As the server writes them: the last cell is the cancellable flag ("" for the third).
const ScreenRows kMarginOrderRows{{"600000", "浦发银行", "10.50", "E880000001", "5001", "1"},
                                  {"000001", "平安银行", "12.30", "0608800001", "5002", "0"},
                                  {"601318", "中国平安", "45.00", "E880000001", "5003", ""}};
// The values are positions in the rows above, counted from 0. For the first row ContactIndex 4
// gives contract 5001, AccountIndex 3 gives E880000001 and DrawIndex 5 gives the flag "1".
const ScreenFields kMarginOrderColumns{
    {"StockCodeIndex", "0"}, {"AccountIndex", "3"}, {"ContactIndex", "4"}, {"DrawIndex", "5"}};

class MarginQueryScreenTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        // Both logins are set because some pages tested here send stock queries and others margin
        // ones.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
    }
    void TearDown() override {
        // These two globals hold on to what a test showed, so they are let go before the base
        // class tears down the rest.
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        SearchViewTest::TearDown();
    }
    // The header the next request of that key carries; the writer starts
    // again from the same request number afterwards.
    static std::string headerOf(std::int32_t key, bool margin) {
        // Starts from a known number, so the header does not depend on how many requests were
        // written before. The same reset after it lets the request under test repeat that number.
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        if (margin)
            QMBExchangeDealRequest::AddRZRQHeader(key, &header);
        else
            QMBExchangeDealRequest::AddHeader(key, &header);
        QMBExchangeDealRequest::ResetWriterState(0);
        // Copies by length, so the text does not depend on a closing zero byte.
        return std::string(header.data(), static_cast<std::size_t>(header.GetLength()));
    }
    // For account E880000001 and contract 5001 the batch line reads ",E880000001,5001;", with
    // nothing before its first comma. The margin header is written for a writer at its start, so
    // the cancel under test must also be written right after a reset.
    static std::string marginCancelText(std::int32_t key, const std::string& account, const std::string& contract) {
        return "Action=401\r\nCONTACTID=" + contract + "\r\nStartPos=0\r\nMaxCount=1\r\nCommBatchEntrustInfo=," +
               account + "," + contract + ";\r\n" + headerOf(key, true);
    }
    // Gives a screen that already shows the three orders, or null if the factory made another
    // class. The query is started on the query object itself, and the 404 reply is then offered
    // with the wanted columns, so a test can leave out or rename a column to see what the cancel
    // does.
    std::shared_ptr<QMBUISearchRZRQDRWTView> marginOrders(std::int32_t page, const ScreenFields& columns,
                                                          CGRect frame = CGRectMake(0, 0, 1024, 335)) {
        RegisterMarginQueryScreens();
        auto screen = std::dynamic_pointer_cast<QMBUISearchRZRQDRWTView>(
            QMBUIBaseJYClientList::GetBaseSearchView(static_cast<std::uint32_t>(page), frame));
        if (!screen) return nullptr;
        window->addSubview(screen);
        screen->m_pComm()->viewDidAppear(false);
        screens.push_back(screen);
        // The titles travel as the first row of the table, with the orders after them.
        ScreenRows table{kMarginOrderTitles};
        table.insert(table.end(), kMarginOrderRows.begin(), kMarginOrderRows.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), columns, table, "404"));
        return screen;
    }
    // An empty code leaves its whole line out, which is how the page asks when it has no column
    // for the stock code.
    static std::string confirmation(const std::string& code, const std::string& contract) {
        std::string text = std::string(QMBUISearchDRWTView::kConfirmCancel);
        if (!code.empty()) text += "\r\n 证券代码:" + code;
        return text + "\r\n 合同编号:" + contract;
    }
    // The key must be the one the cancel was sent under, not the key of the page's list query.
    static void offerCancelReply(std::int32_t key, const char* errorNo, const char* message) {
        testserver::ReplyText reply;
        reply.field("Action", "401")
            .field("IphoneKey", std::to_string(key))
            .field("ErrorNo", errorNo)
            .field("ErrorMessage", testserver::account::gbk(message));
        tradetest::offerTradeReply(reply.text());
    }
};

TEST_F(MarginQueryScreenTest, EachPageAsksItsMarginQuery) {
    // The date bar counts from this clock. On 15 December 2026 it offers 20261115 to 20261214: it
    // ends the day before and begins on the same day of the month before.
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    RegisterMarginQueryScreens();
    const std::vector<std::string> orderButtons{"刷新", "上页", "下页", "撤单"};
    const std::vector<std::string> pageButtons{"上页", "刷新", "下页"};
    struct MarginGolden {
        std::uint32_t page;
        const std::type_info* screen;
        const char* action;
        bool dated;
        const char* extra;  // the lines after the header
        const std::vector<std::string>* buttons;
    };
    // One class serves several pages: the fund view asks 402, 406 or 407 for 4612, 4616 and 4617,
    // and the history view asks 412, 433, 446 or 123. The expected text therefore hangs on the
    // page number, not on the class. 4611 and 4614 share action 404 and differ in the extra
    // Direction line.
    const MarginGolden cases[] = {
        {4611, &typeid(QMBUISearchRZRQWithdrawView), "404", false, "Direction=1\r\n", &orderButtons},
        {4612, &typeid(QMBUISearchRZRQFundView), "402", false, "", &pageButtons},
        {4613, &typeid(QMBUISearchRZRQStockView), "403", false, "", &pageButtons},
        {4614, &typeid(QMBUISearchRZRQDRWTView), "404", false, "", &orderButtons},
        {4615, &typeid(QMBUISearchRZRQDRCJView), "405", false, "", &pageButtons},
        {4616, &typeid(QMBUISearchRZRQFundView), "406", false, "", &pageButtons},
        {4617, &typeid(QMBUISearchRZRQFundView), "407", false, "", &pageButtons},
        {4620, &typeid(QMBUISearchRZRQLSCJView), "412", true, "", &pageButtons},
        {4636, &typeid(QMBUISearchRZRQLSCJView), "433", true, "", &pageButtons},
        {4637, &typeid(QMBUISearchRZRQLSCJView), "446", true, "", &pageButtons},
        {4638, &typeid(QMBUISearchRZRQFundViewEX), "411", true, "", &pageButtons},
        {4652, &typeid(QMBUISearchRZRQFundViewEX), "445", true, "", &pageButtons},
        {4699, &typeid(QMBUISearchRZRQLSCJView), "123", true, "", &pageButtons},
    };
    for (const MarginGolden& c : cases) {
        SCOPED_TRACE(c.page);
        // Cleared so that a page cannot pass by reading the number the row before left in the
        // global.
        g_nPageType = 0;
        auto screen = std::dynamic_pointer_cast<QMBUIBaseSearchView>(
            QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 1024, 335)));
        ASSERT_TRUE(screen);
        EXPECT_EQ(typeid(*screen), *c.screen);
        EXPECT_EQ(screen->pageType(), static_cast<std::int32_t>(c.page));
        EXPECT_EQ(dynamic_cast<QMBUIBaseSearchViewEx*>(screen.get()) != nullptr, c.dated);
        window->addSubview(screen);
        screens.push_back(screen);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        EXPECT_EQ(query.m_nSearchT, c.dated ? QMBUIBaseSearchComm::kFormMarginDated : QMBUIBaseSearchComm::kFormMargin);
        // The two button lists are told apart by address; the pages with the cancel button are
        // those whose query is the order list's own kind.
        EXPECT_EQ(dynamic_cast<QMBUISearchRZRQDRWTComm*>(&query) != nullptr, c.buttons == &orderButtons);

        std::vector<std::string> titles;
        std::vector<int> columns;
        for (const auto& item : screen->m_pToolbar()->items()) {
            titles.push_back(dynamic_cast<QMBBarButtonItem&>(*item).GetTitleString());
            columns.push_back(item->customView()->tag());
        }
        EXPECT_EQ(titles, *c.buttons);
        if (c.buttons == &orderButtons) {
            // The tags are the low four bits of 82 to 85, which makes 2, 3, 4 and 5.
            EXPECT_EQ(columns, (std::vector<int>{82 & 0xF, 83 & 0xF, 84 & 0xF, 85 & 0xF}));
        }

        // Taken before the tap, because headerOf winds the writer back and the refresh then writes
        // with the same number. Asked for afterwards, it could not serve as the expected ending of
        // that request.
        const std::string header = headerOf(query.GetRequesterKey(), true);
        tap(centreOf(toolbarButton(*screen, "刷新")));
        const std::string dates = c.dated ? "BeginDate=20261115\r\nEndDate=20261214\r\n" : "";
        // The dates stand before StartPos and the extra line behind the header, so the comparison
        // fixes the order of all the lines.
        EXPECT_EQ(tradetest::requestText(query), std::string("Action=") + c.action + "\r\n" + dates +
                                                     "StartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + header + c.extra);
        // Leaves the window so that the taps of the next row reach the next page; the screens list
        // still holds the object.
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(takeAlerts().empty());
}

// Pages the classes map that the factory does not route to them.
TEST_F(MarginQueryScreenTest, UnroutedPagesOfTheClasses) {
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    struct MarginMapped {
        const char* name;
        std::int32_t page;
        int kind;             // 0 funds, 1 dated funds, 2 dated history
        const char* action;   // none: nothing is sent
        bool margin;
    };
    // 4638 is normally a dated page, yet the plain fund view still asks 411 for it. On 4640
    // neither dated class has a query, so the refresh must leave the text empty. Outside the
    // margin pages the same classes fall back to stock queries, as 3821 does with 116.
    const MarginMapped cases[] = {
        {"funds on 4618: the shares owed", 4618, 0, "408", true},
        {"funds on 4638 as a plain query", 4638, 0, "411", true},
        {"funds on 3814: the fund accounts", 3814, 0, "194", false},
        {"funds on 3816: the fund collection", 3816, 0, "197", false},
        {"funds on another page: the stock funds", 3821, 0, "116", false},
        {"dated funds on another margin page", 4640, 1, nullptr, true},
        {"history on an unlisted margin page sends nothing", 4640, 2, nullptr, true},
        {"history outside the margin pages: the stock history trades", 3826, 2, "115", false},
    };
    for (const MarginMapped& c : cases) {
        SCOPED_TRACE(c.name);
        // The views are built directly here, without the factory, so the test itself sets the
        // global they read before they are made.
        g_nPageType = c.page;
        std::shared_ptr<QMBUIBaseSearchView> screen;
        if (c.kind == 0)
            screen = platform::New<QMBUISearchRZRQFundView>(CGRectMake(0, 0, 1024, 335));
        else if (c.kind == 1)
            screen = platform::New<QMBUISearchRZRQFundViewEX>(CGRectMake(0, 0, 1024, 335));
        else
            screen = platform::New<QMBUISearchRZRQLSCJView>(CGRectMake(0, 0, 1024, 335));
        screen->setPageType(c.page);
        window->addSubview(screen);
        screens.push_back(screen);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        query.viewDidAppear(false);
        tap(centreOf(toolbarButton(*screen, "刷新")));
        if (!c.action) {
            EXPECT_EQ(tradetest::requestText(query), "");
            continue;
        }
        const std::string text = tradetest::requestText(query);
        EXPECT_EQ(tradetest::requestField(text, "Action"), c.action);
        // The margin header carries the margin token and no device lines.
        EXPECT_EQ(tradetest::requestField(text, "mobilekind").has_value(), !c.margin) << text;
        screen->removeFromSuperview();
    }
}

// "撤单" by real taps on the margin pages: the refusals, the confirmation,
// the margin cancel text and the reload after its reply.
TEST_F(MarginQueryScreenTest, CancelTheChosenMarginOrder) {
    // Each of these tables lacks or misnames one thing. Without a contract column or with an empty
    // account column the cancel must stop before it asks. With StockIndex in place of
    // StockCodeIndex it still goes, but the question has no stock code line.
    const ScreenFields noContract{{"StockCodeIndex", "0"}, {"AccountIndex", "3"}, {"DrawIndex", "5"}};
    const ScreenFields emptyAccount{{"StockCodeIndex", "0"}, {"AccountIndex", ""}, {"ContactIndex", "4"}, {"DrawIndex", "5"}};
    const ScreenFields stockKeys{{"StockIndex", "0"}, {"AccountIndex", "3"}, {"ContactIndex", "4"}, {"DrawIndex", "5"}};
    struct MarginCancel {
        const char* name;
        std::int32_t page;
        const ScreenFields* columns;
        bool loggedIn;
        int row;  // -1: no row chosen
        // Without a value no question may open, and the alerts field is then compared. With a
        // value the text must match and the button below is pressed.
        std::optional<std::string> confirm;
        std::vector<std::string> alerts;
        std::vector<int> posted;
        // Index 0 confirms and index 1 backs out.
        int button;
        const char* contract;
        const char* account;
    };
    const std::string no = QMBUISearchDRWTView::kNotCancellable;
    // The two pages differ over the flag: 4611 refuses a row marked "0" or left empty, while 4614
    // asks about a "0" row and sends it, leaving the decision to the server.
    const MarginCancel cases[] = {
        {"a cancellable order", 4611, &kMarginOrderColumns, true, 0, confirmation("600000", "5001"), {}, {}, 0, "5001",
         "E880000001"},
        {"the cancelling page refuses a 否 row", 4611, &kMarginOrderColumns, true, 1, std::nullopt, {no}, {}, 0, nullptr,
         nullptr},
        {"the cancelling page refuses an empty flag, read 否", 4611, &kMarginOrderColumns, true, 2, std::nullopt, {no}, {},
         0, nullptr, nullptr},
        {"today's orders send a 否 row", 4614, &kMarginOrderColumns, true, 1, confirmation("000001", "5002"), {}, {}, 0,
         "5002", "0608800001"},
        {"取消 sends nothing", 4614, &kMarginOrderColumns, true, 0, confirmation("600000", "5001"), {}, {}, 1, nullptr,
         nullptr},
        {"no row chosen", 4614, &kMarginOrderColumns, true, -1, std::nullopt, {}, {}, 0, nullptr, nullptr},
        {"no ContactIndex", 4614, &noContract, true, 0, std::nullopt, {}, {}, 0, nullptr, nullptr},
        {"an empty AccountIndex", 4614, &emptyAccount, true, 0, std::nullopt, {}, {}, 0, nullptr, nullptr},
        {"the stock code key is not the margin one", 4614, &stockKeys, true, 0, confirmation("", "5001"), {}, {}, 0,
         "5001", "E880000001"},
        {"without the margin login the margin login opens", 4614, &kMarginOrderColumns, false, 0, std::nullopt, {},
         {MSG_MARGIN_LOGIN}, 0, nullptr, nullptr},
    };
    for (const MarginCancel& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        auto screen = marginOrders(c.page, *c.columns);
        ASSERT_TRUE(screen);
        // The login is dropped after the list has loaded, so there is an order to choose and the
        // missing login is the one thing in the way.
        if (!c.loggedIn) QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_MARGIN);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        if (c.row >= 0) {
            tapRow(*screen, c.row);
            ASSERT_EQ(screen->m_nSelectRow(), c.row);
        } else {
            // Set directly, since no tap can choose "no row".
            screen->setM_nSelectRow(-1);
        }
        posted.clear();
        takeAlerts();
        // Kept to show that neither a refusal nor a waiting cancel changes the page's own query
        // text.
        const std::string before = tradetest::requestText(query);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        EXPECT_EQ(openConfirmation(), c.confirm);
        EXPECT_EQ(posted, c.posted);
        if (!c.confirm) {
            EXPECT_EQ(takeAlerts(), c.alerts);
            EXPECT_EQ(tradetest::requestText(query), before);
            continue;
        }
        // Written from the first request number on, as marginCancelText's header.
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        // After backing out, nothing may wait, so the expected text is empty. Otherwise the key is
        // read from the waiting cancel itself, because the header contains it.
        const std::string expected =
            c.contract ? marginCancelText(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()),
                                          c.account, c.contract)
                       : "";
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), expected) << "the cancel waits for the connection";
        EXPECT_EQ(tradetest::requestText(query), before) << "the page's own text stays";
        if (!c.contract) continue;

        // It goes; its answer, under its own key, is handed to the query.
        const std::int32_t key = testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey());
        // Bringing the connection up sends the waiting cancel, which then counts as one request
        // awaiting its answer.
        mgrtest::connectionUp(*g_pExchangeComm);
        ASSERT_EQ(query.Confirmed().AwaitingAnswers(), 1u);
        takeAlerts();
        // Moves the page away from its start, so that StartPos=0 in the reload proves that the
        // list goes back to the first page.
        query.setM_StartPos(11);
        offerCancelReply(key, "0", "撤单请求已提交");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"撤单请求已提交"});
        const std::string reload = tradetest::requestText(query);
        EXPECT_EQ(tradetest::requestField(reload, "Action"), "404");
        EXPECT_EQ(tradetest::requestField(reload, "StartPos"), "0");
    }
}

// A refused cancel shows the server's message; an exit error also ends the
// margin session and asks for the margin login again.
TEST_F(MarginQueryScreenTest, RefusedCancelRepliesShowTheirMessage) {
    struct MarginRefusal {
        const char* name;
        const char* errorNo;
        const char* message;
        bool loginAgain;
    };
    // Both replies refuse the cancel and both show their message; only the second code must also
    // end the margin session.
    const MarginRefusal cases[] = {
        {"already filled", "-152", "该委托已全部成交,不可撤单:5001", false},
        {"the margin session ended", "-207001", "交易会话已失效,请重新登录", true},
    };
    for (const MarginRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        auto screen = marginOrders(4614, kMarginOrderColumns);
        ASSERT_TRUE(screen);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        tapRow(*screen, 0);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        ASSERT_TRUE(openConfirmation());
        ASSERT_TRUE(comm.alerts.pressLast(0));
        ASSERT_EQ(tradetest::requestField(testsupport::waitingText(query.Confirmed()), "Action"), "401");
        // Read while the cancel still waits, since the reply has to be offered under this key
        // after it has gone.
        const std::int32_t key = testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey());
        mgrtest::connectionUp(*g_pExchangeComm);
        ASSERT_EQ(query.Confirmed().AwaitingAnswers(), 1u);
        takeAlerts();
        // Cleared just before the reply, so the messages compared below are the reply's own.
        posted.clear();
        offerCancelReply(key, c.errorNo, c.message);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.message});
        // The order counts: the logout is posted first and the login page after it.
        const std::vector<int> loginAgain{MSG_MARGIN_LOGOUT, MSG_MARGIN_LOGIN};
        EXPECT_EQ(posted, c.loginAgain ? loginAgain : std::vector<int>());
    }
}

// ---- over the loopback test server -------------------------------------------------

class MarginQueryLoopbackTest : public SearchViewLoopbackTest {
protected:
    void SetUp() override {
        SearchViewLoopbackTest::SetUp();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK | JY_LOGIN_MARGIN);
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, testserver::account::kMarginToken);
    }
};

TEST_F(MarginQueryLoopbackTest, EveryMarginQueryHasAFirstPageFromTheServer) {
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    RegisterMarginQueryScreens();
    struct MarginServed {
        std::uint32_t page;
        const char* asked;       // action and dates as the server saw them
        const char* firstTitle;  // the top-left title
    };
    // The asked text joins the action and the two dates with "@", so a page without dates ends in
    // a bare "@@", and a dated one reads like "412@20261115@20261214".
    const MarginServed cases[] = {
        {4611, "404@@", "证券代码"}, {4612, "402@@", "币种"},     {4613, "403@@", "证券代码"},
        {4614, "404@@", "证券代码"}, {4615, "405@@", "证券代码"}, {4616, "406@@", "资金账号"},
        {4617, "407@@", "合约编号"}, {4620, "412@20261115@20261214", "成交日期"},
        {4636, "433@20261115@20261214", "委托日期"}, {4637, "446@20261115@20261214", "交割日期"},
        {4638, "411@20261115@20261214", "发生日期"}, {4652, "445@20261115@20261214", "了结日期"},
        {4699, "123@20261115@20261214", "配号日期"},
    };
    for (const MarginServed& c : cases) {
        SCOPED_TRACE(c.page);
        auto screen = std::dynamic_pointer_cast<QMBUIBaseSearchView>(
            QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 1024, 335)));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
        screens.push_back(screen);
        // Counted before the page appears, so the check below can tell that showing it sends
        // exactly one request.
        const std::size_t before = server.tradeRequests().size();
        screen->viewDidAppear(true);
        QMBUITradeGridView& grid = *screen->m_pGridView();
        // The reply comes over a socket, so Qt events and the test clock both have to run until
        // the first title is there.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !grid.m_pINTopLeftView()->nsTitle.empty(); }));
        EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, c.firstTitle);
        ASSERT_EQ(server.tradeRequests().size(), before + 1);
        const auto& r = server.tradeRequests().back();
        EXPECT_EQ(r.field("Action") + "@" + r.field("BeginDate") + "@" + r.field("EndDate"), c.asked);
        EXPECT_EQ(r.field("Token"), testserver::account::kMarginToken);
        screen->viewDidDisappear(true);
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(server.problems().empty());
    EXPECT_TRUE(takeAlerts().empty());
}

// The cancellable margin orders against the demo account: an order chosen by
// a tap, "撤单", "确定"; the server cancels it and the reloaded list no
// longer holds it. The picture shows the list with the confirmation.
TEST_F(MarginQueryLoopbackTest, AMarginOrderCancelledByTapsLeavesTheList) {
    RegisterMarginQueryScreens();
    // Draws alerts inside the window in place of the recording presenter, so the confirmation can
    // be photographed and its button tapped.
    platform::WindowAlertPresenter presenter(window.get());
    platform::setAlertPresenter(&presenter);
    window->setBackgroundColor(platform::UIColor::blackColor());
    auto screen = std::dynamic_pointer_cast<QMBUISearchRZRQWithdrawView>(
        QMBUIBaseJYClientList::GetBaseSearchView(4611, CGRectMake(0, 0, 1024, 600)));
    ASSERT_TRUE(screen);
    window->addSubview(screen);
    screens.push_back(screen);
    screen->viewDidAppear(true);
    QMBUITradeGridView& grid = *screen->m_pGridView();
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !grid.m_pINTitleView()->ayTitleString.empty(); }));
    // Reads the contract numbers out of the grid. While the list reloads the column may be unknown
    // or a row short, so the index is checked at both ends before use.
    const auto contracts = [&] {
        std::vector<std::string> out;
        for (const auto& row : *screen->m_ayGridData())
            if (screen->m_nContactIndex >= 0 && screen->m_nContactIndex < static_cast<int>(row.size()))
                out.push_back(row[static_cast<std::size_t>(screen->m_nContactIndex)]);
        return out;
    };
    const std::vector<std::string> before = contracts();
    ASSERT_EQ(before, (std::vector<std::string>{"802", "803"})) << "the demo margin account's open orders";

    // Row 1 is contract 803, so 802 must be what remains.
    tapRow(*screen, 1);
    tap(centreOf(toolbarButton(*screen, "撤单")));
    // The panel has to reach its final place first, or the tap on its button could miss and the
    // picture would show it half way.
    finishAnimations();
    const platform::AlertId shown = presenter.topAlert();
    ASSERT_NE(shown, 0u);
    loop->runPending();
    testsupport::saveScreenshot(platform::grabScreen(), "margin_withdraw_confirmation.png");
    platform::UIView* ok = presenter.panel(shown)->viewWithTag(100);
    ASSERT_TRUE(ok);
    tap(centreOf(ok));
    // The presenter is a local object and the global pointer to it would outlive it, so the
    // recording presenter is put back once the button has been tapped.
    platform::setAlertPresenter(&comm.alerts);
    // Waits for the whole round trip: the cancel, its answer, and the reloaded list without 803.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return contracts() == std::vector<std::string>{"802"}; }))
        << testing::PrintToString(contracts());
    const auto& requests = server.tradeRequests();
    // Searched for by its action, because the reload that follows the cancel is a later request.
    const auto sent = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.action == 401; });
    ASSERT_NE(sent, requests.end());
    EXPECT_EQ(sent->field("CONTACTID"), "803");
    EXPECT_EQ(sent->field("CommBatchEntrustInfo"), std::string(",") + testserver::account::kMarginShanghaiHolder + ",803;");
    EXPECT_EQ(sent->field("Token"), testserver::account::kMarginToken);
    EXPECT_TRUE(server.problems().empty());
}

// The margin login dialog's exchange logs the demo account in to margin
// trading over the socket (104, then 340); the margin token it hands back is
// the one the margin queries then carry, and the server answers them.
TEST_F(MarginQueryLoopbackTest, AMarginLoginThenTheMarginOrders) {
    // Takes back the login and the token that SetUp had put in place, so what is found later can
    // only come from the exchange below.
    QMBServerListDeal::InitAllState(0);
    JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "");
    logintest::FakeForm form;
    form.branch = "融资融券";
    QMBVQPLLoginExchange exchange{form, QMBVQPLLoginExchange::Screen::Dialog, JY_LOGIN_MARGIN};
    exchange.m_AccountIndex = "ZJACCOUNT";
    exchange.m_YybIndex = exchange.m_YybCode = "8801";
    // Registered before OnOK, so that the exchange can receive the replies, and unregistered once
    // the form reports success.
    exchange.Register();
    ASSERT_TRUE(exchange.OnOK());
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return form.succeeded == 1; }));
    exchange.Unregister();
    EXPECT_EQ(QMBServerListDeal::IsTradeLogin(JY_LOGIN_MARGIN), 1);
    // The field was empty before the login, so this text was brought by the server's reply.
    EXPECT_EQ(JYServiceLoginData::FieldText(g_pJYLoginData->m_xyToken), testserver::account::kMarginToken);

    RegisterMarginQueryScreens();
    auto screen = showPage<QMBUISearchRZRQDRWTView>(4614);
    ASSERT_TRUE(screen);
    // Today's orders on 4614 come to four for the demo account, against the two open ones that
    // 4611 lists.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() == 4; }));
    const auto& requests = server.tradeRequests();
    std::vector<int> actions;
    for (const auto& r : requests) actions.push_back(r.action);
    // The full sequence is compared: the two login steps 104 and 340, then a single 404, with no
    // repeated or extra request.
    EXPECT_EQ(actions, (std::vector<int>{104, 340, 404}));
    EXPECT_EQ(requests.back().field("Token"), testserver::account::kMarginToken);
    EXPECT_TRUE(takeAlerts().empty());
}

}  // namespace
