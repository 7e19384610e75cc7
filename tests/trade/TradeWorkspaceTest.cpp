// The trading workspace: its page factory as a table; menu taps through the
// real left menu (commands posted, the login gate of each range, the shown
// entry tapped again); new screens wired by "SearchToTrade"; the mini chart
// under the screen, following a code picked in a grid or typed in an order
// panel, the fund pages' rule and the swipes that toggle it; the account
// change while hidden; the trade login change; the menu picked afresh
// after a trade account was added.
#include "../market/MarketTestSupport.h"
#include "../ui/UITestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "login/QMBAddAccountViewController.h"
#include "market/QMBCMsgWnd.h"
#include "market/QMBStockTypeEx.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/Weak.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseLeftView.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIReserveMsgView.h"
#include "trade/TradeTestSupport.h"
#include "trade/QMBUIStockBuySaleView.h"
#include "trade/QMBUIStockTradeChangePWView.h"
#include "trade/StockQueryScreens.h"
#include "transfer/QMBUIStockBankCardTrans.h"
#include "margin/MarginQueryScreens.h"
#include "transfer/QMBUIStockRZRQBankCardTrans.h"
#include "margin/QMBUIStockRZRQFundReturnView.h"
#include "margin/QMBUIStockRZRQOrderViews.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;

namespace {

testserver::MarketStock workspaceStock(std::uint16_t type, const char* code, const char* name) {
    return testserver::MarketStock{type, code, testserver::gbk(name), "", 1000, 50};
}

std::string workspaceBlock(std::uint16_t type, const std::vector<testserver::MarketStock>& stocks) {
    testserver::MarketBlockData b;
    b.name = "测试";
    b.type = type;
    b.stocks = stocks;
    return b.bytes();
}

std::string chartCode(const QMBUIBaseHQView* chart) {
    if (!chart) return "(no chart)";
    const char* code = const_cast<QMBUIBaseHQView*>(chart)->GetStock()->m_ciStockCode.m_cCode;
    return std::string(code, strnlen(code, 6));
}

class TradeWorkspaceTest : public tradetest::WorkspaceHost<uitest::UIKitTest> {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
        // The code tables of the demo account's holdings.
        g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        g_pDealInitStock->SetCommDataManager(&codeTableLink);
        markettest::deliver(
            *g_pDealInitStock,
            markettest::initAnswer(
                {workspaceBlock(0x1100, {workspaceStock(0x1100, "1A0001", "上证指数"),
                                         workspaceStock(0x1101, "600000", "浦发银行"),
                                         workspaceStock(0x1101, "600010", "包钢股份")}),
                 workspaceBlock(0x1200, {workspaceStock(0x1200, "2A01", "深证成指"),
                                         workspaceStock(0x1201, "000001", "平安银行")})}));
    }
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        QMBExchangeDealRequest::ResetWriterState(0);
        g_pDealInitStock.reset();
        g_pStockTypeEx.reset();
        g_pSystermConfig.reset();
        g_nPageType = 0;
        UIKitTest::TearDown();
    }

    static void logIn(std::int32_t type = JY_LOGIN_STOCK) { QMBServerListDeal::SetTradeLogState(1, type); }
    static void setSearchToTrade(int value) {
        if (!g_pSystermConfig) g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_bSearchToTrade = static_cast<std::int8_t>(value);
    }

    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    // An entry the shipped menu does not list, at the end of the menu.
    void addEntry(std::uint32_t id, const std::string& name) {
        QMBMyMenuView* menu = page->m_pLeftView();
        menu->m_pMenu()->AppendMenu(0, id, name);
        menu->SetMenu(menu->m_pMenu());
    }
    // A horizontal drag across the middle of the mini chart.
    void swipeChart(int dir) {
        QMBUIBaseHQView* chart = page->m_pHQView();
        ASSERT_NE(chart, nullptr);
        const CGPoint mid = centreOf(chart);
        const double dx = dir == 37 ? -120 : 120;
        drag(mid, CGPointMake(mid.x + dx, mid.y));
        loop->runPending();
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    markettest::SendRecorder codeTableLink;
    std::vector<int> posted;
};

}  // namespace

