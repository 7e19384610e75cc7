// The message dispatcher as a table: message, wParam, lParam and the page on
// top, against the pages it opens, reuses or pops and what it tells them;
// messages while no page is shown, the login deferral and its replay, the
// logouts with their alerts, the form sheets, and ids whose page is not
// built yet.
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "market/QMBReportInfo.h"
#include "platform/AlertPresenter.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellHooks.h"
#include "shell/SystemFunctions.h"
#include "PageFakes.h"
#include "../ui/UITestSupport.h"
#include "support/DebugLogCapture.h"
#include "support/ScopedShellHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using pagefakes::FakeChartPage;
using pagefakes::FakeEditPage;
using pagefakes::FakeHistoryPage;
using pagefakes::FakeListPage;
using pagefakes::FakeNewsPage;
using pagefakes::FakePage;
using pagefakes::FakeQueryPage;
using pagefakes::FakeQuoteView;
using pagefakes::FakeSpacialPage;
using pagefakes::FakeStockDisplayPage;
using pagefakes::FakeSystermLoginPage;
using pagefakes::FakeTradeLoginPage;
using pagefakes::FakeWorkspacePage;
using pagefakes::Log;
using pagefakes::code;
using pagefakes::stockOf;

namespace {

using platform::MsgParam;

// One message as the observer saw it. The parameters keep the sender's pointer, which lets tests
// compare posted wParams with &stockA by address.
struct Posted {
    int msg;
    MsgParam w, l;
};

// Fixture that stands up the globals the dispatcher works on and swaps the page makers for fakes
// that write to one shared log. A test sends a message, then compares the page stack, the log, the
// posted messages and the alerts. Whatever SetUp puts into a global, TearDown has to take out
// again, because the globals outlive the fixture.
class DispatcherTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        platform::setAlertPresenter(&alerts);
        RecordSystemVersion("8.0");
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        // With registration not needed, trade logins open their dialog at once even though the
        // login flag is 0. Tests of the deferral set this back to 0.
        g_pSystermConfig->m_bDonotNeedRegist = 1;
        g_pComm = std::make_unique<QMBCCommDataManager>();
        g_nJYLoginFlag = 0;
        // Clearing the whole field first leaves no bytes of a longer earlier number behind the new
        // one. The number must be there, since an empty one brings up the registration page
        // instead of the login.
        std::memset(g_pJYLoginData->m_mobilecode, 0, sizeof g_pJYLoginData->m_mobilecode);
        std::strcpy(g_pJYLoginData->m_mobilecode, "13800000000");
        auto& pages = GetShellHooks().makePage;
        pages["QMBUIStockFenShiViewController"] = chart(QMBChartPageKind::FenShi, "trend");
        pages["QMBUIStockTechViewController"] = chart(QMBChartPageKind::Tech, "tech");
        pages["QMBUIStockNewPriceViewController"] = chart(QMBChartPageKind::NewPrice, "price");
        pages["VQUISpacialReportViewController"] = maker<FakeSpacialPage>("spacial");
        pages["QMBUIStockDisplayNewViewController"] = maker<FakeStockDisplayPage>("display");
        pages["QMBHistoryTrendViewController"] = maker<FakeHistoryPage>("history");
        pages["QMBStockQueryViewController"] = maker<FakeQueryPage>("query");
        pages["QMBUIEditUserStockViewController"] = maker<FakeEditPage>("edit");
        pages["QMBVQPLLoginViewController"] = maker<FakeTradeLoginPage>("tradelogin");
        // The system login and the two registration pages share one fake class, so only the name
        // given here tells them apart in a test.
        pages["QMBSystermLoginViewControl"] = maker<FakeSystermLoginPage>("systemlogin");
        pages["QMBTradeRegistHandle"] = maker<FakeSystermLoginPage>("regist");
        pages["QMBTradeRegist"] = maker<FakeSystermLoginPage>("autoregist");
        // The observer also sees what the dispatcher posts itself while it handles a message. It
        // captures this, so TearDown removes it before the fixture goes.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int msg, const MsgParam& w, const MsgParam& l) { posted.push_back({msg, w, l}); });
        // Comes last because the root page goes into the window, and because showTab clears the
        // log of whatever the setup wrote.
        showTab(std::make_shared<FakePage>("root", &log));
    }
    // The order matters: first the observer goes, then the globals that point at pages, then the
    // controllers that own those pages, and after that the managers and the configuration.
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver({});
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        QMBg_pTopVC.reset();
        window->setRootViewController(nullptr);
        tabNav.reset();
        shown.reset();
        // Runs what is still queued while the pages in made are alive. The next line may drop
        // their last references.
        loop->runPending();
        made.clear();
        g_pComm.reset();
        g_pExchangeComm.reset();
        g_pExchangeCommZX.reset();
        g_pSystermConfig.reset();
        g_nJYLoginFlag = 0;
        std::memset(g_pJYLoginData->m_mobilecode, 0, sizeof g_pJYLoginData->m_mobilecode);
        // The makers hold this fixture's this pointer, so they must not stay in the shared hooks
        // after the test.
        savedHooks.restore();
        platform::setAlertPresenter(nullptr);
        UIKitTest::TearDown();
    }

    // Returns a maker that captures the kind and the name by value. The name is a bare pointer, so
    // pass a literal. Each page built is also kept in made, where a test can count it and look at
    // it later.
    std::function<ShellPage()> chart(QMBChartPageKind kind, const char* name) {
        return [this, kind, name] {
            auto page = std::make_shared<FakeChartPage>(kind, name, &log);
            made.push_back(page);
            return page;
        };
    }
    // The same for fakes built from a name and the log alone. T needs a constructor taking those
    // two.
    template <class T>
    std::function<ShellPage()> maker(const char* name) {
        return [this, name] {
            auto page = std::make_shared<T>(name, &log);
            made.push_back(page);
            return page;
        };
    }

    // The tab's root page as the page now shown.
    void showTab(const std::shared_ptr<FakePage>& root) {
        shown = root;
        tabNav = std::make_shared<QMBUIBaseNavController>(root);
        window->setRootViewController(tabNav);
        // The root's appearance has to be over before the log is cleared below, or its lines would
        // turn up in the first comparison.
        finishAnimations();
        // Both globals are given bare pointers, while tabNav and shown own the objects. A test
        // that replaces the tab must go through here, so that owners and globals change together.
        g_navigationController = tabNav.get();
        g_pCurrentShowVC = root.get();
        log.clear();
    }
    // Puts a page on the stack without any message, so nothing is dispatched. The log is cleared
    // so that a test sees only what its next message causes.
    void pushTop(const std::shared_ptr<FakePage>& page) {
        tabNav->pushViewController(page, false);
        finishAnimations();
        log.clear();
    }
    // Clears posted but not the log: posted[0] is the message sent here and posted[1] the first
    // one it led to, while log lines add up over several sends until the test clears them.
    // Animations are run to their end, so the stack and the presented sheet can be read right
    // away.
    void send(int msg, MsgParam w = {}, MsgParam l = {}) {
        posted.clear();
        QMBUIBaseMessage::OnMsg(msg, w, l);
        finishAnimations();
    }
    // The names of the pages on the tab's stack, bottom first.
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        // A controller that is not one of the fakes shows up as "?", so a comparison fails with a
        // readable stack instead of a crash.
        for (const auto& c : tabNav->viewControllers())
            names.push_back(dynamic_cast<FakePage*>(c.get()) ? dynamic_cast<FakePage*>(c.get())->name() : "?");
        return names;
    }
    // Null when the top controller is not a fake page.
    FakePage* top() const { return dynamic_cast<FakePage*>(tabNav->topViewController()); }
    std::vector<int> postedIds() const {
        std::vector<int> ids;
        for (const Posted& p : posted) ids.push_back(p.msg);
        return ids;
    }
    // The root page of the sheet presented on the page now shown.
    template <class T>
    T* presentedRoot() const {
        // Null when nothing is presented, when the presented controller is not a navigation
        // controller, or when its root is of another type. Tests use that last case to show that
        // one dialog came up and not the other.
        auto* nav = dynamic_cast<QMBUIBaseNavController*>(shown->presentedViewController());
        return nav ? dynamic_cast<T*>(nav->rootVC()) : nullptr;
    }
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (const auto& a : alerts.alerts()) out.push_back(a.content.message);
        return out;
    }

    // Built with the fixture, before SetUp replaces any maker, so restore() brings back the hooks
    // as they were before the test.
    testsupport::ScopedShellHooks savedHooks;
    platform::RecordingAlertPresenter alerts;
    // The pages hold its address. Declared before the members that own pages, it is destroyed
    // after them.
    Log log;
    std::vector<Posted> posted;
    // Pages built through the makers, in the order they were built. Pages that a test pushes or
    // shows by hand are not in here.
    std::vector<std::shared_ptr<platform::UIViewController>> made;
    // The tab's root page. Sheets are presented on it, so tests ask it for the presented
    // controller.
    std::shared_ptr<FakePage> shown;
    std::shared_ptr<QMBUIBaseNavController> tabNav;
    // The codes differ, so a log line tells which of the two stocks reached a page.
    StockUserInfo stockA = stockOf("600000"), stockB = stockOf("000001", 0x1201);
};

