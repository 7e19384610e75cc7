// The stock query screens: each screen the page factory makes asks its own
// query (action, form, extra lines, the date bar's dates); the cancel of
// today's orders by real taps: the confirmation naming the order, the
// cancelling page's refusal of a "否" row, "取消", the cancel text, the
// order held while its confirmation is open, the reload after the reply;
// the row detail pop-up stepping through the rows and cancelling through
// its owner; the funds and history trades from the loopback test server;
// and the picture of today's orders with the confirmation.
#include "support/ConfirmedProbe.h"
#include "trade/SearchScreenTestSupport.h"

#include "platform/ui/WindowAlertPresenter.h"
#include "login/QMBVQPLManageAccount.h"
#include "trade/QMBDayCommissionDetailViewController.h"

#include <algorithm>
#include <typeinfo>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::SearchViewLoopbackTest;
using searchtest::SearchViewTest;
using searchtest::screenBeijingClock;
using searchtest::screenReply;

namespace {

const std::vector<std::string> kOrderTitles{"证券代码", "证券名称", "委托价格", "股东代码", "合同编号", "可撤"};
// As the server writes them: the last cell is the cancellable flag.
const ScreenRows kOrderRows{{"600000", "浦发银行", "10.50", "A123456789", "1001", "1"},
                            {"000001", "平安银行", "12.30", "0123456789", "1002", "0"},
                            {"601318", "中国平安", "45.00", "A123456789", "1003", "1"}};
const ScreenFields kOrderColumns{{"StockIndex", "0"}, {"AccountIndex", "3"}, {"ContactIndex", "4"}, {"DrawIndex", "5"}};

class StockQueryScreenTest : public SearchViewTest {
protected:
    void TearDown() override {
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        SearchViewTest::TearDown();
    }
    // The common header the next request of that key carries; the writer
    // starts again from the same request number afterwards.
    static std::string headerOf(std::int32_t key) {
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddHeader(key, &header);
        QMBExchangeDealRequest::ResetWriterState(0);
        return std::string(header.data(), static_cast<std::size_t>(header.GetLength()));
    }
    static std::string cancelText(std::int32_t key, const std::string& account, const std::string& contract) {
        return "Action=BATCHWITHDRAW\r\nCONTACTID=" + contract + "\r\nStartPos=0\r\nMaxCount=1\r\nCommBatchEntrustInfo=," +
               account + "," + contract + ";\r\n" + headerOf(key);
    }
    // The cancel waiting in the owner's service, as it must read: under the
    // key the service gave it, never the owner's (ownerKey).
    static std::string waitingCancel(const QMBConfirmedRequests& service, std::int32_t ownerKey,
                                     const std::string& account, const std::string& contract) {
        return cancelText(testsupport::waitingKey(service, ownerKey), account, contract);
    }
    // Today's orders (3823) or the cancelling page (3805) showing the orders.
    std::shared_ptr<QMBUISearchDRWTView> ordersScreen(std::int32_t page, const ScreenFields& columns = kOrderColumns,
                                                      CGRect frame = CGRectMake(0, 0, 1024, 335)) {
        std::shared_ptr<QMBUISearchDRWTView> screen;
        if (page == 3805)
            screen = makeScreen<QMBUISearchWithdrawView>(frame, page);
        else
            screen = makeScreen<QMBUISearchDRWTView>(frame, page);
        offerOrders(*screen, columns);
        return screen;
    }
    void offerOrders(QMBUISearchDRWTView& screen, const ScreenFields& columns = kOrderColumns) {
        ScreenRows table{kOrderTitles};
        table.insert(table.end(), kOrderRows.begin(), kOrderRows.end());
        tradetest::offerTradeReply(screenReply(*screen.m_pComm(), columns, table, screen.pageType() == 3805 ? "152" : "113"));
    }
    static std::string confirmation(const std::string& code, const std::string& contract) {
        return std::string(QMBUISearchDRWTView::kConfirmCancel) + "\r\n 证券代码:" + code + "\r\n 合同编号:" + contract;
    }
    // The cancel's reply as the server writes it, to the given key.
    static void offerCancelReply(std::int32_t key, const char* errorNo, const char* message) {
        testserver::ReplyText reply;
        reply.field("Action", "BATCHWITHDRAW")
            .field("IphoneKey", std::to_string(key))
            .field("ErrorNo", errorNo)
            .field("ErrorMessage", testserver::account::gbk(message));
        tradetest::offerTradeReply(reply.text());
    }
};

TEST_F(StockQueryScreenTest, EachScreenAsksItsQuery) {
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    RegisterStockQueryScreens();
    logIn();
    const std::vector<std::string> orderButtons{"刷新", "上页", "下页", "撤单"};
    const std::vector<std::string> pageButtons{"上页", "刷新", "下页"};
    struct GoldenCase {
        std::uint32_t page;
        const std::type_info* screen;
        const std::type_info* query;
        const char* action;
        bool dated;
        const char* extra;  // the lines after the header
        const std::vector<std::string>* buttons;
    };
    const std::type_info* plain = &typeid(QMBUIBaseSearchComm);
    const GoldenCase cases[] = {
        {3805, &typeid(QMBUISearchWithdrawView), &typeid(QMBUISearchDRWTComm), "152", false, "Direction=1\r\n",
         &orderButtons},
        {3816, &typeid(QMBUISearchFundView), plain, "197", false, "ACCOUNTTYPE=ZJACCOUNT\r\naccount=\r\n", &pageButtons},
        {3821, &typeid(QMBUISearchFundView), plain, "116", false, "", &pageButtons},
        {3822, &typeid(QMBUISearchStockView), plain, "117", false, "", &pageButtons},
        {3823, &typeid(QMBUISearchDRWTView), &typeid(QMBUISearchDRWTComm), "113", false, "", &orderButtons},
        {3824, &typeid(QMBUISearchDRCJView), plain, "114", false, "", &pageButtons},
        {3825, &typeid(QMBUISearchGDZLView), plain, "122", false, "", &pageButtons},
        {3826, &typeid(QMBUISearchLSCJView), plain, "115", true, "", &pageButtons},
        {3827, &typeid(QMBUISearchPHView), plain, "123", true, "", &pageButtons},
        {3828, &typeid(QMBUISearchFundLSView), plain, "125", true, "", &pageButtons},
        {3829, &typeid(QMBUISearchJGView), &typeid(QMBUISearchJGComm), "121", true, "", &pageButtons},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.page);
        g_nPageType = 0;
        auto made = QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 1024, 335));
        auto screen = std::dynamic_pointer_cast<QMBUIBaseSearchView>(made);
        ASSERT_TRUE(screen);
        EXPECT_EQ(typeid(*screen), *c.screen);
        EXPECT_EQ(screen->pageType(), static_cast<std::int32_t>(c.page));
        EXPECT_EQ(g_nPageType, static_cast<std::int32_t>(c.page));
        EXPECT_EQ(dynamic_cast<QMBUIBaseSearchViewEx*>(screen.get()) != nullptr, c.dated);
        window->addSubview(screen);
        screens.push_back(screen);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        EXPECT_EQ(typeid(query), *c.query);
        EXPECT_EQ(query.m_nSearchT, c.dated ? QMBUIBaseSearchComm::kFormDated : QMBUIBaseSearchComm::kFormSimple);

        std::vector<std::string> titles;
        std::vector<int> columns;  // the low four bits of each button's tag
        for (const auto& item : screen->m_pToolbar()->items()) {
            titles.push_back(dynamic_cast<QMBBarButtonItem&>(*item).GetTitleString());
            columns.push_back(item->customView()->tag());
        }
        EXPECT_EQ(titles, *c.buttons);
        const std::vector<int> orderColumns{65 & 0xF, 66 & 0xF, 67 & 0xF, 68 & 0xF};
        const std::vector<int> pageColumns{66 & 0xF, 67 & 0xF, 68 & 0xF};
        EXPECT_EQ(columns, c.buttons == &orderButtons ? orderColumns : pageColumns);

        const std::string header = headerOf(query.GetRequesterKey());
        tap(centreOf(toolbarButton(*screen, "刷新")));
        const std::string dates = c.dated ? "BeginDate=20261115\r\nEndDate=20261214\r\n" : "";
        EXPECT_EQ(tradetest::requestText(query), std::string("Action=") + c.action + "\r\n" + dates +
                                             "StartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + header + c.extra);
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(takeAlerts().empty());
}

