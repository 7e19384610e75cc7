#pragma once
// What the news centre's tests share: a launched application whose first
// tab is the news centre, pointed at the loopback server's information
// side, and taps on the rows of its columns through the window.
#include "../shell/ShellTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/TradeCipher.h"
#include "comm/ManagerTestSupport.h"
#include "core/QMBStringFunctions.h"
#include "news/QMBJumpToZXZhongXin.h"
#include "platform/ui/UIAnimationService.h"
#include "news/QMBVQPLZXCenterViewController.h"
#include "testserver/AccountScript.h"
#include "testserver/CustomerInfoScript.h"
#include "testserver/InfoScript.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zxtest {

// The news centre first (reserve "1"), quotes second.
inline constexpr const char* kCentreTabs =
    "\n[FirstPageOrder]\nPageIDList=News|Quote\nNews=1000|||资讯中心|1|\nQuote=1|||行情|1|\n";
inline constexpr int kCentreTab = 0;
inline constexpr int kOtherTab = 1;

// A stock record of the market with the code (at most six characters).
inline StockUserInfo zxStock(std::uint16_t market, const char* code) {
    StockUserInfo stock{};
    stock.m_ciStockCode.m_cCodeType = market;
    std::memcpy(stock.m_ciStockCode.m_cCode, code, std::min<std::size_t>(std::strlen(code), 6));
    return stock;
}

class ZXCenterTest : public shelltest::LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        writeSettings(kCentreTabs);
        accounts = testserver::installAccountScript(server);
        info = testserver::installInfoScript(server);
        ASSERT_TRUE(server.listen(testserver::Channel::Info, 0));
    }

    // Launched on another tab, pointed at the server, with the demo
    // account's rights.
    void launchApp(const char* rights = testserver::customer::kRightsText) {
        launch(0);
        SetTradeCipherKey(mgrtest::kKey);
        QMBCCommDataManager::InitAllComm();
        QMBCCommDataManager::SetZXAddress("127.0.0.1", server.port(testserver::Channel::Info), true);
        if (rights && *rights) QMBJumpToZXZhongXin::ResetZXMap(rights);
        delegate->VQPL_ChangeToTabBarByIndex(kOtherTab);
        loop->runPending();
    }
    QMBVQPLZXCenterViewController* centre() const {
        return dynamic_cast<QMBVQPLZXCenterViewController*>(tabPage(kCentreTab));
    }
    // Shows the news centre and waits until no request is out.
    void showCentre() {
        delegate->VQPL_ChangeToTabBarByIndex(kCentreTab);
        loop->runPending();
        settle();
    }
    // Waits until the page has no request out and no overlay.
    bool settle() {
        return testsupport::processEventsAndClockUntil(
            [&] { return centre() && !centre()->m_cBeSending && !centre()->IsLoadingData(); });
    }
    // The information requests the server took, in order.
    std::vector<testserver::TradeRequest> infoRequests(int action) const {
        std::vector<testserver::TradeRequest> out;
        for (const auto& request : server.tradeRequests())
            if (request.channel == testserver::Channel::Info && request.action == action) out.push_back(request);
        return out;
    }
    // The sites of a list, in order.
    static std::vector<std::string> sites(const QMBImforItemArray& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.emplace_back(QMBBufferText(item->m_nIndex));
        return out;
    }
    // A tap on row `row` of a column, in the middle of its band, near its
    // left edge (a card slid over the first column leaves it 48 points).
    void tapRow(QMBUIVQPLInfoColumnTable* table, int row, double rowHeight) {
        ASSERT_NE(table, nullptr);
        const CGPoint inTable = CGPointMake(20, row * rowHeight + rowHeight / 2);
        const CGPoint p = table->convertPointToView(inTable, nullptr);
        window()->sendTouch(1, platform::UITouchPhaseBegan, p);
        window()->sendTouch(1, platform::UITouchPhaseEnded, p);
        loop->runPending();
    }
    void tapFirstLevel(int row) { tapRow(centre()->cards.leftView.get(), row, 50); }
    void tapSecondLevel(int row) { tapRow(centre()->cards.centerView.get(), row, 55); }
    void tapArticle(int row) { tapRow(centre()->cards.centerView2.get(), row, 70); }
    void finishAnimations() { platform::UIAnimationService::shared().finishAll(); }
    platform::UIWindow* window() const { return delegate->window.get(); }

    testserver::TestServer server{mgrtest::kKey};
    std::shared_ptr<testserver::AccountControls> accounts;
    std::shared_ptr<testserver::InfoControls> info;
};

}  // namespace zxtest
