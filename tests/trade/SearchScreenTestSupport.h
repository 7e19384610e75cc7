/*
 * A test puts a query screen into the fixture's window, hands it a reply text or lets the loopback
 * server answer, and then reads the grid, the recorded picks, the posted message numbers and the
 * alerts. makeScreen builds a screen directly and lets its query listen without loading; showPage
 * takes the screen from the page factory and shows it, which starts a request. A reply finds its
 * screen through the requester key that screenReply reads from the query. Several globals are
 * shared between tests, so SetUp and TearDown reset them, and a derived fixture must run the base
 * SetUp first.
 */
#pragma once
// The query screens under test: their replies as the trade server writes
// them, the fixture with a window, recorded alerts and posted messages, and
// the one over the loopback test server with the demo account.
#include "../ui/UITestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "platform/TextCodec.h"
#include "platform/ui/UITableView.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBMyMenuView.h"
#include "shell/QMBUIBaseLeftView.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "testserver/Wire.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/QMBUIBaseSearchView.h"
#include "trade/TradeTestSupport.h"
#include "trade/StockQueryScreens.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QTimeZone>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace searchtest {

using testserver::Channel;
using testserver::TestServer;

using ScreenRows = std::vector<std::vector<std::string>>;
using ScreenFields = std::vector<std::pair<std::string, std::string>>;

// What the workspace would be told.
class PickedRows : public OnSearchViewPostMsg {
public:
    using OnSearchViewPostMsg::OnSearchViewSel;
    void OnSearchViewSel(platform::UIView* sender, const std::string& stock, int market) override {
        // Code and market are joined so that one comparison checks both: 600000 with market -1 is
        // recorded as "600000@-1".
        picks.push_back(stock + "@" + std::to_string(market));
        lastSender = sender;
    }
    std::vector<std::string> picks;
    // Not owned and not reset when picks is cleared, so compare it only while the screen that sent
    // it is alive.
    platform::UIView* lastSender = nullptr;
};

// A reply of the screen's query as the trade server writes it (GBK).
inline std::string screenReply(const QMBUIBaseSearchComm& query, const ScreenFields& fields, const ScreenRows& grid,
                        const std::string& action = "117") {
    testserver::ReplyText reply;
    reply.field("Action", action).field("IphoneKey", std::to_string(query.GetRequesterKey()));
    // Only the values are converted to GBK. The field names go out as they stand and so must be
    // plain ASCII.
    for (const auto& [k, v] : fields) reply.field(k, testserver::account::gbk(v.c_str()));
    ScreenRows gbkRows;
    for (const auto& row : grid) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(testserver::account::gbk(cell.c_str()));
        gbkRows.push_back(cells);
    }
    // An empty grid writes no table at all, which is another case than a table holding only its
    // title row.
    if (!gbkRows.empty()) reply.grid(gbkRows);
    return reply.text();
}

inline double screenBeijingClock(int y, int mo, int d, int h, int mi) {
    // The zone is named, so the result does not depend on the machine: 9:00 on 1 December is 1:00
    // UTC of that day.
    return static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch());
}

class SearchViewTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        // The observer captures this fixture, so TearDown has to take it away before the fixture
        // is destroyed.
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    }
    void TearDown() override {
        // The screens leave the window and are released first, while the window and the comm they
        // use still exist. The base TearDown comes last, mirroring SetUp.
        for (auto& s : screens) s->removeFromSuperview();
        screens.clear();
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBUIBaseSearchView::SetRowDetailOpener(nullptr);
        g_pSystermConfig.reset();
        g_nPageType = 0;
        UIKitTest::TearDown();
    }
    template <class Screen = QMBUISearchStockView>
    std::shared_ptr<Screen> makeScreen(CGRect frame, std::int32_t pageType = 3822, bool listen = true) {
        auto screen = platform::New<Screen>(frame);
        screen->setPageType(pageType);
        g_nPageType = pageType;
        window->addSubview(screen);
        // Set before the query listens, so that the pick made while the very first reply is shown
        // is recorded too.
        screen->delegate = &picked;
        // Only the query listens; appearing would load at once.
        if (listen) screen->m_pComm()->viewDidAppear(false);
        // Keeps the screen alive until TearDown. Screens made in a loop pile up in the window, the
        // newest on top where the taps land.
        screens.push_back(screen);
        return screen;
    }
    static void logIn() { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK); }
    // The screen the workspace makes for the page, in its frame, added to the
    // window and shown: it asks for its list.
    template <class Screen = QMBUIBaseSearchView>
    std::shared_ptr<Screen> showPage(std::int32_t page) {
        auto screen =
            std::dynamic_pointer_cast<Screen>(QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 0, 1024, 335)));
        EXPECT_TRUE(screen) << "page " << page;
        // The expectation above does not stop the test, so a caller has to check for null before
        // using the screen.
        if (!screen) return nullptr;
        window->addSubview(screen);
        screens.push_back(screen);
        screen->viewDidAppear(true);
        return screen;
    }
    // Until the screen's grid has its titles.
    static bool titled(QMBUIBaseSearchView& screen) {
        QMBUITradeGridView& grid = *screen.m_pGridView();
        // These titles are the first column's texts, so the "查无记录!" line of an empty reply ends
        // the wait as well.
        return testsupport::processEventsAndClockUntil([&] { return !grid.m_pINTitleView()->ayTitleString.empty(); });
    }
    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    CGPoint in(const platform::UIView* pane, double x, double y) {
        return pane->convertPointToView(CGPointMake(x, y), window.get());
    }
    platform::UIView* toolbarButton(QMBUIBaseSearchView& screen, const std::string& title) {
        // Gives the first button with this title, or null. Check for null before passing the
        // result to centreOf, which dereferences it.
        for (const auto& item : screen.m_pToolbar()->items())
            if (auto* button = dynamic_cast<QMBBarButtonItem*>(item.get()); button && button->GetTitleString() == title)
                return button->customView().get();
        return nullptr;
    }
    void tapRow(QMBUIBaseSearchView& screen, int row) {
        // Touches 10 points below the row's top edge: with rows of 34 points, row 2 is touched at
        // 78.
        tap(in(screen.m_pGridView()->m_pINGridView(), 40, row * QMBUIBaseSearchView::kRowHeight + 10));
    }
    // The message of the newest open confirmation ("确定" and "取消"), or none.
    std::optional<std::string> openConfirmation() const {
        const auto open = comm.alerts.openAlerts();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->content.buttons == std::vector<std::string>{"确定", "取消"}) return (*it)->content.message;
        return std::nullopt;
    }
    std::vector<std::string> takeAlerts() {
        // Copied before clearing, so each call gives just the alerts raised since the last one.
        std::vector<std::string> out = comm.alertMessages();
        comm.alerts.clear();
        return out;
    }

    // The shipped bundle: the menu profile and the toolbar's button images.
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    // Members are destroyed in reverse order, so the screens go before the recorder they report
    // to, and both go before the comm.
    mgrtest::ScopedComm comm;
    PickedRows picked;
    std::vector<int> posted;
    std::vector<std::shared_ptr<QMBUIBaseSearchView>> screens;
};

// ---- over the loopback test server ------------------------------------------------

class SearchViewLoopbackTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        // A failed assertion here keeps the test body from running without a server. Starting
        // after the base SetUp keeps the state reset from touching the new server.
        ASSERT_TRUE(demo.start());
    }

    tradetest::DemoAccountServer demo;
    // Refers into demo, which therefore has to be declared above it.
    TestServer& server = demo.server;
    std::shared_ptr<testserver::AccountControls>& controls = demo.controls;
};

}  // namespace searchtest
