// The one-key buy and sell views take their order prices from the quote
// rows the loopback server sends for the chosen portfolio: for every level
// of either price picker, each stock's price is the bid or ask that the
// level names, matched to the stock by its code.
#include "shell/QMBUIBaseIPadViewController.h"
#include "../comm/QuoteLoopback.h"
#include "../trade/TradeTestSupport.h"
#include "../ui/UITestSupport.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAlertView.h"
#include "portfolio/OneKeyZhBuyView.h"
#include "portfolio/OneKeyZhSellView.h"
#include "portfolio/PortfolioShellHooks.h"
#include "portfolio/VQUnionStockInfo.h"
#include "support/TestSupport.h"
#include "testserver/QuoteMarket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::processEventsUntil;

namespace {

// Ties a portfolio entry to the server's book: market and code go into the portfolio, while type
// and code look the stock up in the test market. All three must describe the same stock, or
// bookPrice finds nothing to compare with.
struct QuotedStock {
    char market;
    const char* code;
    std::uint16_t type;
};

// The order matters: quotedPortfolio adds the stocks in this order, and the order list test
// compares row i with entry i.
const std::vector<QuotedStock> kQuotedStocks = {{'1', "600000", 0x1101}, {'0', "000001", 0x1201}, {'0', "000002", 0x1201}};

std::shared_ptr<VQUnionStockInfo> quotedPortfolio() {
    auto info = std::make_shared<VQUnionStockInfo>();
    info->zh_name = "报价三股";
    for (const QuotedStock& s : kQuotedStocks) {
        auto stock = std::make_unique<VQStock>();
        stock->market = s.market;
        std::memcpy(stock->code, s.code, 6);
        stock->weight = 30;
        info->stockList.push_back(std::move(stock));
    }
    // The count is a field of its own beside stockList, so it has to be set to match the stocks
    // added above.
    info->stockCount = static_cast<int>(kQuotedStocks.size());
    return info;
}

// The level a picker title names: "买三价" is bid 3, "卖一价" ask 1.
struct NamedLevel {
    // Depth runs from 1 for the best price to 5; 0 means that the title named no level. Callers
    // must rule out 0 before bookPrice, which subtracts 1 to index the side.
    bool bid = false;
    int depth = 0;
};

// The side comes from the first character and the depth from whichever numeral the title contains:
// "买三价" starts with 买 and holds the third numeral, so it gives bid and 3. Any other first
// character counts as an ask.
NamedLevel levelNamed(const std::string& title) {
    static const char* const kDepths[] = {"一", "二", "三", "四", "五"};
    NamedLevel level;
    level.bid = title.rfind("买", 0) == 0;
    for (int k = 0; k < 5; ++k)
        if (title.find(kDepths[k]) != std::string::npos) level.depth = k + 1;
    return level;
}

class OneKeyQuotesLoopbackTest : public uitest::UIKitTest {
protected:
    // The trade state is reset before the stock login is marked, as the reset would otherwise come
    // after it. A failed connection is fatal here, and GoogleTest then skips the test body but
    // still runs TearDown.
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        ASSERT_TRUE(quotes.connect());
    }
    // The views are told that they disappeared, taken off the window and released before the
    // shared portfolio array is reset, so none of them outlives the array through this fixture.
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        for (auto& v : views) {
            v->viewDidDisappear(false);
            v->removeFromSuperview();
        }
        views.clear();
        OneKeyZhBaseTradeView::ResetShared();
        UIKitTest::TearDown();
    }
    template <class View>
    View* make() {
        auto view = platform::New<View>(CGRectMake(0, 0, 1024, 700));
        view->setPageType(kOneKeyTradePageId);
        window->addSubview(view);
        // The fixture shares ownership, so the raw pointer returned stays valid until TearDown,
        // even after a test has removed the view from the window.
        views.push_back(view);
        // The first view makes the process-wide portfolio array.
        if (VQUnionStockList* shared = OneKeyZhBaseTradeView::getUnionArray(); shared && shared->empty())
            shared->assign(1, quotedPortfolio());
        return view.get();
    }
    // Besides running events, each poll moves the virtual clock by 0.1, so that work timed by that
    // clock can come due while the test waits.
    bool until(const std::function<bool()>& cond) {
        return processEventsUntil([&] {
            testsupport::virtualClock().advance(0.1);
            return cond();
        });
    }
    // The price the server's book holds for a stock at a level, as the list shows it.
    std::string bookPrice(const QuotedStock& s, NamedLevel level) {
        // The expected price comes from the same market object that feeds the loopback, at its
        // current day and minute, not from fixed figures. Book prices are in thousandths, so 10990
        // would read 10.99. An unknown stock yields words instead of a price, which makes the
        // comparison fail with a readable message.
        const testserver::Security* security = quotes.market.find(s.type, s.code);
        if (!security) return "no such stock";
        const auto book = quotes.market.levelsOn(*security, quotes.market.day(), quotes.market.minute());
        const auto& side = level.bid ? book.bid : book.ask;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", side[static_cast<std::size_t>(level.depth - 1)].price / 1000.0);
        return text;
    }
    // Every level of the view's price picker: the quote rows' prices.
    void checkEveryLevel(OneKeyZhOrderViewBase* view, const char* side) {
        view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
        for (int row = 0; row < 10; ++row) {
            const std::string title = view->titleForRow(view->pricePickerView.get(), row, 0);
            SCOPED_TRACE(std::string(side) + " " + title);
            const NamedLevel level = levelNamed(title);
            ASSERT_GE(level.depth, 1);
            // Clears the rows of the previous level before the next is picked. Otherwise the wait
            // below could be satisfied at once by three old prices, and they would be compared
            // with the new level.
            view->unionView->ClearZHData();
            view->didSelectRow(view->pricePickerView.get(), row, 0);
            VQUIUnionViewReport* list = view->unionView.get();
            ASSERT_TRUE(until([&] { return list->stockPriceValue.size() == kQuotedStocks.size(); }))
                << "the quote rows arrive";
            for (const QuotedStock& s : kQuotedStocks)
                EXPECT_EQ(view->QuotePriceOf(s.code), bookPrice(s, level)) << s.code;
        }
    }

    void press(platform::UIView* button) {
        // Taps the middle of the button through the window, so the button must be on screen and
        // uncovered for the press to reach it.
        const CGRect b = button->bounds();
        tap(button->convertPointToView(CGPointMake(b.size.width / 2, b.size.height / 2), nullptr));
    }
    // Row prices are floats, so they are compared as two-decimal text, the form bookPrice and the
    // grid's stored prices use.
    static std::string twoDecimals(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

    mgrtest::QuoteLoopback quotes{testserver::QuoteFeed(testserver::QuoteMarket::Small())};
    std::vector<std::shared_ptr<OneKeyZhBaseTradeView>> views;
};

}  // namespace