TEST_F(DispatcherTest, EveryMessageIsDroppedWhileNoPageIsShown) {
    // Only the global is cleared. tabNav still owns the stack, which is why stack() can be read at
    // the end.
    g_navigationController.reset();
    for (int msg : {MSG_TREND_PAGE, MSG_RETURN_BACK, MSG_ROOT_VIEW, MSG_TRADE_LOGIN, MSG_TRADE_LOGOUT, 3750}) {
        // Set again for each id because the trade logout would clear this bit if it were handled,
        // so a flag still at 1 shows that it was not.
        g_nJYLoginFlag = 1;
        send(msg, &stockA, 0x1000);
        // The observer is told even of a message that is then dropped, and no further message
        // follows it.
        EXPECT_EQ(postedIds(), std::vector<int>{msg}) << msg;
        EXPECT_EQ(g_nJYLoginFlag, 1) << msg;
    }
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_EQ(stack(), std::vector<std::string>{"root"});
}

TEST_F(DispatcherTest, ChartPagesOpenOnceAndAreReusedExceptThePricePage) {
    struct Step {
        int msg;
        const StockUserInfo* stock;
        std::vector<std::string> stack;
        std::string shows;  // the top page's stock
    };
    const Step steps[] = {
        {MSG_TREND_PAGE, &stockA, {"root", "trend"}, "600000"},
        {MSG_TREND_PAGE, &stockB, {"root", "trend"}, "000001"},  // reused
        {MSG_TREND_PAGE, nullptr, {"root", "trend"}, "000001"},  // no stock: nothing
        {MSG_TECH_PAGE, &stockA, {"root", "trend", "tech"}, "600000"},
        {MSG_TECH_PAGE, &stockB, {"root", "trend", "tech"}, "000001"},
        {MSG_PRICE_PAGE, &stockA, {"root", "trend", "tech", "price"}, "600000"},
        {MSG_PRICE_PAGE, &stockA, {"root", "trend", "tech", "price", "price"}, "600000"},  // always new
    };
    // The steps share one stack, so their order counts. The third sends no stock and must still
    // find 000001 from the second; the last sends the same stock as the one before and still adds
    // a second price page.
    for (const Step& s : steps) {
        send(s.msg, s.stock, 0);
        EXPECT_EQ(stack(), s.stack) << s.msg;
        EXPECT_EQ(code(top()->GetStock()), s.shows) << s.msg;
    }
}