// Each page id makes its screen class with its page type; a trade page
// whose screen is not built yet says so; an id that is no trade page gets
// page type -1. The full-height pages have no chart under them.
TEST_F(TradeWorkspaceTest, FactoryMakesEachPageWithItsTypeAndHeight) {
    struct FactoryRow {
        std::uint32_t id;
        const std::type_info& kind;
        std::int32_t pageType;
        bool fullHeight;
    };
    const FactoryRow rows[] = {
        {3803, typeid(QMBUIStockBuyView), 3803, false},
        {3804, typeid(QMBUIStockSaleView), 3804, false},
        {3822, typeid(QMBUISearchStockView), 3822, false},
        {3826, typeid(QMBUISearchLSCJView), 3826, true},
        {3807, typeid(QMBUIStockTradeChangePWView), 3807, false},
        {3808, typeid(QMBUIStockBankCardTrans), 3808, false},
        {3809, typeid(QMBUIStockBankCardTransDealer), 3809, false},
        {3810, typeid(QMBUIStockBankCardTransHistory), 3810, true},
        {3844, typeid(QMBUIReserveMsgView), 3844, false},
        {4001, typeid(QMBUITradeComingView), 4001, false},
        {4031, typeid(QMBUITradeComingView), 4031, true},
        {4602, typeid(QMBUIStockRZRQBuyView), 4602, false},
        {4605, typeid(QMBUIStockRZRQSaleView), 4605, false},
        {4608, typeid(QMBUIStockRZRQFundReturnView), 4608, false},
        {4609, typeid(QMBUIStockRZRQStockReturnView), 4609, false},
        {4631, typeid(QMBUIStockRZRQBankCardTrans), 4631, false},
        {4632, typeid(QMBUIStockRZRQBankCardTransHistory), 4632, true},
        {4699, typeid(QMBUISearchRZRQLSCJView), 4699, true},
        {3830, typeid(QMBUITradeComingView), -1, false},
        {3841, typeid(QMBUITradeComingView), -1, true},
        {4470, typeid(QMBUITradeComingView), -1, false},
    };
    logIn();
    showWorkspace();
    const CGSize centre = page->m_pCenterView()->frame().size;
    for (const FactoryRow& r : rows) {
        SCOPED_TRACE(r.id);
        g_nPageType = 0;
        const CGRect frame = page->GetBaseTradeFrame(r.id);
        auto screen = QMBUIBaseJYClientList::GetBaseSearchView(r.id, frame);
        ASSERT_TRUE(screen);
        const QMBUIBaseTradeView& made = *screen;
        EXPECT_EQ(typeid(made), r.kind);
        EXPECT_EQ(screen->pageType(), r.pageType);
        EXPECT_EQ(g_nPageType, r.pageType);
        EXPECT_EQ(QMBUIBaseJYClientList::IsFullHeightPage(static_cast<std::int32_t>(r.id)), r.fullHeight);
        EXPECT_EQ(frame, CGRectMake(0, 0, centre.width, r.fullHeight ? centre.height : 335));
        if (auto* coming = dynamic_cast<QMBUITradeComingView*>(screen.get())) {
            EXPECT_EQ(coming->m_pTextLabel()->text(), QMBUITradeComingView::kComingText);
        }
    }
}