// "撤单" by real taps: the gate, the confirmation naming the order or the
// refusal, then "确定" or "取消", and the reply that reloads the orders.
TEST_F(StockQueryScreenTest, CancelTheChosenOrder) {
    const ScreenFields noContract{{"StockIndex", "0"}, {"AccountIndex", "3"}, {"DrawIndex", "5"}};
    const ScreenFields noAccount{{"StockIndex", "0"}, {"ContactIndex", "4"}, {"DrawIndex", "5"}};
    const ScreenFields noFlag{{"StockIndex", "0"}, {"AccountIndex", "3"}, {"ContactIndex", "4"}};
    const ScreenFields noCode{{"AccountIndex", "3"}, {"ContactIndex", "4"}, {"DrawIndex", "5"}};
    struct CancelCase {
        const char* name;
        std::int32_t page;
        const ScreenFields* columns;
        bool loggedIn;
        int row;
        std::optional<std::string> confirm;  // the confirmation, none: it does not open
        std::vector<std::string> alerts;     // shown instead of a confirmation
        std::vector<int> posted;
        int button;                // pressed in the confirmation
        const char* contract;      // cancelled, none: nothing is sent
        const char* account;
    };
    const std::string no = QMBUISearchDRWTView::kNotCancellable;
    const CancelCase cases[] = {
        {"a cancellable order", 3823, &kOrderColumns, true, 0, confirmation("600000", "1001"), {}, {}, 0, "1001",
         "A123456789"},
        {"today's orders let a 否 row pass", 3823, &kOrderColumns, true, 1, confirmation("000001", "1002"), {}, {}, 0,
         "1002", "0123456789"},
        {"the cancelling page refuses a 否 row", 3805, &kOrderColumns, true, 1, std::nullopt, {no}, {}, 0, nullptr,
         nullptr},
        {"the cancelling page cancels a 是 row", 3805, &kOrderColumns, true, 2, confirmation("601318", "1003"), {}, {},
         0, "1003", "A123456789"},
        {"取消 sends nothing", 3823, &kOrderColumns, true, 2, confirmation("601318", "1003"), {}, {}, 1, nullptr,
         nullptr},
        {"no ContactIndex: 撤单 does nothing", 3823, &noContract, true, 0, std::nullopt, {}, {}, 0, nullptr, nullptr},
        {"no AccountIndex: 撤单 does nothing", 3823, &noAccount, true, 0, std::nullopt, {}, {}, 0, nullptr, nullptr},
        {"no cancellable column: no flag to read", 3805, &noFlag, true, 1,
         std::string(QMBUISearchDRWTView::kConfirmCancel) + "\r\n 证券代码:000001\r\n 合同编号:1002", {}, {}, 0,
         "1002", "0123456789"},
        {"no code column: the contract alone", 3823, &noCode, true, 0,
         std::string(QMBUISearchDRWTView::kConfirmCancel) + "\r\n 合同编号:1001", {}, {}, 0, "1001", "A123456789"},
        {"without the stock login the login opens", 3823, &kOrderColumns, false, 0, std::nullopt, {}, {3801}, 0,
         nullptr, nullptr},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(c.loggedIn ? 1 : 0, JY_LOGIN_STOCK);
        auto screen = ordersScreen(c.page, *c.columns);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        tapRow(*screen, c.row);
        ASSERT_EQ(screen->m_nSelectRow(), c.row);
        posted.clear();
        takeAlerts();
        const std::string before = tradetest::requestText(query);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        EXPECT_EQ(openConfirmation(), c.confirm);
        EXPECT_EQ(posted, c.posted);
        if (!c.confirm) {
            EXPECT_EQ(takeAlerts(), c.alerts);
            EXPECT_EQ(tradetest::requestText(query), before);
            continue;
        }
        const auto* shown = comm.alerts.openAlerts().back();
        EXPECT_EQ(shown->content.title, "系统提示");
        EXPECT_EQ(shown->content.buttons, (std::vector<std::string>{"确定", "取消"}));
        // Written from the first request number on, as cancelText's header.
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        const std::string expected =
            c.contract ? waitingCancel(query.Confirmed(), query.GetRequesterKey(), c.account, c.contract) : "";
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), expected) << "the cancel waits for the connection";
        EXPECT_EQ(tradetest::requestText(query), before) << "the page's own text stays";
        EXPECT_EQ(screen->m_pTimerView != nullptr, c.contract != nullptr) << "the overlay while the cancel is out";
        if (!c.contract) continue;

        // It goes; its answer, under its own key, is handed to the query (as
        // another action than the list's): its message, then the first page
        // again.
        const std::int32_t key = testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey());
        mgrtest::connectionUp(*g_pExchangeComm);
        ASSERT_EQ(query.Confirmed().AwaitingAnswers(), 1u);
        takeAlerts();
        query.setM_StartPos(11);
        offerCancelReply(key, "0", "撤单请求已提交");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"撤单请求已提交"});
        const std::string reload = tradetest::requestText(query);
        EXPECT_EQ(tradetest::requestField(reload, "Action"), c.page == 3805 ? "152" : "113");
        EXPECT_EQ(tradetest::requestField(reload, "StartPos"), "0");
        EXPECT_EQ(query.m_StartPos(), 0);
        EXPECT_EQ(query.Confirmed().AwaitingAnswers(), 0u);
    }
}

