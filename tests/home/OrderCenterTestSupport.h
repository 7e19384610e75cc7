/*
 * Extends the launch fixture so that a test opens the ordering centre with one call, touches it at
 * window coordinates and asks which pane is up. Opening launches the application if needed and
 * hands the work to the embedder, whose page pointer the accessors read through; they hold only
 * between an open and the tear-down. Opens and taps run the loop's pending work before they
 * return, so a test can check their effects at once.
 */
#pragma once
// What the ordering centre's tests share: a launched application on a quote
// tab, the centre opened over it by the start option's embedder for a test
// customer, and touches through the window.
#include "../shell/ShellTestSupport.h"
#include "OrderCenterStart.h"
#include "home/ordercenter/ServiceIntroduceSubView.h"
#include "home/ordercenter/ServicePackageSubView.h"
#include "home/ordercenter/ServiceSearchSubView.h"
#include "home/ordercenter/VQPLOrderCenterLeftView.h"
#include "home/ordercenter/VQPLOrderCenterRightView.h"
#include "home/ordercenter/VQPLOrderCenterViewController.h"
#include "shell/ShellGlobals.h"
#include "shell/SystemFunctions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ordercentertest {

inline constexpr const char* kQuoteTab = "\n[FirstPageOrder]\nPageIDList=Quote\nQuote=1|||行情|1|\n";
inline constexpr const char* kShippedBase = "http://127.0.0.1:7778/do/main/pad";
// Repeats the ids, token, operway and acctype of testCustomer, so the two have to change together.
inline constexpr const char* kCustomerQuery = "custid=10880001&orgid=8001&token=tok&operway=d&acctype=Z&callid=ZZ";

inline VQPLUserInfo testCustomer() {
    VQPLUserInfo info;
    info.strOrgId = "8001";
    info.strCustId = "10880001";
    info.strSearchType = "1";
    info.strProducts = "";
    info.strToken = "tok";
    info.strOperway = "d";
    info.strAcctype = "Z";
    return info;
}

enum class Pane { Introduce, Package, Search, Several };

class OrderCenterTest : public shelltest::LaunchTest {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // The settings must be written before launchApp starts the application.
        writeSettings(kQuoteTab);
    }
    void TearDown() override {
        // The page is let go while the base fixture still stands, so the base tear-down comes
        // last.
        embedder.page.reset();
        ResetSystemFunctions();
        LaunchTest::TearDown();
    }

    // Launched on the quote tab.
    void launchApp() {
        launch(0);
        delegate->VQPL_ChangeToTabBarByIndex(0);
        loop->runPending();
    }
    // The centre pushed over the tab with the menu id's page.
    void open(int nMenuId, const VQPLUserInfo& info = testCustomer()) {
        if (!delegate) launchApp();
        nav = g_navigationController.get();
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(nav);
        embedder.Open(nav, nMenuId, info);
        loop->runPending();
        ASSERT_EQ(nav->topViewController(), embedder.page.get());
    }
    // Back to the tab and a new centre.
    void reopen(int nMenuId) {
        embedder.QuitOrderCenter();
        // Runs what the pop left pending before another centre is pushed.
        loop->runPending();
        open(nMenuId);
    }
    VQPLOrderCenterViewController* page() const { return embedder.page.get(); }
    VQPLOrderCenterRightView* right() const { return page()->rightView.get(); }
    Pane shownPane() const {
        const bool intro = !right()->introduceSubview->isHidden();
        const bool web = !right()->packageSubview->isHidden();
        const bool search = !right()->searchSubview->isHidden();
        // The flags add up as 0 or 1, so Several also covers the case where no pane is visible.
        if (intro + web + search != 1) return Pane::Several;
        return intro ? Pane::Introduce : web ? Pane::Package : Pane::Search;
    }
    std::string shownURL() const { return right()->packageSubview->m_strShownURL; }
    std::size_t leftRows() const { return page()->serviceData->leftTableArray().size(); }

    platform::UIWindow* window() const { return delegate->window.get(); }
    void tapAt(CGPoint p) {
        window()->sendTouch(1, platform::UITouchPhaseBegan, p, 1);
        window()->sendTouch(1, platform::UITouchPhaseEnded, p, 1);
        loop->runPending();
    }
    void tapView(const platform::UIView* view) {
        ASSERT_TRUE(view);
        // Converting to a null view gives window coordinates: a view at (100, 50) sized 40 by 20
        // is tapped at (120, 60).
        const CGRect f = view->convertRectToView(view->bounds(), nullptr);
        tapAt(CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2));
    }
    // A tap in the middle of a row of the left menu.
    void tapLeftRow(int row) {
        platform::UITableView* table = page()->leftView->leftTableView.get();
        // Laid out first, so that the row's rectangle is current.
        table->layoutIfNeeded();
        const CGRect r = table->rectForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
        const CGRect w = table->convertRectToView(r, nullptr);
        tapAt(CGPointMake(w.origin.x + w.size.width / 2, w.origin.y + w.size.height / 2));
    }

    OrderCenterStartEmbedder embedder;
    platform::UINavigationController* nav = nullptr;
};

}  // namespace ordercentertest