// Opening a page through the menu places the screen and the chart: a
// full-height page hides the chart, the next page brings it back.
TEST_F(TradeWorkspaceTest, MenuPagesPlaceTheScreenAndTheChart) {
    logIn();
    showWorkspace();
    QMBUIBaseHQView* first = page->m_pHQView();
    ASSERT_NE(first, nullptr) << "the first layout makes the chart";
    EXPECT_EQ(first->pageType(), 22);
    EXPECT_EQ(chartCode(first), "1A0001") << "the fixed default security";
    EXPECT_EQ(first->delegate(), static_cast<QMBUIBaseHQViewDelegate*>(page.get()));
    EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.contains(first->GetMsgWnd())) << "the chart is on the quote connection";
    ASSERT_TRUE(openEntry("查询"));
    struct PlaceRow {
        const char* entry;
        std::int32_t id;
        bool chart;
    };
    const PlaceRow rows[] = {{"资金股份", 3822, true}, {"历史成交", 3826, false}, {"资金股份", 3822, true}};
    for (const PlaceRow& r : rows) {
        SCOPED_TRACE(r.entry);
        ASSERT_TRUE(openEntry(r.entry));
        const CGSize centre = page->m_pCenterView()->frame().size;
        EXPECT_EQ(page->m_nPreDisplayID, r.id);
        ASSERT_NE(page->m_pGridView(), nullptr);
        EXPECT_EQ(page->m_pGridView()->pageType(), r.id);
        EXPECT_EQ(page->m_pGridView()->frame(), CGRectMake(0, 0, centre.width, r.chart ? 335 : centre.height));
        EXPECT_EQ(page->IsShowHQView(), r.chart);
        EXPECT_EQ(page->m_pHQView()->isHidden(), !r.chart);
        EXPECT_EQ(page->m_pHQView()->frame(), CGRectMake(0, 335, centre.width, centre.height - 335));
        EXPECT_EQ(page->m_pHQView(), first) << "the chart lives on";
    }
}

// The menu's handle stands beside the work area, open and collapsed, so a
// tap just right of it reaches the screen (the first toolbar button of
// every screen lies there), not the handle.
TEST_F(TradeWorkspaceTest, TheMenuHandleStandsClearOfTheWorkArea) {
    platform::UIImage::setFakeImage("QMBMenuSplitter.png", CGSizeMake(5, 40));
    platform::UIImage::setFakeImage("QMBMenuSplitterBtn.png", CGSizeMake(30, 60));
    logIn();
    for (const std::uint32_t type : {256u, 512u}) {
        SCOPED_TRACE(type);
        showWorkspace(type);
        QMBUIBaseLeftView* panel = page->m_pLeftBaseView();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->HasHideControl());
        const platform::UIView* handle = panel->viewWithTag(QMBUIBaseLeftView::kButtonTag);
        ASSERT_NE(handle, nullptr);
        platform::UIView* centre = page->m_pCenterView();
        for (const bool collapsed : {false, true}) {
            SCOPED_TRACE(collapsed ? "collapsed" : "open");
            if (collapsed) {
                tap(centreOf(handle));
                finishAnimations();
            }
            ASSERT_FALSE(handle->isHidden());
            const CGRect knob = handle->convertRectToView(handle->bounds(), nullptr);
            const CGRect work = centre->convertRectToView(centre->bounds(), nullptr);
            EXPECT_FALSE(CGRectIntersectsRect(knob, work))
                << testsupport::rectText(knob) << " over " << testsupport::rectText(work);
            EXPECT_EQ(work.origin.x + work.size.width, 1024) << "the work area keeps the page's right edge";
            const CGPoint beside = CGPointMake(CGRectGetMaxX(knob) + 1, CGRectGetMidY(knob));
            platform::UIView* hit = window->hitTest(beside, nullptr);
            ASSERT_NE(hit, nullptr);
            EXPECT_TRUE(hit == centre || hit->isDescendantOfView(centre)) << "a tap beside the handle reaches the screen";
        }
    }
}