// The account and contract go back in their 63-byte fields cut after the
// last whole GBK character, a four-byte one included.
TEST_F(StockQueryScreenTest, CancelFieldsAreCutOnACharacter) {
    logIn();
    const std::string four = "\xF0\xA0\x80\x80";  // U+20000, four bytes in GB 18030
    struct CutCase {
        const char* name;
        std::string contract;  // as the row shows it
        std::string sent;      // its bytes in the request
    };
    const CutCase cases[] = {
        {"a four-byte character across the end is left out", std::string(61, '7') + four, std::string(61, '7')},
        {"a four-byte character that ends at the end stays", std::string(59, '7') + four,
         std::string(59, '7') + testserver::account::gbk(four.c_str())},
        {"a two-byte character across the end is left out", std::string(62, '7') + "中", std::string(62, '7')},
        {"a short contract goes whole", "1001", "1001"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen<QMBUISearchDRWTView>(CGRectMake(0, 0, 1024, 335), 3823);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        ScreenRows table{kOrderTitles, {"600000", "浦发银行", "10.50", "A123456789", c.contract, "1"}};
        tradetest::offerTradeReply(screenReply(query, kOrderColumns, table, "113"));
        tapRow(*screen, 0);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        ASSERT_EQ(openConfirmation(), confirmation("600000", c.contract));
        ASSERT_TRUE(comm.alerts.pressLast(0));
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()),
                  waitingCancel(query.Confirmed(), query.GetRequesterKey(), "A123456789", c.sent));
    }
}

