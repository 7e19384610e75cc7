#pragma once
// A fund screen with its panel at the left (account opening, dividend mode)
// opened from the page factory under a logged-in trade account, and the
// panel's toolbar and drop-down list worked through real taps.
#include "funds/FundUiTestSupport.h"
#include "funds/FundsShellHooks.h"
#include "shell/VQUIDropPickerView.h"
#include "trade/SearchScreenTestSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fundpaneltest {

template <class Screen, class Panel>
class FundPanelScreenTest : public searchtest::SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        InstallFundsShellHooks();
        logIn();
    }
    void TearDown() override {
        if (screen) {
            screen->m_pDateView()->viewDidDisappear(false);
            screen->removeFromSuperview();
        }
        screen.reset();
        SearchViewTest::TearDown();
    }
    void openPage(std::uint32_t page) {
        screen = std::dynamic_pointer_cast<Screen>(
            QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 0, 899, 656)));
        ASSERT_TRUE(screen);
        this->window->addSubview(screen);
        this->screens.push_back(screen);
        screen->m_pComm()->viewDidAppear(false);
        panel = screen->m_pDateView();
        ASSERT_TRUE(panel);
        panel->viewDidAppear(false);
    }
    void touch(const platform::UIView* view) { this->tap(this->centreOf(view)); }
    // The panel's only toolbar item.
    void toolbarButton() { touch(panel->m_pToolbar()->items().at(0)->customView().get()); }
    // Opens the list under button, checks its items and title, and picks row with its OK button.
    void chooseFromList(const platform::UIView* button, const std::vector<std::string>& items, const std::string& title,
                        int row) {
        touch(button);
        VQUIDropPickerView* list = fundtest::openList(this->window.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->pickerData(), items);
        EXPECT_EQ(list->titleView()->getText(), title);
        list->pickerView()->selectRow(row, 0, false);
        touch(list->toolBar()->buttonSelect());
        this->loop->advance(0.15);
    }
    std::string sent() const { return tradetest::requestText(panel->m_strSending); }
    // The trade connection reports that it is up: what waits for it goes out.
    static void connectionUp() { mgrtest::connectionUp(*g_pExchangeComm); }

    std::shared_ptr<Screen> screen;
    Panel* panel = nullptr;
};

}  // namespace fundpaneltest