// Logins and logouts are posted as they are; a page of a range without its
// login opens that login and keeps the shown screen; pages outside the
// ranges need no login here.
TEST_F(TradeWorkspaceTest, MenuTapsPostCommandsAndGateByRange) {
    struct TapRow {
        std::uint32_t id;
        std::vector<int> posts;  // messages the tap posts
        bool opens;              // the tap makes a new screen
    };
    const TapRow rows[] = {
        {3801, {3801}, false}, {3802, {3802}, false}, {4201, {4201}, false}, {4205, {4205}, false},
        {4468, {4468}, false}, {4469, {4469}, false}, {4650, {4650}, false},
        {4602, {4649}, false},  // margin page, no margin login
        {4210, {4201}, false},  // futures page, no futures login
        {3808, {}, true},       // stock page with the stock login
        {4470, {}, true},       // Hong Kong page: the menu asks no login
    };
    logIn();
    showWorkspace();
    ASSERT_TRUE(openEntry("买入"));
    for (const TapRow& r : rows) addEntry(r.id, "页" + std::to_string(r.id));
    for (const TapRow& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_TRUE(openEntry("买入"));
        // Watched, not compared by address: a new screen may take the freed
        // old one's address.
        const platform::Weak<QMBUIBaseTradeView> before(page->m_pGridView());
        ASSERT_EQ(page->m_nPreDisplayID, 3803);
        posted.clear();
        ASSERT_TRUE(openEntry("页" + std::to_string(r.id)));
        EXPECT_EQ(posted, r.posts);
        EXPECT_EQ(before.get() != page->m_pGridView(), r.opens);
        EXPECT_EQ(page->m_nPreDisplayID, r.opens ? static_cast<std::int32_t>(r.id) : 3803);
        EXPECT_EQ(page->m_pGridView()->superview(), page->m_pCenterView());
    }
    // A pick from another of the page's menus (its pop-up lists) opens nothing.
    const auto sell = page->m_pLeftView()->m_pMenuShow()->GetDataAt(1);
    ASSERT_EQ(sell->m_nID, 3804u);
    page->OnMenu(static_cast<int>(page->m_pLeftView()->m_nMenuType()) + 1, sell.get());
    EXPECT_EQ(page->m_nPreDisplayID, 4470);
    // Without the stock login a stock page opens the stock login.
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    posted.clear();
    QMBUIBaseTradeView* before = page->m_pGridView();
    ASSERT_TRUE(openEntry("卖出"));
    EXPECT_EQ(posted, std::vector<int>{3801});
    EXPECT_EQ(page->m_pGridView(), before);
}

// New order screens under each "SearchToTrade": the panel always tells the
// workspace what is typed; the grid's picks go to the workspace under 0,
// under 2 on the buy page only, else to the panel.
TEST_F(TradeWorkspaceTest, OrderScreensWiredBySearchToTrade) {
    struct WireRow {
        int setting;
        const char* entry;
        std::int32_t id;
        bool picksToWorkspace;
    };
    const WireRow rows[] = {
        {0, "买入", 3803, true},  {0, "卖出", 3804, true},  {1, "买入", 3803, false},
        {1, "卖出", 3804, false}, {2, "买入", 3803, true},  {2, "卖出", 3804, false},
    };
    logIn();
    showWorkspace();
    for (const WireRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.setting) + " " + r.entry);
        setSearchToTrade(r.setting);
        // A new screen each time: another page first.
        ASSERT_TRUE(openEntry(r.id == 3803 ? "卖出" : "买入"));
        ASSERT_TRUE(openEntry(r.entry));
        auto* screen = dynamic_cast<QMBUIBaseSearchViewBS*>(page->m_pGridView());
        ASSERT_NE(screen, nullptr);
        QMBUIBaseBuySaleView* panel = screen->m_pDateView();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->m_pDelegate.get(), static_cast<OnSearchViewPostMsg*>(page.get()));
        EXPECT_EQ(panel->pageType(), r.id);
        OnSearchViewPostMsg* picks = screen->delegate.get();
        EXPECT_EQ(picks, r.picksToWorkspace ? static_cast<OnSearchViewPostMsg*>(page.get())
                                            : static_cast<OnSearchViewPostMsg*>(panel));
    }
}