// A reply to the screen's own query that lands while the confirmation is
// open selects row 0 again; "确定" still cancels the order it named.
TEST_F(StockQueryScreenTest, TheConfirmedOrderIsCancelledAfterALateReply) {
    logIn();
    struct LateCase {
        const char* name;
        bool lateReply;
    };
    const LateCase cases[] = {{"no late reply", false}, {"a late reply reselects row 0", true}};
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = ordersScreen(3823);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        tapRow(*screen, 2);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        ASSERT_EQ(openConfirmation(), confirmation("601318", "1003"));
        if (c.lateReply) {
            offerOrders(*screen);
            ASSERT_EQ(screen->m_nSelectRow(), 0) << "the reply selects the first row";
        }
        ASSERT_TRUE(comm.alerts.pressLast(0));
        const std::string expected = waitingCancel(query.Confirmed(), query.GetRequesterKey(), "A123456789", "1003");
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), expected);
        // Another row and another "撤单" while the cancel waits (the user
        // gave up on the overlay): refused, and the waiting cancel is still
        // the one confirmed.
        takeAlerts();
        ASSERT_TRUE(screen->m_pTimerView);
        tap(centreOf(screen->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag)));
        loop->advance(0.02);
        tapRow(*screen, 1);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        EXPECT_FALSE(openConfirmation());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUISearchDRWTView::kCancelWaiting});
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), expected);
    }
}

// An order a "取消" let go is not cancelled later: nothing waits, and the
// connection's report sends no cancel, whatever row is chosen by then.
TEST_F(StockQueryScreenTest, CancelledConfirmationHoldsNoOrder) {
    logIn();
    auto screen = ordersScreen(3823);
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    tapRow(*screen, 2);
    tap(centreOf(toolbarButton(*screen, "撤单")));
    ASSERT_TRUE(openConfirmation());
    ASSERT_TRUE(comm.alerts.pressLast(1));
    tapRow(*screen, 1);
    EXPECT_FALSE(query.ConfirmedWaiting());
    EXPECT_EQ(testsupport::waitingText(query.Confirmed()), "");
    EXPECT_EQ(tradetest::requestText(query).find("BATCHWITHDRAW"), std::string::npos);
}

// ---- the row detail pop-up ----------------------------------------------------------

// The pop-up over a top page of the shown tab, on a screen fixture (Base).
template <class Base>
class RowDetailHost : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        root = std::make_shared<QMBUIBaseIPadViewController>();
        nav = std::make_shared<QMBUIBaseNavController>(root);
        this->window->setRootViewController(nav);
        this->finishAnimations();
        g_navigationController = nav.get();
        g_pCurrentShowVC = root.get();
        QMBDayCommissionDetailViewController::InstallAsRowDetailOpener();
    }
    void TearDown() override {
        if (root) root->PushViewController(nullptr, 0);
        this->window->setRootViewController(nullptr);
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        Base::TearDown();
    }
    QMBDayCommissionDetailViewController* shownPopup() const {
        auto* holder = dynamic_cast<platform::UINavigationController*>(root->PopoverContent());
        return holder ? dynamic_cast<QMBDayCommissionDetailViewController*>(holder->topViewController()) : nullptr;
    }
    platform::UIButton* popupButton(QMBDayCommissionDetailViewController& popup, const std::string& title) {
        for (const auto& item : popup.toolBar()->items())
            if (auto* b = dynamic_cast<QMBBarButtonItem*>(item.get()); b && b->GetTitleString() == title)
                return dynamic_cast<platform::UIButton*>(b->customView().get());
        return nullptr;
    }
    std::vector<std::string> linesOf(QMBDayCommissionDetailViewController& popup) {
        std::vector<std::string> out;
        platform::UITableView& table = *popup.m_tableView();
        table.layoutIfNeeded();
        for (int i = 0; i < table.numberOfRowsInSection(0); ++i) {
            // The line as the table shows it.
            platform::UITableViewCell* cell = table.cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(i, 0));
            std::string line;
            if (cell) labelTexts(*cell, line);
            out.push_back(line);
        }
        return out;
    }
    static void labelTexts(const platform::UIView& view, std::string& line) {
        for (const auto& v : view.subviews()) {
            if (auto* l = dynamic_cast<platform::UILabel*>(v.get()); l && !l->text().empty())
                line += (line.empty() ? "" : "=") + l->text();
            labelTexts(*v, line);
        }
    }

    std::shared_ptr<QMBUIBaseIPadViewController> root;
    std::shared_ptr<QMBUIBaseNavController> nav;
};

using RowDetailPopupTest = RowDetailHost<StockQueryScreenTest>;