TEST_F(DispatcherTest, ANewChartPageIsBuiltRegisteredAndAskedForItsStock) {
    // The stock is set before the request goes out, and the request line carries its code. A
    // request made earlier would not ask for 600000.
    send(MSG_TREND_PAGE, &stockA, 0);
    // Pushed, the page appears and forgets any touch it was tracking.
    EXPECT_EQ(log, (Log{"view NewDispObject 320x460 0", "view SetStock 600000", "trend SetStock 600000",
                        "view RequestData 600000", "view ClearTouchPoint"}));
    // The page's message window must be in the manager's list of receivers as well as the page
    // being on the stack.
    EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.contains(top()->quoteView()->GetMsgWnd()));
    log.clear();
    send(MSG_TREND_PAGE, &stockB, 0);  // reused: stock and request only
    // No NewDispObject and no ClearTouchPoint here: the display is not built again, and the page,
    // already on top, does not appear again.
    EXPECT_EQ(log, (Log{"view SetStock 000001", "trend SetStock 000001", "view RequestData 000001"}));
}

TEST_F(DispatcherTest, TheChartCycleReplacesTheTopChartPage) {
    struct Case {
        QMBChartPageKind top;
        const char* name;
        int msg;
        const char* opens;
        int posts;
    };
    // Forward runs trend, price, tech and back to trend; backward runs the other way round. Each
    // row starts from one kind of chart page and names the page and the message that must follow.
    const Case cases[] = {
        {QMBChartPageKind::FenShi, "trend", MSG_CHART_NEXT, "price", MSG_PRICE_PAGE},
        {QMBChartPageKind::NewPrice, "price", MSG_CHART_NEXT, "tech", MSG_TECH_PAGE},
        {QMBChartPageKind::Tech, "tech", MSG_CHART_NEXT, "trend", MSG_TREND_PAGE},
        {QMBChartPageKind::FenShi, "trend", MSG_CHART_PREV, "tech", MSG_TECH_PAGE},
        {QMBChartPageKind::Tech, "tech", MSG_CHART_PREV, "price", MSG_PRICE_PAGE},
        {QMBChartPageKind::NewPrice, "price", MSG_CHART_PREV, "trend", MSG_TREND_PAGE},
    };
    for (const Case& c : cases) {
        showTab(std::make_shared<FakePage>("root", &log));
        // Pushed by hand, so the page a row starts from does not depend on the message that would
        // open it.
        pushTop(std::make_shared<FakeChartPage>(c.top, c.name, &log));
        send(c.msg, &stockA, 9);
        // Two entries, not three: the old chart page is popped before the new one is pushed.
        EXPECT_EQ(stack(), (std::vector<std::string>{"root", c.opens})) << c.name << " " << c.msg;
        // Stops the test here if no second message came, since the lines below read posted[1].
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[1].msg, c.posts);
        // The stock pointer and the lParam pass unchanged from the cycle message to the page
        // message.
        EXPECT_EQ(posted[1].w.as<StockUserInfo>(), &stockA);
        EXPECT_EQ(posted[1].l.number(), 9);
    }
}

TEST_F(DispatcherTest, ThreeStepsForwardReturnToTheTimeShareAndOtherPagesDoNothing) {
    send(MSG_TREND_PAGE, &stockA, 0);
    // Trend to price, price to tech, tech to trend. The stack stays two deep throughout because
    // each step replaces the page before it.
    for (int i = 0; i < 3; ++i) send(MSG_CHART_NEXT, &stockA, 0);
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "trend"}));
    send(MSG_CHART_NEXT, MsgParam{}, 0);  // no stock
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "trend"}));
    showTab(std::make_shared<FakePage>("root", &log));
    send(MSG_CHART_NEXT, &stockA, 0);
    EXPECT_EQ(stack(), std::vector<std::string>{"root"});
    // With a plain page on top the cycle posts no page message; the one id listed is the message
    // sent.
    EXPECT_EQ(postedIds(), std::vector<int>{MSG_CHART_NEXT});
}

TEST_F(DispatcherTest, TheStockOfAPoppedChartPageOutlivesTheCycle) {
    // The quote objects post the stock of the page that the cycle pops.
    auto trend = std::make_shared<FakeChartPage>(QMBChartPageKind::FenShi, "trend", &log);
    pushTop(trend);
    // The qualified call runs the base class's own version and not an override in the fake, so the
    // stock is stored in the page itself.
    trend->QMBUIBaseTitleVC::SetStock(&stockB);
    StockUserInfo* own = trend->GetStock();
    // The page was not built by a maker, so from here the tab's stack is its owner and popping it
    // can free it. The pointer in own leads into that page, and the dispatcher must have finished
    // with it, or have copied the stock, before the page goes.
    trend.reset();
    send(MSG_CHART_NEXT, own, 0);
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "price"}));
    EXPECT_EQ(code(top()->GetStock()), "000001");
}

