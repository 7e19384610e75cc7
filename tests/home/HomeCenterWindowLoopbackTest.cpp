// The home page's news windows against the loopback test server, over real
// sockets with timers on the virtual clock: after a stock trade login the
// held-stock window asks Action 79 for the held codes and the column window
// Action 80 half a second later; each segment tapped on the home page asks
// for its column or, without the rights, opens the no-rights dialog; error
// replies keep the list; a tapped row opens the item in the viewer.
#include "../login/LoginTestSupport.h"
#include "HomeTestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBLoginData.h"
#include "comm/TradeCipher.h"
#include "comm/TradeRequestRecords.h"
#include "core/QMBStringFunctions.h"
#include "home/CustomerInfoWords.h"
#include "home/QMBHomepageDialog.h"
#include "home/QMBHomepageNoPrivilegeDialog.h"
#include "home/QMBUIHomePageCenterView.h"
#include "home/QMBUIHomePageCenterWindowView.h"
#include "home/QMBUIHomePageLeftView.h"
#include "home/QMBUIHomePageViewController.h"
#include "news/QMBImforItem.h"
#include "news/QMBInfoPrivilegeData.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAnimationService.h"
#include "platform/ui/UIWindow.h"
#include "support/TestSupport.h"
#include "testserver/CustomerInfoScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testserver::Channel;
using testsupport::processEventsAndClockUntil;
namespace account = testserver::account;
namespace info = testserver::info;

namespace {

class HomeWindowsLoopbackTest : public hometest::ServerLaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        writeSettings(hometest::kHomeTabs);
        hometest::copyWindowPictures(docs.bundle());
        accounts = testserver::installAccountScript(server);
        news = testserver::installInfoScript(server);
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        ASSERT_TRUE(server.listen(Channel::Info, 0));
    }
    void TearDown() override {
        // The viewer a tapped row opened keeps itself until dismissed.
        for (QMBHomepageDialog* shown : std::vector<QMBHomepageDialog*>(QMBHomepageDialog::dialogStack()))
            shown->dismissAnimated(false);
        ServerLaunchTest::TearDown();
    }

    // Launched, logged in to stock trading with the demo account, the home
    // tab shown and both lists filled.
    void logInAndShowHome() {
        launchAtServer();
        ASSERT_NO_FATAL_FAILURE(logInDemo());
        delegate->VQPL_ChangeToTabBarByIndex(0);
        loop->runPending();
        home = dynamic_cast<QMBUIHomePageViewController*>(tabPage(0));
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(home->centerView);
        ASSERT_TRUE(processEventsAndClockUntil(
            [&] { return !held()->tableData.empty() && !column()->tableData.empty(); }, 0.1, 100));
    }
    // The site of the no-rights dialog the controller was last asked for
    // ("" none since forgetNoRights).
    std::string noRightsSite() const {
        const auto& dialog = home->privilegeDlg;
        if (!dialog || !dialog->visible() || !dialog->pData) return std::string();
        return dialog->pData->menuSite;
    }
    void forgetNoRights() {
        if (home->privilegeDlg) home->privilegeDlg->dismissAnimated(false);
        home->privilegeDlg.reset();
    }
    QMBUIHomePageCenterWindowView* held() const { return home->centerView->windowLeftTop.get(); }
    QMBUIHomePageCenterWindowView* column() const { return home->centerView->windowLeftBottom.get(); }

    void tapIn(const platform::UIView* view, CGRect r) {
        ASSERT_TRUE(view);
        const CGRect f = view->convertRectToView(r, nullptr);
        const CGPoint p = CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
        delegate->window->sendTouch(1, platform::UITouchPhaseBegan, p, 1);
        delegate->window->sendTouch(1, platform::UITouchPhaseEnded, p, 1);
        platform::UIAnimationService::shared().finishAll();
    }
    void tapSegment(QMBUIHomePageCenterWindowView* window, int segment) {
        tapIn(window->segmentedControl.get(), window->segmentedControl->rectForSegmentAtIndex(segment));
    }
    std::vector<const testserver::TradeRequest*> newsRequests() const {
        std::vector<const testserver::TradeRequest*> out;
        for (const auto& request : server.tradeRequests())
            if (request.channel == Channel::Info && (request.action == 79 || request.action == 80)) out.push_back(&request);
        return out;
    }

    std::shared_ptr<testserver::AccountControls> accounts;
    std::shared_ptr<testserver::InfoControls> news;
    QMBUIHomePageViewController* home = nullptr;
};

}  // namespace