// The allocation page opens it for the selected row; "上一条" and "下一条"
// step to the ends and stop there, the screen's selection going along.
TEST_F(RowDetailPopupTest, StepsThroughTheRowsToBothEnds) {
    const std::vector<std::string> titles{"流水号", "金额", "币种"};
    auto screen = makeScreen<QMBUISearchFundView>(CGRectMake(0, 0, 1024, 335), 3816);
    root->view()->addSubview(screen);
    ScreenRows table{titles, {"1", "100.00", "人民币"}, {"2", "200.00", "人民币"}, {"3", "300.00", "美元"}};
    tradetest::offerTradeReply(screenReply(*screen->m_pComm(), {}, table, "197"));
    screen->OnDetail();
    finishAnimations();
    QMBDayCommissionDetailViewController* popup = shownPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->title(), "调拨流水");
    EXPECT_EQ(popup->m_nDrawFormat, 1);
    EXPECT_EQ(popup->contentSizeForViewInPopover(), CGSizeMake(320, 453));
    EXPECT_EQ(popup->m_tableView()->frame(), CGRectMake(0, 0, 320, 372));
    EXPECT_EQ(popup->toolBar()->frame(), CGRectMake(0, 372, 320, 44));
    EXPECT_TRUE(g_pExchangeComm->m_pObjList.contains(popup)) << "it listens while shown";
    loop->runPending();
    testsupport::saveScreenshot(platform::grabScreen(), "trade_row_detail_popup.png");
    // The first line shows below the pop-up's navigation bar.
    popup->m_tableView()->layoutIfNeeded();
    platform::UITableViewCell* first = popup->m_tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(first);
    platform::UIView* bar = popup->navigationController()->navigationBar();
    const CGRect barInWindow = bar->convertRectToView(bar->bounds(), nullptr);
    EXPECT_GE(first->convertRectToView(first->bounds(), nullptr).origin.y, barInWindow.origin.y + barInWindow.size.height);

    struct StepCase {
        const char* tap;  // none: as opened
        int row;
        bool back, next;
    };
    const StepCase steps[] = {
        {nullptr, 0, false, true}, {"上一条", 0, false, true}, {"下一条", 1, true, true}, {"下一条", 2, true, false},
        {"下一条", 2, true, false}, {"上一条", 1, true, true}, {"上一条", 0, false, true},
    };
    for (const StepCase& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.tap ? s.tap : "opened") << " to " << s.row);
        if (s.tap) tap(centreOf(popupButton(*popup, s.tap)));
        EXPECT_EQ(screen->m_nSelectRow(), s.row);
        const auto& row = table[static_cast<std::size_t>(s.row) + 1];
        EXPECT_EQ(popup->subArray, row);
        EXPECT_EQ(linesOf(*popup), (std::vector<std::string>{"流水号=" + row[0], "金额=" + row[1], "币种=" + row[2]}));
        EXPECT_EQ(popupButton(*popup, "上一条")->isEnabled(), s.back);
        EXPECT_EQ(popupButton(*popup, "下一条")->isEnabled(), s.next);
    }
}

// The start option "--row-detail" gives the pages with a row detail a
// "详细" button that opens it; other pages and a start without it have none.
TEST_F(RowDetailPopupTest, TheStartOptionsButtonOpensThePopup) {
    struct Restore {
        ~Restore() { QMBUIBaseSearchView::SetDetailButtonShown(false); }
    } restore;
    struct OptionCase {
        bool option;
        std::int32_t page;
        bool button;
    };
    const OptionCase cases[] = {{true, 3816, true}, {true, 3821, false}, {false, 3816, false}};
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + (c.option ? " with the option" : " without"));
        QMBUIBaseSearchView::SetDetailButtonShown(c.option);
        g_nPageType = c.page;  // as the factory sets it before it builds
        auto screen = makeScreen<QMBUISearchFundView>(CGRectMake(0, 0, 1024, 335), c.page);
        root->view()->addSubview(screen);
        platform::UIView* button = toolbarButton(*screen, QMBUIBaseSearchView::kDetailTitle);
        ASSERT_EQ(button != nullptr, c.button);
        if (!button) continue;
        ScreenRows table{{"流水号", "金额"}, {"1", "100.00"}, {"2", "200.00"}};
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), {}, table, "197"));
        tap(centreOf(button));
        finishAnimations();
        QMBDayCommissionDetailViewController* popup = shownPopup();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->title(), "调拨流水");
    }
}