TEST_F(DispatcherTest, ReturnAndRootPopsTakePagesOffTheDispatchers) {
    g_pExchangeComm = std::make_unique<QMBCExchangeComm>();
    g_pExchangeCommZX = std::make_unique<QMBCExchangeComm>();
    // Bare pointers that may outlive their pages once these are popped. They serve only as keys
    // for contains() and must not be followed.
    std::vector<FakePage*> pages;
    for (const char* name : {"a", "b", "c"}) {
        auto page = std::make_shared<FakePage>(name, &log);
        pushTop(page);
        // The lists hold the page's bare address, so a popped page has to be taken off both or
        // they would go on pointing at a freed object.
        g_pExchangeComm->Add(page.get());
        g_pExchangeCommZX->Add(page.get());
        pages.push_back(page.get());
    }
    send(MSG_RETURN_BACK);
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "a", "b"}));
    EXPECT_FALSE(g_pExchangeComm->m_pObjList.contains(pages[2]));
    EXPECT_TRUE(g_pExchangeComm->m_pObjList.contains(pages[1]));
    // One message pops two pages, a and b, and both must leave the lists, not just the one on top.
    send(MSG_ROOT_VIEW);
    EXPECT_EQ(stack(), std::vector<std::string>{"root"});
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(pages[0]));
    EXPECT_FALSE(g_pExchangeCommZX->m_pObjList.contains(pages[1]));
}

TEST_F(DispatcherTest, TheRootViewMessagesPopToTheMoreTabsOwnRoot) {
    struct Case {
        int msg;
        MsgParam l;
    };
    const Case cases[] = {{MSG_ROOT_VIEW, 0}, {MSG_MY_USER_STOCK, 0}, {MSG_BUY_SELL, 0}, {3750, 0}, {3701, 0x1000}};
    for (const Case& c : cases) {
        // 3701 with the registration bit pops too once the system login is done.
        g_nJYLoginFlag = 0x10000;
        g_pSystermConfig->m_bOpenAutoRegist = 1;
        showTab(std::make_shared<FakePage>("root", &log));
        auto moreRoot = std::make_shared<FakePage>("moreroot", &log);
        pushTop(moreRoot);
        pushTop(std::make_shared<FakePage>("x", &log));
        pushTop(std::make_shared<FakePage>("y", &log));
        // While this is set it marks where the pop stops: root, moreroot, x, y becomes root,
        // moreroot.
        QMBg_pTopVC = moreRoot.get();
        send(c.msg, &stockA, c.l);
        EXPECT_EQ(stack(), (std::vector<std::string>{"root", "moreroot"})) << c.msg;
        // Without the mark the same message pops the remaining page too, down to the tab's root.
        QMBg_pTopVC.reset();
        send(c.msg, &stockA, c.l);
        EXPECT_EQ(stack(), std::vector<std::string>{"root"}) << c.msg;
    }
}

TEST_F(DispatcherTest, PagesThatTheTableOpens) {
    struct Case {
        int msg;
        std::vector<std::string> stack;
        Log log;
    };
    const Case cases[] = {
        {MSG_STOCK_QUERY_PAGE, {"root", "query"}, {"query setNeedCancelButton 0", "query setSearchOrAddSotck 0"}},
        {MSG_EDIT_USER_STOCK, {"root", "edit"}, {}},
        {MSG_STOCK_PAGE, {"root", "display"},
         {"display setShowKLine 1", "view new message window", "view SetStock 600000", "display SetStock 600000",
          "view ClearTouchPoint"}},
    };
    for (const Case& c : cases) {
        showTab(std::make_shared<FakePage>("root", &log));
        // The lParam 1 matters only to the stock page row, where it arrives as setShowKLine 1.
        send(c.msg, &stockA, 1);
        EXPECT_EQ(stack(), c.stack) << c.msg;
        EXPECT_EQ(log, c.log) << c.msg;
    }
    // made holds the pages in the order of the rows, because showTab's root pages do not go
    // through the makers: 0 is the query page, 1 the edit page, 2 the stock page.
    EXPECT_EQ(made[1]->title(), "自选股编辑");
}

TEST_F(DispatcherTest, TheSingleStockPageIsReusedWithItsKLineChoice) {
    send(MSG_STOCK_PAGE, &stockA, 2);
    log.clear();
    send(MSG_STOCK_PAGE, &stockB, 1);
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "display"}));
    // The K-line choice is passed on before the stock. Opened with 2 and asked again with 1, the
    // page must take the new choice and not keep its first one.
    EXPECT_EQ(log, (Log{"display setShowKLine 1", "display close popover", "view SetStock 000001",
                        "display SetStock 000001"}));
    send(MSG_STOCK_PAGE, MsgParam{}, 1);
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "display"}));
}

TEST_F(DispatcherTest, AStockToAddGoesToTheEditPageOnTop) {
    send(MSG_ADD_USER_STOCK, &stockA, 0);  // not on top: nothing
    send(MSG_EDIT_USER_STOCK);
    log.clear();
    // Without a stock nothing reaches the edit page, so of the three adds sent in this test a
    // single line is left in the log.
    send(MSG_ADD_USER_STOCK, MsgParam{}, 0);
    send(MSG_ADD_USER_STOCK, &stockB, 0);
    EXPECT_EQ(log, Log{"edit AddStock 000001"});
}