// The chart follows a known code; unknown and one-character codes leave it;
// on the fund pages a Shanghai or Shenzhen code shows the fixed index.
TEST_F(TradeWorkspaceTest, ChartFollowsKnownCodesAndTheFundPageRule) {
    struct FollowRow {
        const char* name;
        std::uint32_t id;  // the page shown
        const char* code;
        int market;
        const char* shown;
    };
    const FollowRow rows[] = {
        {"a fund page", 4001, "600010", -1, "1A0001"},
        {"the last fund page", 4199, "000001", -1, "1A0001"},
        {"not a fund page", 4004, "600010", -1, "600010"},
        {"a Shanghai code", 3822, "600010", -1, "600010"},
        {"a Shenzhen code", 3822, "000001", -1, "000001"},
        {"the market given", 3822, "600000", 0x1101, "600000"},
        {"the wrong market", 3822, "600000", 0x1201, "1A0001"},
        {"an unknown code", 3822, "688999", -1, "1A0001"},
        {"one character", 3822, "6", -1, "1A0001"},
    };
    logIn();
    showWorkspace();
    for (const FollowRow& r : rows)
        if (r.id != 3822) addEntry(r.id, "页" + std::to_string(r.id));
    for (const FollowRow& r : rows) {
        SCOPED_TRACE(r.name);
        if (page->m_nPreDisplayID != static_cast<std::int32_t>(r.id)) {
            if (r.id == 3822) {
                ASSERT_TRUE(openEntry("查询"));
                ASSERT_TRUE(openEntry("资金股份"));
            } else {
                ASSERT_TRUE(openEntry("页" + std::to_string(r.id)));
            }
        }
        ASSERT_EQ(page->m_nPreDisplayID, static_cast<std::int32_t>(r.id));
        page->OnSearchViewSel(page->m_pGridView(), "1A0001", 0x1100);
        ASSERT_EQ(chartCode(page->m_pHQView()), "1A0001");
        page->OnSearchViewSel(page->m_pGridView(), r.code, r.market);
        EXPECT_EQ(chartCode(page->m_pHQView()), r.shown);
    }
}

// Two swipes the same way bring the chart back to the view it started
// with; each swipe keeps the security, the frame and the delegate.
TEST_F(TradeWorkspaceTest, SwipesToggleTimeShareAndKLine) {
    logIn();
    showWorkspace();
    page->OnSearchViewSel(nullptr, "600000", -1);
    for (int dir : {37, 39}) {
        SCOPED_TRACE(dir);
        const CGRect frame = page->m_pHQView()->frame();
        std::vector<int> types;
        std::vector<std::string> codes;
        for (int swipe = 0; swipe < 2; ++swipe) {
            swipeChart(dir);
            QMBUIBaseHQView* chart = page->m_pHQView();
            types.push_back(chart->pageType());
            codes.push_back(chartCode(chart));
            EXPECT_EQ(chart->frame(), frame);
            EXPECT_EQ(chart->superview(), page->m_pCenterView());
            EXPECT_EQ(chart->delegate(), static_cast<QMBUIBaseHQViewDelegate*>(page.get()));
            EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.contains(chart->GetMsgWnd()));
        }
        EXPECT_EQ(types, (std::vector<int>{21, 22}));
        EXPECT_EQ(codes, (std::vector<std::string>{"600000", "600000"}));
        EXPECT_EQ(page->m_pCenterView()->subviews().size(), 2u) << "the old chart is gone";
    }
    EXPECT_EQ(page->GetPreHisTrendDate(), page->m_pHQView()->GetPreActiveDate());
    EXPECT_EQ(page->GetNextHisTrendDate(), page->m_pHQView()->GetNextActiveDate());
}

// ---- over the loopback test server ------------------------------------------------

class TradeWorkspaceLoopbackTest : public TradeWorkspaceTest {
protected:
    void SetUp() override {
        TradeWorkspaceTest::SetUp();
        ASSERT_TRUE(demo.start());
    }
    int requestsOf(const std::string& action) const {
        int n = 0;
        for (const auto& r : server.tradeRequests()) n += r.field("Action") == action ? 1 : 0;
        return n;
    }
    QMBUISearchStockView* positions() const { return dynamic_cast<QMBUISearchStockView*>(page->m_pGridView()); }

    tradetest::DemoAccountServer demo;
    TestServer& server = demo.server;
    std::shared_ptr<testserver::AccountControls>& controls = demo.controls;
};