TEST_F(RowDetailPopupTest, LinesFollowTheTitles) {
    struct LineCase {
        const char* name;
        std::vector<std::string> titles;
        std::vector<std::string> row;
        std::vector<std::string> sub;
    };
    const LineCase cases[] = {
        {"more cells than titles", {"代码", "名称"}, {"600000", "浦发", "多余"}, {"600000", "浦发"}},
        {"fewer cells than titles", {"代码", "名称", "数量"}, {"600000"}, {"600000"}},
        {"no titles", {}, {"600000"}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBDayCommissionDetailViewController popup;
        popup.titileOfStock = c.titles;
        popup.ReuseOfDetailData(c.row);
        EXPECT_EQ(popup.subArray, c.sub);
    }
}

// Cancelling through its owner: the owner's confirmation for the shown order
// (held as it opened: a late reply of the orders changes nothing), and
// "确定" sends under the pop-up's key; nothing else cancels.
TEST_F(RowDetailPopupTest, ConfirmsTheShownOrderThroughItsOwner) {
    logIn();
    auto screen = ordersScreen(3823);
    tapRow(*screen, 1);
    auto popup = QMBDayCommissionDetailViewController::Open(
        *screen, QMBSearchRowDetail{"委托", 1, kOrderTitles, (*screen->m_ayGridData())[1]});
    finishAnimations();
    ASSERT_EQ(shownPopup(), popup.get());
    takeAlerts();
    popup->Operator();
    ASSERT_EQ(openConfirmation(), confirmation("000001", "1002"));
    offerOrders(*screen);  // a late reply of the orders: row 0 again
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(testsupport::waitingText(popup->Confirmed()),
              waitingCancel(popup->Confirmed(), popup->GetRequesterKey(), "0123456789", "1002"));
    EXPECT_NE(testsupport::waitingKey(popup->Confirmed(), popup->GetRequesterKey()),
              screen->m_pComm()->GetRequesterKey());
    EXPECT_EQ(testsupport::waitingText(screen->m_pComm()->Confirmed()), "") << "the screen's query sends nothing of it";
    EXPECT_TRUE(popup->m_pTimerView) << "the overlay while it waits";
    root->PushViewController(nullptr, 0);
}

// The pop-up's 撤单 names the order it shows, whatever the page under it
// selected since (a page that lands selects row 0); an order the page no
// longer lists is said and nothing opens.
TEST_F(RowDetailPopupTest, ItsCancelNamesTheOrderItShows) {
    struct Case {
        const char* name;
        ScreenRows landed;  // the page that lands under the pop-up
        bool listed;
    };
    const Case cases[] = {
        {"the order still listed", kOrderRows, true},
        {"the order gone from the page", {kOrderRows[0], kOrderRows[2]}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        auto screen = ordersScreen(3823);
        tapRow(*screen, 1);
        auto popup = QMBDayCommissionDetailViewController::Open(
            *screen, QMBSearchRowDetail{"委托", 1, kOrderTitles, (*screen->m_ayGridData())[1]});
        finishAnimations();
        ASSERT_EQ(shownPopup(), popup.get());
        ScreenRows table{kOrderTitles};
        table.insert(table.end(), c.landed.begin(), c.landed.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), kOrderColumns, table, "113"));
        ASSERT_EQ(screen->m_nSelectRow(), 0) << "the page selects its first row";
        takeAlerts();
        popup->Operator();
        if (c.listed) {
            EXPECT_EQ(openConfirmation(), confirmation("000001", "1002"));
            ASSERT_TRUE(comm.alerts.pressLast(0));
            EXPECT_EQ(testsupport::waitingText(popup->Confirmed()),
                      waitingCancel(popup->Confirmed(), popup->GetRequesterKey(), "0123456789", "1002"));
        } else {
            EXPECT_FALSE(openConfirmation());
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUISearchDRWTView::kNoLongerListed});
            EXPECT_EQ(testsupport::waitingText(popup->Confirmed()), "");
        }
        root->PushViewController(nullptr, 0);
    }
}

TEST_F(RowDetailPopupTest, AScreenWithoutTheCancelOffersNone) {
    logIn();
    auto positions = makeScreen(CGRectMake(0, 0, 1024, 335));
    ScreenRows table{{"证券代码"}, {"600000"}};
    tradetest::offerTradeReply(screenReply(*positions->m_pComm(), {}, table));
    auto popup = QMBDayCommissionDetailViewController::Open(*positions, QMBSearchRowDetail{"持仓", 1, {"证券代码"}, {"600000"}});
    ASSERT_TRUE(popup);
    takeAlerts();
    popup->Operator();
    EXPECT_FALSE(openConfirmation());
}

// ---- over the loopback test server -------------------------------------------------

class StockQueryLoopbackTest : public SearchViewLoopbackTest {};
using RowDetailLoopbackTest = RowDetailHost<SearchViewLoopbackTest>;