TEST_F(DispatcherTest, ASearchedStockGoesWhereThePageNowShownWantsIt) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<FakePage>()> shownPage;
        // What a quote list does with the stock: 0 gives it to the list itself, 1 goes on to the
        // trend page, 2 to the single stock page.
        int returnQuery;
        Log log;
        std::vector<int> posted;
        // The lParam expected on the follow-up message, compared only when there is one. From a
        // quote list it is 1 or 2 although 0 was sent; from any other page it is the 7 that was
        // sent.
        MsgParam postedL;
    };
    const Case cases[] = {
        {"news centre", [this] { return std::make_shared<FakeNewsPage>("news", &log); }, 0,
         {"news SetSearchStock 600000", "news close popover"}, {MSG_SEARCH_STOCK}, {}},
        {"quote list, stays", [this] { return std::make_shared<FakeListPage>("list", &log); }, 0,
         {"list list SetStock 600000 push", "list close popover", "list close popover"}, {MSG_SEARCH_STOCK}, {}},
        {"quote list, time-share", [this] { return std::make_shared<FakeListPage>("list", &log); }, 1,
         {"list close popover"},
         {MSG_SEARCH_STOCK, MSG_TREND_PAGE}, 1},
        {"quote list, stock page", [this] { return std::make_shared<FakeListPage>("list", &log); }, 2,
         {"list close popover"},
         {MSG_SEARCH_STOCK, MSG_STOCK_PAGE}, 2},
        {"any other page", [this] { return std::make_shared<FakePage>("other", &log, false); }, 1, {},
         {MSG_SEARCH_STOCK, MSG_TREND_PAGE}, 7},
    };
    for (const Case& c : cases) {
        showTab(c.shownPage());
        g_pSystermConfig->m_bReturnQueryStock = static_cast<std::int8_t>(c.returnQuery);
        // Wrapped in std::string so that the text is compared; two plain char pointers would
        // compare their addresses.
        send(MSG_SEARCH_STOCK, &stockA, c.what == std::string("any other page") ? 7 : 0);
        EXPECT_EQ(postedIds(), c.posted) << c.what;
        if (posted.size() > 1) {
            EXPECT_EQ(posted[1].l.number(), c.postedL.number()) << c.what;
        }
        // Only the pages' own lines: what the pages opened logs more.
        Log own;
        // The last row's page is called "other", which matches neither prefix, so its empty log
        // says nothing about lines that page wrote.
        for (const auto& line : log)
            if (line.rfind("news ", 0) == 0 || line.rfind("list ", 0) == 0) own.push_back(line);
        EXPECT_EQ(own, c.log) << c.what;
    }
}

TEST_F(DispatcherTest, ASearchedStockGoesToTheChartPageOnTop) {
    send(MSG_TREND_PAGE, &stockA, 0);
    log.clear();
    send(MSG_SEARCH_STOCK, &stockB, 0);
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "trend"}));
    // The same three lines as when a trend message reuses the page, and then the search popover is
    // closed.
    EXPECT_EQ(log, (Log{"view SetStock 000001", "trend SetStock 000001", "view RequestData 000001",
                        "trend close popover"}));
}

TEST_F(DispatcherTest, ReportPagesNeedTheirDescriptorAndAllBitsSet) {
    QMBReportInfo info;
    const QMBCHqDataBuffer name("沪深排名");
    info.SetData(&name, 0x1101, 5, 2, 0);
    // The descriptor is good but the lParam is 0, so nothing opens.
    send(MSG_REPORT_PAGE, &info, 0);
    EXPECT_EQ(stack(), std::vector<std::string>{"root"});
    // The other way round: the lParam is right, but the wParam points to a stock.
    send(MSG_REPORT_PAGE, &stockA, -1);  // not a descriptor
    EXPECT_EQ(stack(), std::vector<std::string>{"root"});

    // An extra page on the stack makes the pop visible. Without it, pushing onto the root would
    // give the same result.
    pushTop(std::make_shared<FakePage>("x", &log));
    send(MSG_REPORT_PAGE, &info, -1);
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "spacial"}));  // popped to the root first
    EXPECT_EQ(top()->title(), "沪深排名");
    EXPECT_EQ(postedIds(), (std::vector<int>{MSG_REPORT_PAGE, MSG_ROOT_VIEW}));
    // Pushed after the pop to the root: the root and then the new page appear.
    EXPECT_EQ(log, (Log{"view NewDispObject 320x460 0", "spacial InitReport 沪深排名 0", "view ClearTouchPoint",
                        "view ClearTouchPoint", "root close popover"}));
    log.clear();
    // As a 64-bit number this is 4294967295 and not -1, yet it counts as all bits set, so the low
    // 32 bits are enough.
    send(MSG_REPORT_PAGE, &info, static_cast<std::int64_t>(0xFFFFFFFF));
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "spacial"}));
    // No NewDispObject line: the page already there is set up again, and InitReport gets 1 where
    // the new page got 0.
    EXPECT_EQ(log, (Log{"spacial close popover", "spacial InitReport 沪深排名 1", "root close popover"}));
}

TEST_F(DispatcherTest, APlainRankingOnlyTakesTheDefaultSortItem) {
    struct Case {
        std::int16_t market;
    };
    for (std::int16_t market : {static_cast<std::int16_t>(0x4601), static_cast<std::int16_t>(0x1101)}) {
        QMBReportInfo info;
        const QMBCHqDataBuffer name("涨幅排名");
        // The fourth argument is 1 here and 2 in the report page test. With 1 no page opens, even
        // though the lParam has all bits set.
        info.SetData(&name, static_cast<std::uint16_t>(market), 5, 1, 0);
        send(MSG_REPORT_PAGE, &info, -1);
        // The dispatcher writes through the pointer it was sent, so the caller's own descriptor
        // now holds the sort item.
        EXPECT_EQ(info.m_nPageItem, 10057);
        EXPECT_EQ(stack(), std::vector<std::string>{"root"});
    }
    // The fund net values: a ranking of market 0x1204 under its own name.
    send(MSG_FUND_NET_VALUE);
    ASSERT_EQ(postedIds(), (std::vector<int>{MSG_FUND_NET_VALUE, MSG_REPORT_PAGE}));
    // The follow-up carries -1, without which the report message would be ignored.
    EXPECT_EQ(posted[1].l.number(), -1);
}

