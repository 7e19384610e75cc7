// The one-key trade page in the 1024 x 768 window: every label of its buy,
// sell and information views, the cells of their grids among them, shows
// its whole text, before a portfolio is chosen and after, in the label's own
// layout and in the grabbed picture, and nothing is drawn over another
// view's edge. The stocks are named from the small market's code table.
// With QMB_SCREENSHOT_DIR set, each view is saved to look at.
#include "../ui/UITestSupport.h"
#include "market/QMBCDealInitStock.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UISegmentedControl.h"
#include "portfolio/OneKeyZhBuyView.h"
#include "portfolio/OneKeyZhInfoView.h"
#include "portfolio/OneKeyZhSellView.h"
#include "portfolio/PortfolioFixtures.h"
#include "portfolio/PortfolioShellHooks.h"
#include "portfolio/VQUnionStockInfo.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "testserver/QuoteMarket.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The portfolios the choices pick, as the bundle ships them: three shares
// with four-character names, and two of which one has the longest name a
// code table holds (six characters); a stored minimum, the texts of a real
// portfolio's length.
std::vector<std::shared_ptr<VQUnionStockInfo>> labelsPortfolios() {
    auto blueChips =
        pftest::oneKeyPortfolio("稳健蓝筹组合", {{'1', "600000"}, {'0', "000001"}, {'0', "000002"}}, 50000);
    blueChips->zh_Risk = "本组合仅供参考，不构成投资建议。";
    blueChips->zh_Ploy = "精选低估值蓝筹股，按月调整。";
    auto growth = pftest::oneKeyPortfolio("科技成长组合", {{'1', "600001"}, {'1', "600002"}}, 50000);
    growth->zh_Risk = "成长股波动较大，请注意风险。";
    growth->zh_Ploy = "聚焦科技龙头，每周调整。";
    return {blueChips, growth};
}

// The label shown under the view with the text, or none.
platform::UILabel* labelsNamed(platform::UIView* view, const std::string& text) {
    if (view->isHidden()) return nullptr;
    if (auto* label = dynamic_cast<platform::UILabel*>(view); label && label->text() == text) return label;
    for (const auto& sub : view->subviews())
        if (platform::UILabel* hit = labelsNamed(sub.get(), text)) return hit;
    return nullptr;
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
        g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
        for (testserver::MarketBlockData block : testserver::QuoteMarket::Small().blocks) {
            block.date = 20261214;
            const std::string bytes = block.bytes();
            g_pDealInitStock->AddMarketData(bytes.data(), static_cast<int>(block.stocks.size()),
                                            static_cast<int>(bytes.size()));
        }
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
        // Without a trade connection the sell view says that its holdings
        // query did not go; those words are not this test's.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        window->setRootViewController(nullptr);
        page.reset();
        loop->runPending();
        OneKeyZhBaseTradeView::ResetShared();
        g_pDealInitStock.reset();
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
        const auto portfolios = labelsPortfolios();
        shared->assign(portfolios.begin(), portfolios.end());
    }

    std::shared_ptr<QMBUIBaseIPadViewController> page;
    OneKeyZhBuyView* buy = nullptr;
    OneKeyZhSellView* sell = nullptr;
    OneKeyZhInfoView* info = nullptr;
};

}  // namespace

TEST_F(OneKeyPageLabelsTest, EveryLabelShowsItsWholeTextBeforeAndAfterTheChoices) {
    struct Case {
        std::string name;
        int segment;
        std::function<void()> choose;  // empty: nothing chosen
        const char* shownName;         // a stock name the view's grid lists, or none
    };
    std::vector<Case> cases = {
        {"buy", 0, {}, nullptr},
        {"sell", 1, {}, nullptr},
        {"information", 2, {}, nullptr},
    };
    // Each portfolio alone (the views list its stocks), then with a price
    // level, which stays picked (the buy and sell views show its quotes
    // instead).
    const char* const portfolios[] = {"blue chips", "growth"};
    const char* const listedNames[] = {"深圳银行", "示例科技股份"};
    for (int p = 0; p < 2; ++p) {
        const std::string of = std::string(", ") + portfolios[p];
        cases.push_back({"buy" + of, 0, [&, p] { buy->didSelectRow(buy->zhNamePickerView.get(), p, 0); },
                         listedNames[p]});
        cases.push_back({"sell" + of, 1, [&, p] { sell->didSelectRow(sell->zhNamePickerView.get(), p, 0); },
                         listedNames[p]});
        cases.push_back({"information" + of, 2, [&, p] { info->didSelectRow(info->zhNamePickerView.get(), p, 0); },
                         listedNames[p]});
    }
    for (int p = 0; p < 2; ++p) {
        const std::string of = std::string(", ") + portfolios[p];
        cases.push_back({"buy" + of + " and a price", 0,
                         [&, p] {
                             buy->didSelectRow(buy->zhNamePickerView.get(), p, 0);
                             buy->didSelectRow(buy->pricePickerView.get(), 4, 0);
                         },
                         nullptr});
        cases.push_back({"sell" + of + " and a price", 1,
                         [&, p] {
                             sell->didSelectRow(sell->zhNamePickerView.get(), p, 0);
                             sell->didSelectRow(sell->pricePickerView.get(), 4, 0);
                         },
                         nullptr});
    }
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.segment);
        if (c.choose) {
            fillPortfolios();
            c.choose();
            loop->runPending();
        }
        testsupport::saveScreenshot(platform::grabView(window.get()),
                                    "onekey_labels_" + std::to_string(shot++) + "_" + std::to_string(c.segment) + ".png");
        if (c.shownName) {
            EXPECT_NE(labelsNamed(page->view(), c.shownName), nullptr) << "listed in the grid";
        }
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