// The pop-up's cancel against the demo account: it goes under a key of its
// own, and the server's answer, handed to the pop-up, shows its message and
// closes the pop-up with the orders reloaded; a session the server ended
// logs out and in instead.
TEST_F(RowDetailLoopbackTest, CancelsThroughItsOwner) {
    namespace account = testserver::account;
    RegisterStockQueryScreens();
    logIn();
    struct OwnerCase {
        const char* name;
        int errorNo;  // 0: the server's own answer
        const char* message;
        bool closed;
        std::vector<std::string> alerts;
        std::vector<int> posted;  // the logout tells of the login change (3835) itself
    };
    const OwnerCase cases[] = {
        {"accepted", 0, account::kCancelMessage, true, {account::kCancelMessage}, {}},
        {"refused", -1, "该委托已成交", true, {"该委托已成交"}, {}},
        {"the session ended", -207001, "交易超时", false, {"交易超时", "帐号已经登出。"},
         {3413, 3413, 3802, 3835, 3801}},
    };
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        auto screen = std::dynamic_pointer_cast<QMBUISearchDRWTView>(
            QMBUIBaseJYClientList::GetBaseSearchView(3823, CGRectMake(0, 0, 1024, 335)));
        ASSERT_TRUE(screen);
        root->view()->addSubview(screen);
        screens.push_back(screen);
        screen->viewDidAppear(true);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() >= 2; }));
        tapRow(*screen, 1);
        const std::string contract = (*screen->m_ayGridData())[1][static_cast<std::size_t>(screen->m_nContactIndex)];
        auto popup = QMBDayCommissionDetailViewController::Open(
            *screen, QMBSearchRowDetail{"委托", 1, *screen->m_ayTitleData(), (*screen->m_ayGridData())[1]});
        finishAnimations();
        ASSERT_EQ(shownPopup(), popup.get());
        takeAlerts();
        popup->Operator();
        ASSERT_TRUE(openConfirmation());
        if (c.errorNo != 0) controls->failNext(account::kCancel, c.errorNo, c.message);
        posted.clear();
        const std::size_t requests = server.tradeRequests().size();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        takeAlerts();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !comm.alertMessages().empty(); }));
        const auto& sent = server.tradeRequests();
        ASSERT_GT(sent.size(), requests) << testing::PrintToString(comm.alertMessages());
        EXPECT_EQ(sent[requests].field("Action"), "BATCHWITHDRAW");
        EXPECT_EQ(sent[requests].field("CONTACTID"), contract);
        tradetest::expectOwnKey(server, sent[requests], popup->GetRequesterKey());
        EXPECT_NE(sent[requests].field("IphoneKey"), std::to_string(screen->m_pComm()->GetRequesterKey()));
        EXPECT_EQ(takeAlerts(), c.alerts);
        EXPECT_EQ(shownPopup() == nullptr, c.closed);
        EXPECT_EQ(posted, c.posted);
        if (c.closed) {
            ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
                return server.tradeRequests().size() > requests + 1 &&
                       server.tradeRequests().back().field("Action") == "113";
            })) << "the orders reload";
        }
        root->PushViewController(nullptr, 0);
        screen->viewDidDisappear(true);
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(server.problems().empty());
}


// The funds and the history trades as the page factory makes them, their
// first pages from the test server's demo account.
// Every stock query against the demo account: the request as the server
// saw it, and a first page under its titles (the rows themselves where the
// server's tables are at hand).
TEST_F(StockQueryLoopbackTest, EveryQueryHasAFirstPageFromTheServer) {
    namespace account = testserver::account;
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    RegisterStockQueryScreens();
    logIn();
    struct ServerCase {
        std::uint32_t page;
        const char* asked;  // action and dates as the server saw them
        testserver::account::Rows table;  // empty: any rows
    };
    const ServerCase cases[] = {
        {3821, "116@0@@", account::moneyRows()},
        {3826, "115@0@20261115@20261214", account::historyTradePage(20261115, 20261214, 0, 10)},
        {3805, "152@0@@", {}},
        {3816, "197@0@@", {}},
        {3822, "117@0@@", account::positionPage(0, 10)},
        {3823, "113@0@@", {}},
        {3824, "114@0@@", {}},
        {3825, "122@0@@", {}},
        {3827, "123@0@20261115@20261214", {}},
        {3828, "125@0@20261115@20261214", {}},
        {3829, "121@0@20261115@20261214", {}},
    };
    auto utf8 = [](const std::string& cell) { return cell.empty() ? std::string(" ") : platform::gb18030ToUtf8(cell).value_or("?"); };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.page);
        auto screen = std::dynamic_pointer_cast<QMBUIBaseSearchView>(
            QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 1024, 335)));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
        screens.push_back(screen);
        const std::size_t before = server.tradeRequests().size();
        screen->viewDidAppear(true);
        QMBUITradeGridView& grid = *screen->m_pGridView();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !grid.m_pINTitleView()->ayTitleString.empty(); }));
        EXPECT_FALSE(grid.m_pINHeaderView()->ayHeaderString.empty());
        EXPECT_NE(grid.m_pINTitleView()->ayTitleString.front(), QMBUIBaseSearchView::kNoRecord);
        if (!c.table.empty()) {
            std::vector<std::string> firstColumn;
            for (std::size_t i = 1; i < c.table.size(); ++i) firstColumn.push_back(utf8(c.table[i][0]));
            EXPECT_EQ(grid.m_pINTitleView()->ayTitleString, firstColumn);
            EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, utf8(c.table[0][0]));
        }
        ASSERT_EQ(server.tradeRequests().size(), before + 1);
        const auto& r = server.tradeRequests().back();
        EXPECT_EQ(r.field("Action") + "@" + r.field("StartPos") + "@" + r.field("BeginDate") + "@" + r.field("EndDate"),
                  c.asked);
        screen->viewDidDisappear(true);
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(server.problems().empty());
    EXPECT_TRUE(takeAlerts().empty());
}