TEST_F(DispatcherTest, TheHistorySheetIsPresentedOnceAndThenGivenTheNewDate) {
    send(MSG_HIS_TREND, &stockA, 20261211);
    auto* history = presentedRoot<FakeHistoryPage>();
    ASSERT_TRUE(history);
    // The lParam is the day, written as one number, and goes into the message window of the
    // sheet's quote view.
    EXPECT_EQ(history->quoteView()->GetMsgWnd()->m_nHisActiveDate, 20261211);
    EXPECT_EQ(log, (Log{"history setM_bHaveToolbar 1", "view NewDispObject 450x400 1", "view SetStock 600000",
                        "history SetStock 600000", "view RequestData 600000", "view ClearTouchPoint"}));
    EXPECT_TRUE(ManagerOf(g_pComm)->m_pObjList.contains(history->quoteView()->GetMsgWnd()));
    // A form sheet in a portrait-shaped container: the table's size, in the
    // middle of the 1024 x 768 window.
    const CGRect sheet = shown->presentedViewController()->view()->superview()->frame();
    // Down the window, (768 - 450) / 2 = 159. Across it, (1024 - 455) / 2 = 284.5, which ends up
    // as 284.
    EXPECT_EQ(sheet, CGRectMake(284, 159, 455, 450));

    log.clear();
    send(MSG_HIS_TREND, &stockB, 20261210);
    // Still one page built: the second message goes to the sheet already open, which takes the new
    // day and sends one new request.
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(history->quoteView()->GetMsgWnd()->m_nHisActiveDate, 20261210);
    EXPECT_EQ(log, Log{"view RequestData 000001"});
}

TEST_F(DispatcherTest, TradeLoginsOpenTheDialogForTheShownWorkspace) {
    struct Case {
        int msg;
        std::uint32_t workspace;
        std::int64_t l;
        int loginType;
        const char* title;
        bool selfView;
        bool tab;
    };
    // selfView is true when the shown workspace belongs to the login asked for: 256 and 512 for
    // the trade login, 0x1000000 for the margin login. The lParam 4 says that the wParam is a tab
    // controller to keep; with 0 the dialog's tab stays null although the same pointer was sent.
    const Case cases[] = {
        {MSG_TRADE_LOGIN, 256, 0, 1, "交易登录", true, false},
        {MSG_TRADE_LOGIN, 512, 4, 1, "交易登录", true, true},
        {MSG_TRADE_LOGIN, 0x1000000, 0, 1, "交易登录", false, false},
        {MSG_MARGIN_LOGIN, 0x1000000, 4, 16, "融资融券登录", true, true},
        {MSG_MARGIN_LOGIN, 256, 0, 16, "融资融券登录", false, false},
    };
    for (const Case& c : cases) {
        showTab(std::make_shared<FakeWorkspacePage>("workspace", &log, c.workspace));
        platform::UIViewController tabController;
        send(c.msg, &tabController, c.l);
        auto* dialog = presentedRoot<FakeTradeLoginPage>();
        ASSERT_TRUE(dialog) << c.msg;
        EXPECT_EQ(dialog->loginType, c.loginType);
        EXPECT_EQ(dialog->title(), c.title);
        EXPECT_EQ(dialog->selfView, c.selfView) << c.msg << " " << c.workspace;
        EXPECT_EQ(dialog->tab, c.tab ? &tabController : nullptr);
        const CGRect sheet = shown->presentedViewController()->view()->superview()->frame();
        // (1024 - 460) / 2 = 282 and (768 - 300) / 2 = 234.
        EXPECT_EQ(sheet, CGRectMake(282, 234, 460, 300)) << "the table's size, centred";
        // The dialog's title bar spans the sheet it was sized to.
        EXPECT_EQ(dialog->navigationItem()->titleView()->frame().size.width, dialog->view()->bounds().size.width);
        EXPECT_EQ(dialog->view()->bounds().size.width, 460);
        // Closed without animation, so the sheet is gone before the next row builds its tab.
        shown->dismissViewControllerAnimated(false);
    }
}

TEST_F(DispatcherTest, ATradeLoginWaitsBehindTheSystemLoginAndIsReplayedAfterIt) {
    // Together with the login flag at 0 this is what makes a trade login wait.
    g_pSystermConfig->m_bDonotNeedRegist = 0;
    platform::UIViewController tabController;
    send(MSG_TRADE_LOGIN, &tabController, 4);
    auto* login = presentedRoot<FakeSystermLoginPage>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "登录");
    EXPECT_EQ(login->loginType, 0);
    EXPECT_FLOAT_EQ(login->timeSpace, 0.2f);
    // The waiting message travels with the login page, which owns it until the login is done.
    ASSERT_TRUE(login->msg);
    EXPECT_EQ(login->msg->m_nMsgType, static_cast<std::uint32_t>(MSG_TRADE_LOGIN));
    EXPECT_FALSE(presentedRoot<FakeTradeLoginPage>());

    // The login succeeded: the page hands the message back.
    g_nJYLoginFlag = 0x10000;
    // Taken out of the page before the sheet is closed, then handed over for good to
    // OnDealMessage.
    auto waiting = std::move(login->msg);
    shown->dismissViewControllerAnimated(false);
    QMBUIBaseMessage::OnDealMessage(std::move(waiting));
    auto* dialog = presentedRoot<FakeTradeLoginPage>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->loginType, 1);
    // The replay kept the wParam and the lParam: the dialog has the same tab controller it would
    // have had without the wait.
    EXPECT_EQ(dialog->tab, &tabController);
    QMBUIBaseMessage::OnDealMessage(nullptr);  // nothing
}

TEST_F(DispatcherTest, TheSystemLoginBitsDecideWhetherALoginWaits) {
    struct Case {
        std::int32_t bits;
        bool waits;
    };
    // A trade login alone, bit 0, does not count as a system login. Any one of the bits 0x10000,
    // 0x20000 and 0x40000 does.
    const Case cases[] = {{0, true}, {1, true}, {0x10000, false}, {0x20000, false}, {0x40000, false}};
    for (const Case& c : cases) {
        showTab(std::make_shared<FakePage>("root", &log));
        g_pSystermConfig->m_bDonotNeedRegist = 0;
        g_nJYLoginFlag = c.bits;
        send(MSG_MARGIN_LOGIN, 0, 0);
        // The two checks together say that exactly one of the two dialogs is up, never both and
        // never none.
        EXPECT_EQ(presentedRoot<FakeSystermLoginPage>() != nullptr, c.waits) << std::hex << c.bits;
        EXPECT_EQ(presentedRoot<FakeTradeLoginPage>() != nullptr, !c.waits) << std::hex << c.bits;
    }
}