// The longest name a code table holds reads to its last character in each
// grid that lists it, drawn in the cells' grey, not as "示例科技…".
TEST_F(OneKeyPageLabelsTest, TheLongestNameReadsToItsLastCharacterInEveryGrid) {
    struct Case {
        const char* name;
        int segment;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {"buy", 0, [&] { buy->didSelectRow(buy->zhNamePickerView.get(), 1, 0); }},
        {"sell", 1, [&] { sell->didSelectRow(sell->zhNamePickerView.get(), 1, 0); }},
        {"information", 2, [&] { info->didSelectRow(info->zhNamePickerView.get(), 1, 0); }},
    };
    fillPortfolios();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.segment);
        c.choose();
        loop->runPending();
        platform::UILabel* name = labelsNamed(page->view(), "示例科技股份");
        ASSERT_NE(name, nullptr);
        const QImage picture = platform::grabView(window.get());
        testsupport::saveScreenshot(picture, std::string("onekey_long_name_") + c.name + ".png");
        const CGRect place = name->convertRectToView(name->bounds(), nullptr);
        // The name's last sixth: "份" as tall as the rest, not the low dots of "…".
        const QColor grey(175, 177, 179);
        const CGRect all = testsupport::boundsLike(picture, place, grey);
        ASSERT_FALSE(CGRectIsEmpty(all)) << "drawn in grey at " << testsupport::rectText(place);
        const double sixth = all.size.width / 6;
        const CGRect last = testsupport::boundsLike(
            picture, CGRectMake(CGRectGetMaxX(all) - sixth, all.origin.y, sixth, all.size.height), grey);
        EXPECT_GE(last.size.height * 3, all.size.height * 2)
            << "the last character, not \"…\", at " << testsupport::rectText(place) << ": "
            << testsupport::rectText(last) << " of " << testsupport::rectText(all);
    }
}

// The portfolio's name in the information view's box keeps clear of the
// divider before the box's arrow, as the prompt does before a choice: read
// in the picture, between the name's last stroke and the divider.
TEST_F(OneKeyPageLabelsTest, ThePortfolioNameKeepsClearOfThePickersDivider) {
    struct Case {
        const char* name;
        int row;  // the portfolio chosen, -1 for none
        const char* shown;
    };
    const Case cases[] = {
        {"nothing chosen", -1, "请选择策略"},
        {"blue chips", 0, "稳健蓝筹组合"},
        {"growth", 1, "科技成长组合"},
    };
    constexpr double kLeastGap = 6;  // points between the name and the divider
    fillPortfolios();
    show(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.row >= 0) info->didSelectRow(info->zhNamePickerView.get(), c.row, 0);
        loop->runPending();
        ASSERT_EQ(info->lblZhNameValue->text(), c.shown);
        const QImage picture = platform::grabView(window.get());
        testsupport::saveScreenshot(picture, std::string("onekey_info_name_") + std::to_string(c.row + 1) + ".png");
        // The columns of the box's middle rows with anything drawn on its
        // light ground, in runs from left to right: the caption, the name,
        // the divider, the arrow.
        const CGRect box = info->zhNameBackImage->convertRectToView(info->zhNameBackImage->bounds(), nullptr);
        std::vector<std::pair<int, int>> runs;
        for (int x = static_cast<int>(box.origin.x) + 4; x < static_cast<int>(CGRectGetMaxX(box)) - 4; ++x) {
            bool drawn = false;
            for (int y = static_cast<int>(box.origin.y) + 6; y < static_cast<int>(CGRectGetMaxY(box)) - 6 && !drawn; ++y) {
                const QColor ground = testsupport::colourAt(picture, CGPointMake(box.origin.x + 3, y));
                drawn = !testsupport::coloursAlike(testsupport::colourAt(picture, CGPointMake(x, y)), ground, 40);
            }
            if (!drawn) continue;
            if (!runs.empty() && runs.back().second == x - 1)
                runs.back().second = x;
            else
                runs.emplace_back(x, x);
        }
        ASSERT_GE(runs.size(), 3u) << "name, divider and arrow";
        const std::pair<int, int> divider = runs[runs.size() - 2];
        ASSERT_LE(divider.second - divider.first, 2) << "the divider is a line";
        const std::pair<int, int> name = runs[runs.size() - 3];
        EXPECT_GE(divider.first - name.second - 1, kLeastGap)
            << "name to " << name.second << ", divider at " << divider.first << " in " << testsupport::rectText(box);
    }
    EXPECT_EQ(uitest::cutLabels(page->view()), std::vector<std::string>{});
}