// The shown entry tapped again loads its first page again in the same screen.
TEST_F(TradeWorkspaceLoopbackTest, ShownEntryTappedTwiceReloadsTheSameScreen) {
    logIn();
    showWorkspace();
    ASSERT_TRUE(openEntry("查询"));
    ASSERT_TRUE(openEntry("资金股份"));
    QMBUISearchStockView* screen = positions();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }));
    // The buy page shown first lists the holdings too.
    const int before = requestsOf("117");
    ASSERT_TRUE(openEntry("资金股份"));
    EXPECT_EQ(positions(), screen) << "not made again";
    EXPECT_TRUE(testsupport::processEventsAndClockUntil([&] { return requestsOf("117") == before + 1; }));
}

// A holding picked by a finger in the grid moves the chart under
// "SearchToTrade" 2 on the buy page and fills the panel on the sell page;
// a code typed into the panel moves the chart on both.
TEST_F(TradeWorkspaceLoopbackTest, PickedAndTypedCodesReachChartOrPanel) {
    namespace account = testserver::account;
    const account::Rows rows = account::positionPage(0, 10);
    ASSERT_GE(rows.size(), 4u);
    const std::string third = rows[3][0];
    ASSERT_EQ(third, "600010") << "the code tables of this test hold it";
    struct PickRow {
        const char* entry;
        std::string chartAfterPick;
        std::string panelAfterPick;
    };
    // On the sell page the panel, filled, tells the workspace in turn.
    const PickRow cases[] = {{"买入", third, ""}, {"卖出", third, third}};
    setSearchToTrade(2);
    logIn();
    showWorkspace();
    for (const PickRow& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(openEntry(c.entry));
        auto* screen = dynamic_cast<QMBUIBaseSearchViewBS*>(page->m_pGridView());
        ASSERT_NE(screen, nullptr);
        QMBUIBaseBuySaleView* panel = screen->m_pDateView();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() >= 3; }));
        page->OnSearchViewSel(nullptr, "1A0001", 0x1100);
        panel->tfCode()->setText("");
        tap(screen->m_pGridView()->m_pINGridView()->convertPointToView(CGPointMake(40, 2 * 34 + 10), nullptr));
        loop->runPending();
        EXPECT_EQ(chartCode(page->m_pHQView()), c.chartAfterPick);
        EXPECT_EQ(panel->tfCode()->text(), c.panelAfterPick);
        // Typed into the panel: the chart follows.
        page->OnSearchViewSel(nullptr, "1A0001", 0x1100);
        tap(centreOf(panel->tfCode()));
        QLineEdit* editor = platform::lineEditOf(panel->tfCode());
        while (!panel->tfCode()->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, "600000");
        loop->advance(0.5);
        EXPECT_EQ(chartCode(page->m_pHQView()), "600000");
    }
}

// Another account logged in while the workspace was hidden: the screen is
// cleared as it shows again; the same account keeps the rows.
TEST_F(TradeWorkspaceLoopbackTest, AccountChangeWhileHiddenClearsTheScreen) {
    struct AccountRow {
        const char* name;
        const char* accountOnReturn;
        bool cleared;
    };
    const AccountRow rows[] = {{"same account", "10880001", false}, {"another account", "10880002", true}};
    for (const AccountRow& r : rows) {
        SCOPED_TRACE(r.name);
        logIn();
        g_nsCurLoginAccount = "10880001";
        showWorkspace();
        g_navigationController = nav.get();
        // A finished login tells the shown workspace.
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, platform::MsgParam(3), platform::MsgParam(0));
        loop->runPending();
        EXPECT_EQ(page->loginAccount, "10880001");
        ASSERT_TRUE(openEntry("查询"));
        ASSERT_TRUE(openEntry("资金股份"));
        QMBUISearchStockView* screen = positions();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }));
        // Another page over the workspace, then back.
        auto other = std::make_shared<platform::UIViewController>();
        nav->pushViewController(other, false);
        finishAnimations();
        loop->advance(0.3);
        g_nsCurLoginAccount = r.accountOnReturn;
        nav->popViewControllerAnimated(false);
        finishAnimations();
        EXPECT_EQ(screen->m_ayGridData()->empty(), r.cleared);
        EXPECT_EQ(page->loginAccount, r.accountOnReturn);
        closeWorkspace();
        loop->runPending();
    }
}