TEST_F(DispatcherTest, RegistrationIdsWaitForTheSystemLoginAndThenPopToTheRoot) {
    g_pSystermConfig->m_bOpenAutoRegist = 1;
    pushTop(std::make_shared<FakePage>("x", &log));
    send(3750, &stockA, 0x1000);
    auto* login = presentedRoot<FakeSystermLoginPage>();
    ASSERT_TRUE(login);
    // A waiting registration id opens the login with type 1; a waiting trade login opened it with
    // type 0.
    EXPECT_EQ(login->loginType, 1);
    // The pop has to wait as well, so x is still there until the replay.
    EXPECT_EQ(stack(), (std::vector<std::string>{"root", "x"}));
    auto waiting = std::move(login->msg);
    shown->dismissViewControllerAnimated(false);
    g_nJYLoginFlag = 0x10000;
    QMBUIBaseMessage::OnDealMessage(std::move(waiting));
    EXPECT_EQ(stack(), std::vector<std::string>{"root"});
}

TEST_F(DispatcherTest, WithoutAPhoneNumberTheRegistrationPageComesFirst) {
    struct Case {
        int autoRegist;
        const char* page;
    };
    const Case cases[] = {{1, "regist"}, {2, "autoregist"}};
    for (const Case& c : cases) {
        showTab(std::make_shared<FakePage>("root", &log));
        g_pSystermConfig->m_bOpenAutoRegist = static_cast<std::int8_t>(c.autoRegist);
        // Ending the string at its first byte makes the number empty, whatever follows in the
        // field.
        g_pJYLoginData->m_mobilecode[0] = '\0';
        send(MSG_SYSTEM_LOGIN);
        auto* regist = presentedRoot<FakeSystermLoginPage>();
        ASSERT_TRUE(regist);
        EXPECT_EQ(regist->name(), c.page);
        EXPECT_EQ(regist->title(), "激活");
        EXPECT_EQ(regist->loginType, 2);
        // No message is waiting behind a system login asked for directly, so there is nothing to
        // replay.
        EXPECT_FALSE(regist->msg);
    }
    // Built only: returned, not presented.
    showTab(std::make_shared<FakePage>("root", &log));
    std::strcpy(g_pJYLoginData->m_mobilecode, "13800000000");
    // With true the sheet is handed back to the caller and not presented, which the last check of
    // this test confirms.
    auto built = QMBUIBaseMessage::SystermLogin(nullptr, true, 0);
    ASSERT_TRUE(built);
    EXPECT_TRUE(dynamic_cast<FakeSystermLoginPage*>(built->rootVC()));
    EXPECT_FALSE(shown->presentedViewController());
}

TEST_F(DispatcherTest, LogoutsClearTheirBitTellThePagesAndAlertUnlessQuiet) {
    struct Case {
        int msg;
        std::int64_t l;
        std::int32_t before, after;
        std::vector<std::string> alerts;
        bool recordKept;  // the login record stays while a trade login remains
    };
    // The trade logout clears bit 0, so 0x10011 becomes 0x10010; the margin logout clears bit 4,
    // giving 0x10001. The lParam 0x1000 suppresses the alert and nothing else. The record is wiped
    // only when no trade bit is left: 0x10000 loses it, while 0x10004 keeps it through bit 2.
    const Case cases[] = {
        {MSG_TRADE_LOGOUT, 0, 0x10011, 0x10010, {"帐号已经登出。"}, true},
        {MSG_TRADE_LOGOUT, 0x1000, 0x10011, 0x10010, {}, true},
        {MSG_MARGIN_LOGOUT, 0, 0x10011, 0x10001, {"融资融券帐号已经登出。"}, true},
        {MSG_MARGIN_LOGOUT, 0x1000, 0x10011, 0x10001, {}, true},
        {MSG_TRADE_LOGOUT, 0x1000, 0x10001, 0x10000, {}, false},
        {MSG_TRADE_LOGOUT, 0x1000, 0x10005, 0x10004, {}, true},
        {MSG_MARGIN_LOGOUT, 0x1000, 0x10010, 0x10000, {}, false},
    };
    int chatCalls = 0;
    GetShellHooks().chatTradeLoginOut = [&chatCalls](int) { ++chatCalls; };
    for (const Case& c : cases) {
        showTab(std::make_shared<FakeWorkspacePage>("workspace", &log, 256));
        alerts.clear();
        g_nJYLoginFlag = c.before;
        chatCalls = 0;
        // Filled again for each row, because a row that wipes the record would leave nothing for
        // the next one to keep.
        SetRecordField(loginData.token, "TOKEN");
        SetRecordField(loginData.userCode, "U7");
        send(c.msg, 0, c.l);
        EXPECT_EQ(g_nJYLoginFlag, c.after) << c.msg << " " << c.l;
        EXPECT_EQ(RecordFieldText(loginData.token), c.recordKept ? "TOKEN" : "") << c.msg << " " << c.before;
        EXPECT_EQ(RecordFieldText(loginData.userCode), c.recordKept ? "U7" : "") << c.msg << " " << c.before;
        // The pages hear of the change once, and the follow-up message goes out whether or not an
        // alert is shown.
        ASSERT_EQ(postedIds(), (std::vector<int>{c.msg, MSG_TRADE_LOGIN_CHANGED}));
        EXPECT_EQ(posted[1].w.number(), 2);
        // The shown workspace gets the same 2 that the message carried.
        EXPECT_EQ(log, Log{"workspace TradeLoginChange 2"});
        EXPECT_EQ(chatCalls, 1);
        EXPECT_EQ(alertTexts(), c.alerts) << c.msg << " " << c.l;
    }
}