// The shareholder accounts: the kinds the server sends as codes show under
// the names of the login's table of account kinds; a code the table lacks
// shows as it came. The rows themselves keep the server's codes.
TEST_F(StockQueryLoopbackTest, TheShareholderAccountsShowTheirKindsByName) {
    RegisterStockQueryScreens();
    logIn();
    struct KindCase {
        const char* name;
        std::vector<std::pair<const char*, const char*>> table;  // code, name
        std::vector<std::string> shown;
    };
    const KindCase cases[] = {
        {"the login's kinds", {{"ZJACCOUNT", "资金帐号"}, {"SHACCOUNT", "上海A股"}, {"SZACCOUNT", "深圳A股"}},
         {"上海A股", "深圳A股"}},
        {"a table without them", {{"ZJACCOUNT", "资金帐号"}}, {"SHACCOUNT", "SZACCOUNT"}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_AccountTypeArray.clear();
        for (const auto& [code, name] : c.table) g_AccountTypeArray.push_back(MakeAccountTypeRow(code, name));
        auto screen = showPage(3825);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(titled(*screen));
        QMBUITradeGridView& grid = *screen->m_pGridView();
        EXPECT_EQ(grid.m_pINTitleView()->ayTitleString, c.shown);
        ASSERT_FALSE(screen->m_ayGridData()->empty());
        EXPECT_EQ((*screen->m_ayGridData())[0][0], testserver::account::kShanghaiHolderType);
        screen->viewDidDisappear(true);
        screen->removeFromSuperview();
    }
    g_AccountTypeArray.clear();
}

// The cancelling page against the demo account: an order chosen by a tap,
// "撤单", "确定"; the server cancels it and the reloaded list no longer holds it.
TEST_F(StockQueryLoopbackTest, AnOrderCancelledByTapsLeavesTheList) {
    RegisterStockQueryScreens();
    logIn();
    auto screen = showPage<QMBUISearchWithdrawView>(3805);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(titled(*screen));
    const auto contracts = [&] {
        std::vector<std::string> out;
        for (const auto& row : *screen->m_ayGridData())
            if (screen->m_nContactIndex >= 0 && screen->m_nContactIndex < static_cast<int>(row.size()))
                out.push_back(row[static_cast<std::size_t>(screen->m_nContactIndex)]);
        return out;
    };
    const std::vector<std::string> before = contracts();
    ASSERT_GE(before.size(), 2u) << "the demo account has open orders";
    const std::string chosen = before[1];

    tapRow(*screen, 1);
    tap(centreOf(toolbarButton(*screen, "撤单")));
    const std::optional<std::string> asked = openConfirmation();
    ASSERT_TRUE(asked);
    EXPECT_NE(asked->find(chosen), std::string::npos) << *asked;
    const std::size_t shown = comm.alertMessages().size();
    ASSERT_TRUE(comm.alerts.pressLast(0));
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
        const auto now = contracts();
        return comm.alertMessages().size() > shown && std::find(now.begin(), now.end(), chosen) == now.end();
    })) << testing::PrintToString(contracts());
    const auto& cancel = server.tradeRequests();
    const auto sent = std::find_if(cancel.begin(), cancel.end(),
                                   [](const auto& r) { return r.field("Action") == "BATCHWITHDRAW"; });
    ASSERT_NE(sent, cancel.end());
    EXPECT_EQ(sent->field("CONTACTID"), chosen);
    EXPECT_EQ(contracts().size(), before.size() - 1) << "only the chosen order left the list";
    EXPECT_TRUE(server.problems().empty());
}

// ---- the picture ---------------------------------------------------------------------

TEST_F(StockQueryScreenTest, TodaysOrdersWithTheCancelConfirmation) {
    logIn();
    platform::WindowAlertPresenter presenter(window.get());
    platform::setAlertPresenter(&presenter);
    window->setBackgroundColor(platform::UIColor::blackColor());
    auto screen = ordersScreen(3823, kOrderColumns, CGRectMake(0, 0, 1024, 600));
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    tapRow(*screen, 2);
    tap(centreOf(toolbarButton(*screen, "撤单")));
    finishAnimations();
    const platform::AlertId shown = presenter.topAlert();
    ASSERT_NE(shown, 0u);
    loop->runPending();
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "trade_orders_cancel_confirmation.png");

    platform::UIView* ok = presenter.panel(shown)->viewWithTag(100);
    ASSERT_TRUE(ok);
    tap(centreOf(ok));
    EXPECT_EQ(testsupport::waitingText(query.Confirmed()),
              waitingCancel(query.Confirmed(), query.GetRequesterKey(), "A123456789", "1003"));
    platform::setAlertPresenter(&comm.alerts);

    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture.copy(0, 0, 1024, 600),
                                                                  "trade_orders_cancel_confirmation.png", &written);
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

}  // namespace