TEST_F(HomeWindowsLoopbackTest, AfterTheLeftPanelTheWindowsListHeldStockAndColumnNews) {
    logInAndShowHome();
    const auto sent = newsRequests();
    ASSERT_EQ(sent.size(), 2u);
    const testserver::TradeRequest& held79 = *sent[0];
    EXPECT_EQ(held79.action, 79);
    EXPECT_EQ(held79.field("StockCode"), demoHeldStocks());
    EXPECT_EQ(held79.field("HsString"), "10001");
    EXPECT_EQ(held79.field("Direction"), "0");
    EXPECT_EQ(held79.field("MaxCount"), "50");
    EXPECT_EQ(held79.field("StartPos"), "0");
    EXPECT_EQ(held79.field("Volume"), "19");
    const testserver::TradeRequest& column80 = *sent[1];
    EXPECT_EQ(column80.action, 80);
    EXPECT_EQ(column80.field("HsString"), "10");
    EXPECT_EQ(column80.field("MaxCount"), "1");
    EXPECT_EQ(column80.field("StartPos"), "0");
    EXPECT_EQ(column80.field("Volume"), "19");
    EXPECT_EQ(column80.field("StockCode"), "");

    // One held-stock row a code, the column's seven articles.
    const std::vector<std::string> codes = info::stockCodes(demoHeldStocks());
    ASSERT_EQ(held()->ayInfoData.size(), codes.size());
    EXPECT_EQ(QMBBufferText(held()->ayInfoData[0]->m_nIndex), std::string(info::kAnnouncements) + codes[0]);
    EXPECT_NE(held()->tableData[0].find(codes[0]), std::string::npos);
    ASSERT_EQ(column()->tableData.size(), 7u);
    EXPECT_EQ(column()->tableData[0], "1215)(沪指震荡收涨 成交温和放大)(15:05");
    EXPECT_EQ(column()->tableData[4], "市场快讯") << "a link keeps the middle of its title";
    EXPECT_EQ(column()->tableData[6], "个股透视");
    EXPECT_TRUE(alertMessages().empty());

    testsupport::saveScreenshot(platform::grabScreen(), "home_news_windows.png");

    // A tapped row opens the item in the viewer, which asks for its text.
    const std::size_t before = newsRequests().size();
    tapIn(column()->cntTable.get(), column()->cntTable->rectForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(processEventsAndClockUntil([&] { return newsRequests().size() == before + 1; }));
    EXPECT_EQ(newsRequests().back()->action, 80);
    EXPECT_EQ(newsRequests().back()->field("HsString"), "10002");
}

// The customer information refused again after its retry, visit after
// visit: the server's message or the home pages' default word is said once
// a visit, the request goes twice (the first failure is asked again), and
// the held stocks and both news windows still come on the rights already
// known. A good answer afterwards says nothing.
TEST_F(HomeWindowsLoopbackTest, RefusedCustomerInformationIsSaidOnceAVisitAndTheNewsWindowsStillFill) {
    logInAndShowHome();
    QMBUIHomePageLeftView* left = home->leftView.get();
    ASSERT_NE(left, nullptr);
    struct Case {
        const char* name;
        const char* message;  // the server's, "" none
        const char* said;
        int asked;  // customer information requests of the visit
    };
    namespace customer = testserver::customer;
    const Case cases[] = {
        {"the server's message", customer::kUnknownCustomerMessage, customer::kUnknownCustomerMessage, 2},
        {"the server's message, next visit", customer::kUnknownCustomerMessage, customer::kUnknownCustomerMessage, 2},
        {"no message", "", kCustomerInfoFailed, 2},
        {"no message, next visit", "", kCustomerInfoFailed, 2},
        {"a good answer", nullptr, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        if (c.message) accounts->failNext(customer::kCustomerInfo, customer::kUnknownCustomerError, c.message, 2);
        std::memset(loginData.heldStocks, 0, sizeof(loginData.heldStocks));
        for (QMBUIHomePageCenterWindowView* window : {held(), column()}) {
            window->ayInfoData.clear();
            window->tableData.clear();
        }
        const int rightsBefore = count(customer::kCustomerInfo);
        const int heldBefore = count(account::kPositionQuery);
        const std::size_t newsBefore = newsRequests().size();
        delegate->ShowViewController(tab(1));
        loop->runPending();
        delegate->ShowViewController(tab(0));
        loop->runPending();
        ASSERT_TRUE(processEventsAndClockUntil(
            [&] {
                return count(account::kPositionQuery) == heldBefore + 1 && !held()->tableData.empty() &&
                       !column()->tableData.empty() && !left->m_cWaitRecvData;
            },
            0.1, 100));
        // The chat timer and the column window's delay have run out.
        loop->advance(QMBUIHomePageLeftView::kChatRestartSeconds + 1);
        EXPECT_EQ(pageAlerts(), c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        EXPECT_EQ(count(customer::kCustomerInfo) - rightsBefore, c.asked);
        EXPECT_EQ(RecordFieldText(loginData.heldStocks), demoHeldStocks());
        const auto sent = newsRequests();
        ASSERT_EQ(sent.size(), newsBefore + 2);
        EXPECT_EQ(sent[newsBefore]->action, 79);
        EXPECT_EQ(sent[newsBefore]->field("StockCode"), demoHeldStocks());
        EXPECT_EQ(sent[newsBefore + 1]->action, 80);
        EXPECT_EQ(held()->tableData.size(), info::stockCodes(demoHeldStocks()).size());
        EXPECT_EQ(column()->tableData.size(), 7u);
        // The panel keeps what it showed: the name of the first visit.
        EXPECT_EQ(left->usernameLabel->text(), account::kUserName);
        EXPECT_TRUE(QMBJumpToZXZhongXin::IsCanReadZXBySite("chicang10001"));
    }
}

TEST_F(HomeWindowsLoopbackTest, EachSegmentAsksForItsColumnOrOpensTheNoRightsDialog) {
    logInAndShowHome();
    struct Case {
        bool heldWindow;
        int segment;
        int action;  // 0: no request
        const char* hsString;
        const char* direction;
        const char* dialogSite;  // the no-rights dialog's site, "" none
    };
    // The demo rights: held-stock announcements and news readable, company
    // research of level 4, industry research absent; column "10" readable,
    // "11" of level 1.
    const Case cases[] = {
        {true, 1, 79, "10002", "0", ""},
        {true, 2, 0, "", "", "chicang10004"},
        {true, 3, 0, "", "", "chicang10005"},
        {true, 0, 79, "10001", "0", ""},
        {false, 1, 0, "", "", "11"},
        {false, 0, 80, "10", "", ""},
    };
    for (const Case& c : cases) {
        QMBUIHomePageCenterWindowView* window = c.heldWindow ? held() : column();
        SCOPED_TRACE(window->segmentedControl->titleForSegmentAtIndex(c.segment));
        const std::size_t before = newsRequests().size();
        forgetNoRights();
        tapSegment(window, c.segment);
        EXPECT_TRUE(window->tableData.empty()) << "the old rows go at once";
        if (c.action) {
            ASSERT_TRUE(processEventsAndClockUntil([&] { return !window->tableData.empty(); }));
            const auto sent = newsRequests();
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back()->action, c.action);
            EXPECT_EQ(sent.back()->field("HsString"), c.hsString);
            EXPECT_EQ(sent.back()->field("Direction"), c.direction);
            EXPECT_EQ(noRightsSite(), "");
        } else {
            // Nothing goes out meanwhile.
            processEventsAndClockUntil([] { return false; }, 0.1, 5);
            EXPECT_EQ(newsRequests().size(), before);
            EXPECT_TRUE(window->tableData.empty());
            EXPECT_EQ(noRightsSite(), c.dialogSite);
        }
    }
}

TEST_F(HomeWindowsLoopbackTest, ErrorRepliesKeepTheListsWithoutAWord) {
    logInAndShowHome();
    alerts.clear();
    struct Case {
        bool heldWindow;
        std::string kind;
    };
    const Case cases[] = {{true, info::kHeldStockKind}, {false, info::treeKind("10")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QMBUIHomePageCenterWindowView* window = c.heldWindow ? held() : column();
        const std::vector<std::string> rows = window->tableData;
        ASSERT_FALSE(rows.empty());
        news->failNext(c.kind, -7, "资讯服务暂停");
        const std::size_t before = newsRequests().size();
        window->OnSendDataState();
        ASSERT_TRUE(processEventsAndClockUntil([&] { return newsRequests().size() == before + 1 && !window->m_cWaitRecvData; }));
        EXPECT_EQ(window->tableData, rows);
        EXPECT_FALSE(window->showErrorFlag);
        EXPECT_TRUE(alertMessages().empty());
    }
    // With no held stocks the server refuses the list; the window stays quiet.
    std::memset(loginData.heldStocks, 0, sizeof(loginData.heldStocks));
    const std::size_t before = newsRequests().size();
    held()->OnSendDataState();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return newsRequests().size() == before + 1 && !held()->m_cWaitRecvData; }));
    EXPECT_EQ(newsRequests().back()->field("StockCode"), "");
    EXPECT_FALSE(held()->tableData.empty());
    EXPECT_TRUE(alertMessages().empty());
}