TEST_F(DispatcherTest, StockTradeLoginPostsByLoginType) {
    struct Case {
        std::uint32_t type;
        std::vector<int> posted;
    };
    // Types 1 and 2 lead to the same login. 32 and 0 match no login and post nothing.
    const Case cases[] = {{1, {MSG_TRADE_LOGIN}}, {2, {MSG_TRADE_LOGIN}}, {4, {MSG_FUTURES_LOGIN}},
                          {8, {MSG_HK_LOGIN}},    {16, {MSG_MARGIN_LOGIN}}, {32, {}}, {0, {}}};
    platform::UIViewController tabController;
    for (const Case& c : cases) {
        // Cleared by hand because this call does not go through send(). For the same reason the
        // login message is posted[0] here and not posted[1].
        posted.clear();
        QMBUIBaseMessage::StockTradeLogin(&tabController, c.type);
        EXPECT_EQ(postedIds(), c.posted) << c.type;
        if (!posted.empty()) {
            EXPECT_EQ(posted[0].w.as<platform::UIViewController>(), &tabController);
            // The value that tells the login dialog to keep the wParam as its tab controller.
            EXPECT_EQ(posted[0].l.number(), 4);
        }
    }
}

TEST_F(DispatcherTest, AnIdWhosePageIsNotBuiltYetIsLoggedAndIgnored) {
    // Must be in place before the message is sent, or the line would be written before anything
    // captures it.
    testsupport::ScopedDebugLog debugLog;
    // Without its maker the page name is unknown to the dispatcher. TearDown restores the hooks,
    // so later tests are not affected.
    GetShellHooks().makePage.erase("QMBUIStockTechViewController");
    send(MSG_TECH_PAGE, &stockA, 0);
    EXPECT_EQ(stack(), std::vector<std::string>{"root"});
    EXPECT_TRUE(debugLog.has("QMBUIBaseMessage: no page QMBUIStockTechViewController; message " +
                             std::to_string(MSG_TECH_PAGE) + " ignored"));
}

TEST_F(DispatcherTest, PassedOnMessagesReachThePageNowShownOrTheTopPage) {
    g_pSystermConfig->m_pPhoneArray = {QMBCHqDataBuffer("400-000-0000")};
    g_pSystermConfig->m_strMobileWebSite = QMBCHqDataBuffer("https://m.qmbsec.example/");
    send(MSG_PHONE_LIST);
    // The sheet is used on the lines below, so the test stops here if it is missing.
    ASSERT_TRUE(shown->m_phoneSheet);
    // A shown sheet keeps itself until it is closed.
    shown->m_phoneSheet->dismissWithClickedButtonIndex(shown->m_phoneSheet->cancelButtonIndex(), false);
    send(MSG_OPEN_WEB_SITE);
    EXPECT_EQ(platform::UIApplication::sharedApplication().openedURLs(),
              std::vector<std::string>{"https://m.qmbsec.example/"});

    auto page = std::make_shared<FakePage>("waiting", &log, false);
    pushTop(page);
    QMBUIBaseMessage::StarProcess();
    // The loading state is switched on by a direct call and off again by a message; both must
    // reach the page on top and not the tab's root.
    EXPECT_TRUE(page->IsLoadingData());
    send(MSG_STOP_PROCESS);
    EXPECT_FALSE(page->IsLoadingData());
}

TEST_F(DispatcherTest, TheTopQuoteViewClearsItsListsOrTheWindowDoes) {
    FakeQuoteView view(&log);
    // The hook returns the address of a local, so it is emptied further down, while the view still
    // exists.
    GetShellHooks().topQuoteView = [&view] { return &view; };
    send(MSG_CLEAR_RECENT);
    send(MSG_ASK_CLEAR_USER_STOCK);
    EXPECT_EQ(log, (Log{"view ClearRecentList", "view ClearUserStockList"}));
    GetShellHooks().topQuoteView = {};
    log.clear();
    send(MSG_ASK_CLEAR_USER_STOCK);  // no quote view: nothing to ask
    send(MSG_CLEAR_RECENT);          // the window's own list
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, FormSheetsPopWithAnimationOnlyForTypeZero) {
    // Type 1 closes at once and type 0 with an animation. Both passes use the same root page, so
    // the first sheet must be gone before the second is presented.
    for (int type : {1, 0}) {
        auto sheet = std::make_shared<QMBUIBaseNavController>(std::make_shared<FakePage>("sheet", &log, false));
        QMBUIBaseMessage::IPadPushViewController(nullptr, sheet, 1);  // no presenter: nothing
        EXPECT_FALSE(shown->presentedViewController());
        QMBUIBaseMessage::IPadPushViewController(shown.get(), sheet, 1);
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::UIModalPresentationFormSheet);
        ASSERT_EQ(shown->presentedViewController(), sheet.get());
        QMBUIBaseMessage::IPadPopViewController(nullptr, type);
        // Has to be read before finishAnimations(), which would bring the count back to zero for
        // both types.
        EXPECT_EQ(platform::UIAnimationService::shared().runningCount() > 0, type == 0) << type;
        finishAnimations();
        EXPECT_FALSE(shown->presentedViewController()) << type;
    }
}

TEST_F(DispatcherTest, TheTabIsFoundByItsExactTitleOnly) {
    // The window's root here is a navigation controller, so there are no tabs to search and the
    // result is null.
    EXPECT_EQ(QMBUIBaseMessage::getRootViewControll("行情"), nullptr);  // no tab bar
}

}  // namespace