TEST_F(OneKeyQuotesLoopbackTest, BuyPricesAreTheLevelsThePickerNames) {
    checkEveryLevel(make<OneKeyZhBuyView>(), "buy");
}

TEST_F(OneKeyQuotesLoopbackTest, SellPricesAreTheLevelsThePickerNames) {
    checkEveryLevel(make<OneKeyZhSellView>(), "sell");
}

// The order lists take the quoted prices into their rows and grids.
TEST_F(OneKeyQuotesLoopbackTest, TheOrderListsTakeTheQuotedPrices) {
    OneKeyZhBuyView* buy = make<OneKeyZhBuyView>();
    buy->didSelectRow(buy->zhNamePickerView.get(), 0, 0);
    buy->didSelectRow(buy->pricePickerView.get(), 4, 0);  // 卖一价
    ASSERT_TRUE(until([&] { return buy->unionView->stockPriceValue.size() == kQuotedStocks.size(); }));
    EXPECT_FALSE(buy->unionView->isHidden()) << "the quotes show while a level is picked";
    EXPECT_TRUE(buy->detailListView->isHidden()) << "one of the two at a time";
    // The amount is typed as a user would and editing is ended before the button is pressed. The
    // sell half below needs no amount.
    buy->moneyTextField->becomeFirstResponder();
    buy->moneyTextField->insertText("100000");
    buy->moneyTextField->resignFirstResponder();
    press(buy->btnList.get());
    EXPECT_TRUE(buy->unionView->isHidden());
    EXPECT_FALSE(buy->detailListView->isHidden()) << "the list replaces the quotes";
    const auto& bought = buy->unionDataObj.m_unionBuyArray;
    ASSERT_EQ(bought.size(), kQuotedStocks.size() + 1) << "a row per stock and the summary";
    for (std::size_t i = 0; i < kQuotedStocks.size(); ++i) {
        SCOPED_TRACE(kQuotedStocks[i].code);
        // {false, 1} is ask 1, the level picked above. The next check follows the same price from
        // the order row into the grid's stored text.
        EXPECT_EQ(twoDecimals(bought[i]->fTradePrice), bookPrice(kQuotedStocks[i], {false, 1}));
        EXPECT_EQ(buy->detailListView->stockWeiTuoPriceArray[i], twoDecimals(bought[i]->fTradePrice));
        EXPECT_GT(bought[i]->nTradeAmount, 0);
    }
    testsupport::saveScreenshot(platform::grabView(buy), "onekey_buy_list.png");
    // Both views have the same frame, so the buy view leaves the window before the sell view is
    // added and tapped.
    buy->removeFromSuperview();

    OneKeyZhSellView* sell = make<OneKeyZhSellView>();
    sell->didSelectRow(sell->zhNamePickerView.get(), 0, 0);
    // Row 4 is the best ask in the buy picker but the best bid in this one, hence {true, 1} in the
    // comparison below.
    sell->didSelectRow(sell->pricePickerView.get(), 4, 0);  // 买一价
    ASSERT_TRUE(until([&] { return sell->unionView->stockPriceValue.size() == kQuotedStocks.size(); }));
    press(sell->btnList.get());
    const auto& sold = sell->unionDataObj.m_unionSellArray;
    ASSERT_EQ(sold.size(), kQuotedStocks.size() + 1);
    for (std::size_t i = 0; i < kQuotedStocks.size(); ++i) {
        SCOPED_TRACE(kQuotedStocks[i].code);
        EXPECT_EQ(twoDecimals(sold[i]->fTradePrice), bookPrice(kQuotedStocks[i], {true, 1}));
        EXPECT_EQ(sell->detailListView->stockWeiTuoPriceArray[i], twoDecimals(sold[i]->fTradePrice));
    }
    testsupport::saveScreenshot(platform::grabView(sell), "onekey_sell_list.png");
}