// Message 3835 while the workspace shows: a login that starts (2) leaves the
// screen as it is; a finished login (3) clears it, takes the new account and
// selects the first menu entry again, which loads afresh.
TEST_F(TradeWorkspaceLoopbackTest, TradeLoginChangeByKind) {
    struct KindRow {
        int kind;
        bool cleared;
        const char* account;
        std::int32_t shown;
    };
    const KindRow rows[] = {{2, false, "", 3822}, {3, true, "10880002", 3803}};
    for (const KindRow& r : rows) {
        SCOPED_TRACE(r.kind);
        logIn();
        showWorkspace();
        g_navigationController = nav.get();
        ASSERT_TRUE(openEntry("查询"));
        ASSERT_TRUE(openEntry("资金股份"));
        QMBUISearchStockView* screen = positions();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }));
        g_nsCurLoginAccount = "10880002";
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGIN_CHANGED, platform::MsgParam(r.kind), platform::MsgParam(0));
        EXPECT_EQ(screen->m_ayGridData()->empty(), r.cleared);
        EXPECT_EQ(page->loginAccount, r.account);
        // The menu's pick arrives on the next turn (the old screen goes then).
        screen = nullptr;
        loop->advance(0.3);
        EXPECT_EQ(page->m_nPreDisplayID, r.shown);
        closeWorkspace();
        loop->runPending();
    }
}

// A trade account added (customer number only) while the workspace is the
// page shown: 0.3 s after the add page closes the workspace picks its first
// menu entry afresh. With another page shown it keeps its screen.
TEST_F(TradeWorkspaceTest, AnAccountAddedWhileTheWorkspaceShowsReloadsItsMenu) {
    struct AddRow {
        const char* name;
        bool workspaceShown;
        std::int32_t shown;  // the workspace's screen afterwards
    };
    const AddRow rows[] = {{"the workspace shown", true, 3803}, {"another page shown", false, 3804}};
    logIn();
    showWorkspace();
    setSearchToTrade(1);
    g_pSystermConfig->m_cJiZhongJY = 1;
    auto other = std::make_shared<platform::UIViewController>();
    for (const AddRow& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(openEntry("卖出"));
        ASSERT_EQ(page->m_nPreDisplayID, 3804);
        platform::UIViewController* shown = page.get();
        if (!r.workspaceShown) {
            nav->pushViewController(other, false);
            finishAnimations();
            shown = other.get();
        }
        g_pCurrentShowVC = shown;
        auto add = std::make_shared<QMBAddAccountViewController>();
        QMBUIBaseMessage::IPadPushViewController(shown, std::make_shared<QMBUIBaseNavController>(add), 1);
        finishAnimations();
        tap(centreOf(add->tfAccount.get()));
        QTest::keyClicks(platform::lineEditOf(add->tfAccount.get()), "10880007");
        tap(centreOf(add->btAdd.get()));
        testserver::ReplyText added;
        added.field("Action", "208")
            .field("IphoneKey", std::to_string(add->exchange().GetRequesterKey()))
            .field("ErrorNo", "0")
            .field("ErrorMessage", testserver::gbk("添加成功"));
        tradetest::offerTradeReply(added.text());
        ASSERT_TRUE(add->bAddedAccount);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.1);
        finishAnimations();
        EXPECT_FALSE(shown->presentedViewController()) << "the add page has closed";
        add.reset();
        loop->advance(0.3);
        finishAnimations();
        loop->advance(0.3);
        finishAnimations();
        EXPECT_EQ(page->m_nPreDisplayID, r.shown);
        if (!r.workspaceShown) {
            nav->popViewControllerAnimated(false);
            finishAnimations();
            loop->runPending();
        }
    }
}

// A login type and state reported to the workspace asks the user to log in.
TEST_F(TradeWorkspaceTest, LoginStateReportShowsTheLoginAlert) {
    showWorkspace();
    comm.alerts.clear();
    EXPECT_EQ(page->LoginTypeAndState(JY_LOGIN_STOCK, 0), 1);
    EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{QMBUIBaseJYClientList::kLoginAlert});
}
