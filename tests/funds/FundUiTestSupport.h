#pragma once
// What the fund UI tests do through the window: find the open drop-down
// list, tap a view's centre, type into a number field, press a toolbar
// button by its title, give up waiting at a loading overlay; the connection
// taking what waits; and the fund pages under a logged-in trade account.
#include "../ui/UITestSupport.h"
#include "comm/ManagerTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundsShellHooks.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIToolbar.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseTextField.h"
#include "shell/QMBUIBaseTradeView.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/TradeTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace fundtest {

// The lines of a request before its header.
inline std::string requestBody(const std::string& text) {
    const std::size_t header = text.find("\r\nmobilecode=");
    return text.substr(0, header == std::string::npos ? text.size() : header + 2);
}

// The open drop-down list under view, or none.
inline VQUIDropPickerView* openList(platform::UIView* view) {
    if (auto* list = dynamic_cast<VQUIDropPickerView*>(view)) return list;
    for (const auto& sub : view->subviews())
        if (VQUIDropPickerView* found = openList(sub.get())) return found;
    return nullptr;
}

// The connection takes what waits in the view's buffer and reports that it
// is up (these tests have no session that could take it).
inline void connectionTakes(QMBUIBaseTradeView& view) {
    view.m_strSending.Empty();
    mgrtest::connectionUp(*g_pExchangeComm);
}

// The user gives up waiting: a finger on the "取消" of the view's loading
// overlay.
inline void cancelOverlay(platform::UIWindow& window, QMBUIBaseTradeView& view) {
    tradetest::cancelOverlay(window, view);
}

class FundUiTest : public uitest::UIKitTest {
protected:
    CGPoint centreOf(const platform::UIView* view) {
        return view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2),
                                        nullptr);
    }
    // The field emptied with Backspace, then keys typed into it.
    void type(QMBUINumTextField* field, const char* keys) {
        tap(centreOf(field));
        QLineEdit* editor = platform::lineEditOf(field);
        while (!field->text().empty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
    }
    // The bar's button with that title, or none.
    static platform::UIView* barButton(platform::UIToolbar* bar, const std::string& title) {
        for (const auto& item : bar->items())
            if (auto* button = dynamic_cast<QMBBarButtonItem*>(item.get()); button && button->GetTitleString() == title)
                return button->customView().get();
        return nullptr;
    }
    void press(platform::UIToolbar* bar, const std::string& title) {
        if (platform::UIView* button = barButton(bar, title)) return tap(centreOf(button));
        ADD_FAILURE() << "no button " << title;
    }
    // The view's overlay cancelled, and gone.
    void cancelOverlay(QMBUIBaseTradeView& view) {
        ASSERT_NO_FATAL_FAILURE(fundtest::cancelOverlay(*window, view));
        EXPECT_FALSE(view.m_pTimerView);
    }
};

// The fund pages under a logged-in trade account, with the page factory
// knowing them.
class FundTradeTest : public FundUiTest {
protected:
    void SetUp() override {
        FundUiTest::SetUp();
        tradetest::resetTradeState();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        InstallFundsShellHooks();
    }
    void TearDown() override {
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        FundUiTest::TearDown();
    }
    // A shown page gone as the workspace takes it away.
    template <class Page>
    static void closePage(std::shared_ptr<Page>& page) {
        if (page) {
            page->viewDidDisappear(true);
            page->removeFromSuperview();
        }
        page.reset();
    }
};

}  // namespace fundtest
