// The one-key trade page in the 1024 x 768 window: every label of its buy,
// sell and information views shows its whole text, before a portfolio is
// chosen and after, in the label's own layout and in the grabbed picture.
// With QMB_SCREENSHOT_DIR set, each view is saved to look at.
#include "../ui/UITestSupport.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UISegmentedControl.h"
#include "portfolio/OneKeyZhBuyView.h"
#include "portfolio/OneKeyZhInfoView.h"
#include "portfolio/OneKeyZhSellView.h"
#include "portfolio/PortfolioFixtures.h"
#include "portfolio/PortfolioShellHooks.h"
#include "portfolio/VQUnionStockInfo.h"
#include "shell/QMBUIBaseIPadViewController.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The portfolio the choices pick: three shares, a stored minimum, the
// texts of a real portfolio's length.
std::shared_ptr<VQUnionStockInfo> labelsPortfolio() {
    auto info = pftest::oneKeyPortfolio("稳健蓝筹组合", {{'1', "600000"}, {'0', "000001"}, {'0', "000002"}}, 50000);
    info->zh_Risk = "本组合仅供参考，不构成投资建议。";
    info->zh_Ploy = "精选低估值蓝筹股，按月调整。";
    return info;
}

template <class T>
T* labelsFind(platform::UIView* root) {
    if (auto* hit = dynamic_cast<T*>(root)) return hit;
    for (const auto& sub : root->subviews())
        if (T* hit = labelsFind<T>(sub.get())) return hit;
    return nullptr;
}

class OneKeyPageLabelsTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        page = MakeOneKeyTradePage();
        window->setRootViewController(page);
        finishAnimations();
        loop->runPending();
        buy = labelsFind<OneKeyZhBuyView>(page->view());
        sell = labelsFind<OneKeyZhSellView>(page->view());
        info = labelsFind<OneKeyZhInfoView>(page->view());
        ASSERT_TRUE(buy && sell && info);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        page.reset();
        loop->runPending();
        OneKeyZhBaseTradeView::ResetShared();
        UIKitTest::TearDown();
    }
    // A finger on the page's switch: 0 buy, 1 sell, 2 information.
    void show(int segment) {
        auto* control = labelsFind<platform::UISegmentedControl>(page->view());
        ASSERT_NE(control, nullptr);
        const CGRect r = control->rectForSegmentAtIndex(segment);
        tap(control->convertPointToView(CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)), nullptr));
        ASSERT_EQ(control->selectedSegmentIndex(), segment);
        loop->runPending();
    }
    static void fillPortfolios() {
        VQUnionStockList* shared = OneKeyZhBaseTradeView::getUnionArray();
        ASSERT_NE(shared, nullptr);
        shared->assign({labelsPortfolio()});
    }

    std::shared_ptr<QMBUIBaseIPadViewController> page;
    OneKeyZhBuyView* buy = nullptr;
    OneKeyZhSellView* sell = nullptr;
    OneKeyZhInfoView* info = nullptr;
};

}  // namespace

TEST_F(OneKeyPageLabelsTest, EveryLabelShowsItsWholeTextBeforeAndAfterTheChoices) {
    struct Case {
        const char* name;
        int segment;
        std::function<void()> choose;  // empty: nothing chosen
    };
    const Case cases[] = {
        {"buy", 0, {}},
        {"sell", 1, {}},
        {"information", 2, {}},
        {"buy, chosen", 0,
         [&] {
             buy->didSelectRow(buy->zhNamePickerView.get(), 0, 0);
             buy->didSelectRow(buy->pricePickerView.get(), 4, 0);
         }},
        {"sell, chosen", 1,
         [&] {
             sell->didSelectRow(sell->zhNamePickerView.get(), 0, 0);
             sell->didSelectRow(sell->pricePickerView.get(), 4, 0);
         }},
        {"information, chosen", 2, [&] { info->didSelectRow(info->zhNamePickerView.get(), 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.segment);
        if (c.choose) {
            fillPortfolios();
            c.choose();
            loop->runPending();
        }
        testsupport::saveScreenshot(platform::grabView(window.get()),
                                    std::string("onekey_labels_") + std::to_string(c.segment) + (c.choose ? "_chosen" : "") +
                                        ".png");
        EXPECT_EQ(uitest::cutLabels(page->view()), std::vector<std::string>{});
    }
}

// Before a portfolio is chosen the minimum reads "股票支数*20000" in red,
// down to its last figure, in the row's own 130 x 20 place.
TEST_F(OneKeyPageLabelsTest, TheMinimumAmountReadsToItsLastFigure) {
    show(0);
    platform::UILabel* least = buy->lblLeastMoneyValue.get();
    EXPECT_EQ(least->text(), "股票支数*20000");
    EXPECT_EQ(least->frame(), CGRectMake(90, 165, 130, 20)) << testsupport::rectText(least->frame());
    EXPECT_EQ(least->displayedLines(), std::vector<std::string>{"股票支数*20000"});
    const QImage picture = platform::grabView(window.get());
    testsupport::saveScreenshot(picture, "onekey_minimum.png");
    const CGRect place = least->convertRectToView(least->bounds(), nullptr);
    EXPECT_GT(testsupport::pixelsLike(picture, place, QColor(255, 0, 0)), 0) << "drawn in red";
    EXPECT_TRUE(uitest::endsInFullGlyph(picture, place, QColor(255, 0, 0)))
        << "the last figure, not \"…\", at " << testsupport::rectText(place);
}
