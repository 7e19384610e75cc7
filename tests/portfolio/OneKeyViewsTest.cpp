// The one-key buy, sell and information views: the form checks in order,
// the minimum amount, the order list from quotes matched by code, the
// confirmation texts, re-selecting the listed portfolio, the position reply
// in its column forms, and the information view's values. The order runs
// go to the loopback test server: the account query, then one order per
// stock, each answer shown and a summary at the end; the orders are those
// the confirmation opened with, one let go (its login ended or made anew,
// the view left) runs nothing, and a list that cannot make its orders asks
// nothing; a failed account query stops the run, and a run cut short (the
// connection gone, no answer in time, the view left) says which order's
// fate is unknown and how many were not sent. Each run has a key of its
// own: a late answer of a run cut short, or an answer of another action
// than the one awaited, is not taken. The sell button waits while the
// keyboard is up.
#include "comm/ManagerProbe.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "../trade/TradeTestSupport.h"
#include "../ui/UITestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCSession.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UISegmentedControl.h"
#include "portfolio/OneKeyZhBuyView.h"
#include "portfolio/PortfolioFixtures.h"
#include "portfolio/OneKeyZhInfoView.h"
#include "portfolio/OneKeyZhOrderSequence.h"
#include "portfolio/OneKeyZhSellView.h"
#include "portfolio/PortfolioShellHooks.h"
#include "portfolio/VQUnionStockInfo.h"
#include "shell/QMBConfirmedRequests.h"
#include "support/TestSupport.h"
#include "testserver/AccountScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::UIAlertView;
using testsupport::processEventsUntil;

namespace {

using pftest::oneKeyPortfolio;
using Stock = pftest::OneKeyStock;

std::vector<std::string> takeOneKeyAlerts() {
    std::vector<std::string> messages;
    for (auto& alert : UIAlertView::visibleAlerts()) {
        messages.push_back(alert->message());
        alert->dismissWithClickedButtonIndex(1 < alert->numberOfButtons() ? 1 : 0, false);
    }
    return messages;
}

// The lines of an alert's text.
std::vector<std::string> alertLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

int oneKeySessionStatus() {
    const QMBCSession* session = ManagerProbe::Session(g_pExchangeCommManager);
    return session ? session->m_nSessionStatus : 0;
}

class OneKeyViewsTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
    }
    void TearDown() override {
        takeOneKeyAlerts();
        for (auto& v : views) {
            v->viewDidDisappear(false);
            v->removeFromSuperview();
        }
        views.clear();
        if (g_pExchangeCommManager) g_pExchangeCommManager->Disconnect();
        OneKeyZhBaseTradeView::ResetShared();
        UIKitTest::TearDown();
    }
    template <class View>
    View* make() {
        auto view = platform::New<View>(CGRectMake(0, 0, 1024, 700));
        view->setPageType(kOneKeyTradePageId);
        window->addSubview(view);
        views.push_back(view);
        return view.get();
    }
    void fill(std::vector<std::shared_ptr<VQUnionStockInfo>> list) {
        VQUnionStockList* shared = OneKeyZhBaseTradeView::getUnionArray();
        ASSERT_NE(shared, nullptr);
        shared->assign(list.begin(), list.end());
    }
    void touch(const platform::UIView* view) {
        const CGRect b = view->bounds();
        tap(view->convertPointToView(CGPointMake(b.size.width / 2, b.size.height / 2), nullptr));
    }
    void typeInto(platform::UITextField* field, const std::string& text) {
        field->becomeFirstResponder();
        field->setText("");
        field->insertText(text);
        field->resignFirstResponder();
    }
    // The quote list has brought these codes and prices, in its own order.
    static void quotes(VQUIUnionViewReport* list, std::vector<std::string> codes, std::vector<std::string> prices) {
        list->stockCodeValue = std::move(codes);
        list->stockPriceValue = std::move(prices);
    }
    std::vector<std::shared_ptr<OneKeyZhBaseTradeView>> views;
};

const std::vector<Stock> kThree = {{'1', "600000"}, {'0', "000001"}, {'0', "000002"}};

}  // namespace

TEST_F(OneKeyViewsTest, BuyFormChecksComeInOrderAndTheMinimumIsPerStock) {
    OneKeyZhBuyView* view = make<OneKeyZhBuyView>();
    fill({oneKeyPortfolio("蓝筹三股", kThree)});
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    const Step steps[] = {
        {"no portfolio", [] {}, OneKeyZhBuyView::kNoUnionText},
        {"no amount", [&] { view->didSelectRow(view->zhNamePickerView.get(), 0, 0); }, OneKeyZhBuyView::kNoMoneyText},
        {"one yuan too little", [&] { typeInto(view->moneyTextField.get(), "59999"); }, OneKeyZhBuyView::kTooLittleText},
        {"no price level", [&] { typeInto(view->moneyTextField.get(), "60000"); }, OneKeyZhBuyView::kNoPriceLevelText},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        touch(view->btnList.get());
        EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{s.message});
    }
    EXPECT_EQ(view->lblLeastMoneyValue->text(), "60000");
    EXPECT_EQ(view->lblZhNameValue->text(), "蓝筹三股");

    // A letter is refused; a digit disables the buy button.
    view->moneyTextField->becomeFirstResponder();
    view->moneyTextField->insertText("a");
    EXPECT_EQ(view->moneyTextField->text(), "60000");

    // With a level and quotes (in another order than the stocks) the list is made.
    view->didSelectRow(view->pricePickerView.get(), 4, 0);
    EXPECT_EQ(view->lblPriceValue->text(), "卖一价");
    quotes(view->unionView.get(), {"000002", "600000", "000001"}, {"7.80", "7.23", "10.45"});
    touch(view->btnList.get());
    EXPECT_TRUE(takeOneKeyAlerts().empty());
    const auto& rows = view->unionDataObj.m_unionBuyArray;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->strSecuCode, "600000");
    EXPECT_FLOAT_EQ(rows[0]->fTradePrice, 7.23f) << "the quote of its own code";
    EXPECT_FLOAT_EQ(rows[2]->fTradePrice, 7.80f);
    EXPECT_EQ(rows[3]->strSecuCode, kOneKeySummaryText);
    EXPECT_EQ(rows[3]->nTradeAmount, rows[0]->nTradeAmount + rows[1]->nTradeAmount + rows[2]->nTradeAmount);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)]->nTradeAmount % 100, 0);
    EXPECT_TRUE(view->btnBuy()->isEnabled());
    view->moneyTextField->becomeFirstResponder();
    view->moneyTextField->insertText("0");
    EXPECT_FALSE(view->btnBuy()->isEnabled()) << "a new digit wants a new list";
    typeInto(view->moneyTextField.get(), "60000");
    touch(view->btnList.get());

    // The confirmation names the chosen portfolio.
    touch(view->btnBuy());
    const auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "确定买入股票组合：蓝筹三股?");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 2);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "取消");
    takeOneKeyAlerts();

    // Re-selecting the listed portfolio keeps the rows and starts no quotes.
    testsupport::virtualClock().advance(1.0);
    ASSERT_FALSE(view->unionView->IsTimerRunning(0));
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_FALSE(view->unionView->IsTimerRunning(0));
}

TEST_F(OneKeyViewsTest, ABuyListWithoutAQuoteForEveryStockCannotBeOrdered) {
    OneKeyZhBuyView* view = make<OneKeyZhBuyView>();
    fill({oneKeyPortfolio("蓝筹三股", kThree)});
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    view->didSelectRow(view->pricePickerView.get(), 0, 0);
    typeInto(view->moneyTextField.get(), "100000");
    quotes(view->unionView.get(), {"600000", "000001"}, {"7.23", "10.45"});
    touch(view->btnList.get());
    EXPECT_FALSE(view->btnBuy()->isEnabled()) << "000002 has no price: no split";
    for (const auto& row : view->unionDataObj.m_unionBuyArray) EXPECT_EQ(row->nTradeAmount, 0);
}

TEST_F(OneKeyViewsTest, SellReadsPositionsInTheirColumnForms) {
    OneKeyZhSellView* view = make<OneKeyZhSellView>();
    fill({oneKeyPortfolio("蓝筹三股", kThree)});
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    EXPECT_EQ(view->stockCCCodeArray, (std::vector<std::string>{"600000", "000001", "000002"}));
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> fields;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> quantities;
    };
    const std::vector<std::vector<std::string>> table = {
        {"code", "name", "held", "usable"}, {"600000", "A", "900", "800"}, {"000001", "B", "500", "300"}};
    const Case cases[] = {
        {"KYIndex wins", {{"StockIndex", "0"}, {"StockNumIndex", "2"}, {"KYIndex", "3"}}, table, {"800", "300", "0"}},
        {"only StockNumIndex", {{"StockIndex", "0"}, {"StockNumIndex", "2"}}, table, {"900", "500", "0"}},
        {"a negative KYIndex", {{"StockIndex", "0"}, {"StockNumIndex", "2"}, {"KYIndex", "-1"}}, table,
         {"900", "500", "0"}},
        {"two rows of one code: the later",
         {{"StockIndex", "0"}, {"KYIndex", "3"}},
         {{"t"}, {"600000", "A", "1", "100"}, {"600000", "A", "1", "200"}},
         {"200", "0", "0"}},
        {"no StockIndex", {{"KYIndex", "3"}}, table, {"0", "0", "0"}},
        {"titles only", {{"StockIndex", "0"}, {"KYIndex", "3"}}, {{"t"}}, {"0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testserver::ReplyText reply;
        reply.field("Action", "117").field("IphoneKey", std::to_string(view->GetRequesterKey())).field("ErrorNo", "0");
        for (const auto& [k, v] : c.fields) reply.field(k, v);
        reply.grid(c.rows);
        std::string text = reply.text();
        CommNotifyInfo record = mgrtest::completeRecord(text);
        QMBCJyDataParse parse;
        parse.NewExecute(&record);
        view->ReadPositions(parse);
        EXPECT_EQ(view->stockCCNumber, c.quantities);
    }

    // The confirmation ends with the portfolio's name; a list without a
    // quantity has nothing to confirm.
    // Without a trade connection, each ask for the holdings is said not to
    // have gone.
    view->didSelectRow(view->pricePickerView.get(), 0, 0);
    EXPECT_EQ(view->lblPriceValue->text(), "买五价");
    EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{OneKeyZhSellView::kPositionsNotSent});
    touch(view->btnSell());
    EXPECT_TRUE(takeOneKeyAlerts().empty()) << "disabled before a list";
    quotes(view->unionView.get(), {"600000", "000001", "000002"}, {"7.23", "10.45", "7.80"});
    touch(view->btnList.get());
    touch(view->btnSell());
    EXPECT_EQ(takeOneKeyAlerts(), (std::vector<std::string>{OneKeyZhSellView::kPositionsNotSent,
                                                            OneKeyZhOrderSequence::kNothingToOrderText}));
    EXPECT_FALSE(view->btnSell()->isEnabled());
    touch(view->btnList.get());
    platform::UITextField* quantity = view->detailListView->countFieldOfRow(0);
    ASSERT_NE(quantity, nullptr);
    quantity->becomeFirstResponder();
    quantity->insertText("100");
    quantity->resignFirstResponder();
    touch(view->btnSell());
    EXPECT_EQ(takeOneKeyAlerts(),
              (std::vector<std::string>{OneKeyZhSellView::kPositionsNotSent, "确定卖出股票组合：蓝筹三股?"}));
}

TEST_F(OneKeyViewsTest, SellFormChecks) {
    OneKeyZhSellView* view = make<OneKeyZhSellView>();
    fill({oneKeyPortfolio("蓝筹三股", kThree)});
    touch(view->btnList.get());
    EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{OneKeyZhSellView::kNoUnionText});
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    touch(view->btnList.get());
    EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{OneKeyZhSellView::kNoPriceLevelText});
}

TEST_F(OneKeyViewsTest, InformationViewShowsThePickedPortfolio) {
    OneKeyZhInfoView* view = make<OneKeyZhInfoView>();
    EXPECT_EQ(view->numberOfRowsInComponent(view->zhNamePickerView.get(), 0), 0) << "an empty portfolio array";
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    EXPECT_EQ(view->lblZhNameValue->text(), "请选择策略");
    EXPECT_EQ(view->riskTextView->text(), OneKeyZhInfoView::kRiskPlaceholder);

    fill({oneKeyPortfolio("蓝筹三股", kThree, 20000), oneKeyPortfolio("空组合", {})});
    EXPECT_EQ(view->titleForRow(view->zhNamePickerView.get(), 1, 0), "空组合");
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    EXPECT_EQ(view->lblLeastMoneyValue->text(), "20000.00");
    EXPECT_EQ(view->lblStockNumValue->text(), "3");
    EXPECT_EQ(view->lblUpdateFreqValue->text(), "月");
    EXPECT_EQ(view->riskTextView->text(), "风险提示");
    EXPECT_EQ(view->unionView->rowArray.size(), 4u);
    view->didSelectRow(view->zhNamePickerView.get(), 1, 0);
    EXPECT_EQ(view->lblStockNumValue->text(), "0");
    EXPECT_EQ(view->lblLeastMoneyValue->text(), "0.00") << "no stored minimum";
    EXPECT_EQ(view->unionView->rowArray.size(), 1u) << "the title row only";

    // A tap on the portfolio box opens the picker; another closes it.
    touch(view->zhNameBackImage.get());
    EXPECT_FALSE(view->zhNamePickerView->isHidden());
    tap(CGPointMake(100, 650));
    EXPECT_TRUE(view->zhNamePickerView->isHidden());
}

// A split whose quantity does not fit the order's 32 bits lists it as 0,
// never as a wrapped or negative number.
TEST_F(OneKeyViewsTest, AQuantityBeyondThirtyTwoBitsIsListedAsNone) {
    OneKeyZhBuyView* view = make<OneKeyZhBuyView>();
    fill({oneKeyPortfolio("一只", {{'1', "600000"}})});
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    view->didSelectRow(view->pricePickerView.get(), 4, 0);
    typeInto(view->moneyTextField.get(), "2200000000");
    quotes(view->unionView.get(), {"600000"}, {"1.00"});
    touch(view->btnList.get());
    ASSERT_EQ(view->stockNumber.size(), 1u) << "the split itself succeeds";
    ASSERT_GT(std::stoll(view->stockNumber[0]), 2147483647LL);
    const auto& rows = view->unionDataObj.m_unionBuyArray;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->nTradeAmount, 0);
    EXPECT_EQ(rows[1]->nTradeAmount, 0) << "the summary adds no wrapped quantity";
}

// The sell button is disabled while the keyboard of a grid field is up,
// and comes back when it goes, but only where an order list stands.
TEST_F(OneKeyViewsTest, SellButtonWaitsWhileTheKeyboardIsUp) {
    auto& centre = platform::notificationCenter();
    const std::size_t registrations = centre.registrationCount();
    OneKeyZhSellView* view = make<OneKeyZhSellView>();
    // The view's own observers (its confirmations follow the trade login).
    const std::size_t made = centre.registrationCount();
    fill({oneKeyPortfolio("蓝筹三股", kThree)});
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    view->didSelectRow(view->pricePickerView.get(), 0, 0);
    touch(view->btnList.get());
    ASSERT_TRUE(view->btnSell()->isEnabled());
    platform::UITextField* quantity = view->detailListView->countFieldOfRow(0);
    platform::UITextField* price = view->detailListView->priceFieldOfRow(1);
    ASSERT_TRUE(quantity && price);
    struct Step {
        const char* name;
        std::function<void()> act;
        bool enabled;
    };
    const Step steps[] = {
        {"a quantity field taken", [&] { touch(quantity); }, false},
        {"the field given up", [&] { quantity->resignFirstResponder(); }, true},
        {"taken again", [&] { touch(quantity); }, false},
        {"another field of the grid", [&] { touch(price); }, false},
        {"that one given up", [&] { price->resignFirstResponder(); }, true},
        {"another price level: no list", [&] { view->didSelectRow(view->pricePickerView.get(), 1, 0); }, false},
        {"a field taken without a list", [&] { touch(view->detailListView->countFieldOfRow(0)); }, false},
        {"given up without a list",
         [&] { view->detailListView->countFieldOfRow(0)->resignFirstResponder(); }, false},
        {"the list made again", [&] { touch(view->btnList.get()); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(view->btnSell()->isEnabled(), step.enabled);
    }

    // The observers go with the view.
    EXPECT_EQ(centre.registrationCount(), made + 2) << "the keyboard's two";
    views.back()->viewDidDisappear(false);
    views.back()->removeFromSuperview();
    views.pop_back();
    EXPECT_EQ(centre.registrationCount(), registrations);
}

// The loading overlay covers the whole view, its bar the full width, 10
// points high and 54 above the bottom, in either orientation.
TEST_F(OneKeyViewsTest, LoadingOverlayCoversTheWholeViewWithItsBar) {
    struct Case {
        const char* name;
        OneKeyZhOrderViewBase* view;
        CGSize size;
    };
    const Case cases[] = {
        {"buy, landscape", make<OneKeyZhBuyView>(), CGSizeMake(1024, 700)},
        {"buy, portrait", make<OneKeyZhBuyView>(), CGSizeMake(768, 960)},
        {"sell, landscape", make<OneKeyZhSellView>(), CGSizeMake(1024, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.view->setFrame(CGRectMake(0, 0, c.size.width, c.size.height));
        c.view->StarProcessBar(1);
        ASSERT_TRUE(c.view->m_pTimerView);
        EXPECT_EQ(testsupport::rectText(c.view->m_pTimerView->frame()),
                  testsupport::rectText(CGRectMake(0, 0, c.size.width, c.size.height)));
        EXPECT_EQ(testsupport::rectText(c.view->ProgressBarRect()),
                  testsupport::rectText(CGRectMake(0, c.size.height - 54, c.size.width, 10)));
        c.view->StopProcessBar();
        EXPECT_FALSE(c.view->m_pTimerView);
    }
}

// ---- order runs against the loopback server ----

class OneKeyOrderRunTest : public OneKeyViewsTest {
protected:
    void SetUp() override {
        OneKeyViewsTest::SetUp();
        SetTradeCipherKey(mgrtest::kKey);
        ASSERT_TRUE(desk.start());
        connectTrade();
    }
    void TearDown() override {
        if (page) {
            window->setRootViewController(nullptr);
            page.reset();
        }
        OneKeyViewsTest::TearDown();
    }
    void connectTrade() {
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, true);
        ASSERT_TRUE(processEventsUntil([] { return oneKeySessionStatus() == 2; }));
    }
    template <class T>
    static T* findIn(platform::UIView* root) {
        if (auto* hit = dynamic_cast<T*>(root)) return hit;
        for (const auto& sub : root->subviews())
            if (T* hit = findIn<T>(sub.get())) return hit;
        return nullptr;
    }
    // The one-key trade page as the window's root, its buy view listing the
    // three stocks at their quotes.
    OneKeyZhBuyView* hostedBuyList() {
        page = MakeOneKeyTradePage();
        window->setRootViewController(page);
        OneKeyZhBuyView* view = findIn<OneKeyZhBuyView>(page->view());
        if (!view) return nullptr;
        fill({oneKeyPortfolio("蓝筹三股", kThree)});
        view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
        view->didSelectRow(view->pricePickerView.get(), 4, 0);
        typeInto(view->moneyTextField.get(), "100000");
        quotes(view->unionView.get(), {"600000", "000001", "000002"}, {"7.23", "10.45", "7.80"});
        touch(view->btnList.get());
        return view;
    }
    // The buy view quoted and listed again, and its "确定" confirmed: the
    // next run starts; its requests are those from `again` on.
    void runAgain(OneKeyZhBuyView& view, int& again) {
        quotes(view.unionView.get(), {"600000", "000001", "000002"}, {"7.23", "10.45", "7.80"});
        touch(view.btnList.get());
        ASSERT_TRUE(view.btnBuy()->isEnabled());
        again = static_cast<int>(desk.server.tradeRequests().size());
        touch(view.btnBuy());
        ASSERT_TRUE(pressOk());
    }
    // A tap on a segment of the page's switch (0 buy, 1 sell).
    void switchTo(int segment) {
        auto* control = findIn<platform::UISegmentedControl>(page->view());
        ASSERT_NE(control, nullptr);
        const CGRect r = control->rectForSegmentAtIndex(segment);
        tap(control->convertPointToView(CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2),
                                        nullptr));
        ASSERT_EQ(control->selectedSegmentIndex(), segment);
    }
    // "确定" of the confirmation, pressed as the user does.
    static bool pressOk() {
        auto* shown = dynamic_cast<platform::RecordingAlertPresenter*>(&platform::alertPresenter());
        return shown && shown->pressLast(0);
    }
    // Qt events and the virtual clock both run while the condition waits.
    bool until(const std::function<bool()>& cond) {
        return processEventsUntil([&] {
            testsupport::virtualClock().advance(0.1);
            return cond();
        });
    }
    std::vector<testserver::TradeRequest> requests(int from) {
        const auto& all = desk.server.tradeRequests();
        return std::vector<testserver::TradeRequest>(all.begin() + from, all.end());
    }
    // A buy list of the three stocks at their quotes.
    OneKeyZhBuyView* buyList() {
        OneKeyZhBuyView* view = make<OneKeyZhBuyView>();
        fill({oneKeyPortfolio("蓝筹三股", kThree)});
        view->viewDidAppear(true);
        view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
        view->didSelectRow(view->pricePickerView.get(), 4, 0);
        typeInto(view->moneyTextField.get(), "100000");
        quotes(view->unionView.get(), {"600000", "000001", "000002"}, {"7.23", "10.45", "7.80"});
        touch(view->btnList.get());
        return view;
    }
    // That list, the grid's prices then edited as given (empty: kept), confirmed.
    OneKeyZhBuyView* buyAndConfirm(const std::vector<std::string>& editedPrices) {
        OneKeyZhBuyView* view = buyList();
        for (std::size_t i = 0; i < editedPrices.size(); ++i) {
            if (editedPrices[i].empty()) continue;
            platform::UITextField* field = view->detailListView->priceFieldOfRow(static_cast<int>(i));
            field->becomeFirstResponder();
            field->setText("");
            field->insertText(editedPrices[i]);
            field->resignFirstResponder();
        }
        first = static_cast<int>(desk.server.tradeRequests().size());
        touch(view->btnBuy());
        EXPECT_EQ(UIAlertView::visibleAlerts().size(), 1u);
        EXPECT_TRUE(pressOk());
        return view;
    }
    tradetest::DemoAccountServer desk;
    int first = 0;
    std::shared_ptr<QMBUIBaseIPadViewController> page;
};

// The account query, then one order per stock with its row's code, market
// account, quantity and (edited) price; at the end one alert holds every
// answer in order, the last too, then the summary (alerts one by one would
// stack with the summary on top). A price far off the day's limits is refused.
class OneKeyOrderCaseTest : public OneKeyOrderRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneKeyOrderCaseTest, AccountQueryThenOneOrderPerStockTheAnswersInOrderThenTheSummaryInOneAlert) {
    struct Case {
        const char* name;
        std::vector<std::string> prices;  // edited grid prices
        std::vector<bool> accepted;
    };
    const Case cases[] = {
        {"all accepted", {}, {true, true, true}},
        {"a refused middle order", {"", "99"}, {true, false, true}},
        {"a refused last order", {"", "", "99"}, {true, true, false}},
    };
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        OneKeyZhBuyView* view = buyAndConfirm(c.prices);
        ASSERT_TRUE(until([&] { return requests(first).size() >= 4 && !UIAlertView::visibleAlerts().empty(); }));
        testsupport::settle();
        const auto sent = requests(first);
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[0].action, 122);
        const char* codes[] = {"600000", "000001", "000002"};
        int ok = 0;
        for (int i = 0; i < 3; ++i) {
            const auto& order = sent[static_cast<std::size_t>(i) + 1];
            EXPECT_EQ(order.action, 110);
            EXPECT_EQ(order.field("Direction"), "B");
            EXPECT_EQ(order.field("StockCode"), codes[i]);
            EXPECT_EQ(order.field("WTAccount"), i == 0 ? testserver::account::kShanghaiHolder
                                                       : testserver::account::kShenzhenHolder);
            EXPECT_EQ(order.field("WTAccountType"), i == 0 ? "SHACCOUNT" : "SZACCOUNT");
            EXPECT_EQ(order.field("Volume"),
                      std::to_string(view->unionDataObj.m_unionBuyArray[static_cast<std::size_t>(i)]->nTradeAmount));
            ok += c.accepted[static_cast<std::size_t>(i)] ? 1 : 0;
        }
        const std::vector<std::string> alerts = takeOneKeyAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        const std::vector<std::string> shown = alertLines(alerts[0]);
        ASSERT_EQ(shown.size(), 4u) << alerts[0];
        for (int i = 0; i < 3; ++i) {
            const std::string head = std::string(codes[i]) + (c.accepted[static_cast<std::size_t>(i)] ? " 委托已受理" : " 委托失败");
            EXPECT_EQ(shown[static_cast<std::size_t>(i)].rfind(head, 0), 0u) << shown[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(shown[3], "一键委托结束：成功" + std::to_string(ok) + "笔，失败" + std::to_string(3 - ok) + "笔。");
        EXPECT_FALSE(view->btnBuy()->isEnabled());
        view->viewDidDisappear(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, OneKeyOrderCaseTest, ::testing::Values(0, 1, 2));

// The trade button during a run asks nothing: it says that the run is
// under way, and the run orders each stock once.
TEST_F(OneKeyOrderRunTest, ASecondConfirmationDuringARunIsRefusedWithAWord) {
    OneKeyZhBuyView* view = buyAndConfirm({});
    ASSERT_TRUE(view->sequence.active);
    takeOneKeyAlerts();
    touch(view->btnBuy());
    EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{OneKeyZhOrderSequence::kRunUnderWayText})
        << "no confirmation opens";
    ASSERT_TRUE(until([&] { return requests(first).size() >= 4 && !UIAlertView::visibleAlerts().empty(); }));
    testsupport::settle();
    const auto sent = requests(first);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].action, 122);
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].action, 110);
    view->viewDidDisappear(false);
}

TEST_F(OneKeyOrderRunTest, AFailedAccountQueryStopsTheRun) {
    desk.controls->failNext(testserver::account::kHolderQuery, -9, "股东查询失败");
    buyAndConfirm({});
    ASSERT_TRUE(until([&] { return !UIAlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{"股东查询失败"});
    const auto sent = requests(first);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, 122);
}

TEST_F(OneKeyOrderRunTest, AZeroQuantitySkipsItsStock) {
    OneKeyZhBuyView* view = make<OneKeyZhBuyView>();
    fill({oneKeyPortfolio("蓝筹三股", kThree)});
    view->viewDidAppear(true);
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    view->didSelectRow(view->pricePickerView.get(), 4, 0);
    typeInto(view->moneyTextField.get(), "100000");
    quotes(view->unionView.get(), {"600000", "000001", "000002"}, {"7.23", "10.45", "7.80"});
    touch(view->btnList.get());
    view->unionDataObj.m_unionBuyArray[1]->nTradeAmount = 0;
    first = static_cast<int>(desk.server.tradeRequests().size());
    touch(view->btnBuy());
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(until([&] { return !UIAlertView::visibleAlerts().empty(); }));
    const auto sent = requests(first);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(alertLines(takeOneKeyAlerts().at(0)).back(), "一键委托结束：成功2笔，失败0笔。");
    EXPECT_EQ(sent[1].field("StockCode"), "600000");
    EXPECT_EQ(sent[2].field("StockCode"), "000002");
}

TEST_F(OneKeyOrderRunTest, SellOrdersTheEnteredQuantitiesOnly) {
    OneKeyZhSellView* view = make<OneKeyZhSellView>();
    fill({oneKeyPortfolio("蓝筹三股", kThree)});
    view->viewDidAppear(true);
    view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
    view->didSelectRow(view->pricePickerView.get(), 5, 0);
    ASSERT_TRUE(until([&] { return !view->stockCCNumber.empty(); })) << "the positions arrive";
    EXPECT_NE(view->stockCCNumber[1], "0") << "the demo account holds 000001";
    quotes(view->unionView.get(), {"000001", "600000", "000002"}, {"10.40", "7.23", "7.80"});
    touch(view->btnList.get());
    ASSERT_TRUE(until([&] { return view->m_nPositionQueries == 2; }));
    platform::UITextField* quantity = view->detailListView->countFieldOfRow(1);
    ASSERT_NE(quantity, nullptr);
    quantity->becomeFirstResponder();
    quantity->insertText("100");
    quantity->resignFirstResponder();
    EXPECT_EQ(view->detailListView->stockWeiTuoPriceArray[1], "10.40");
    first = static_cast<int>(desk.server.tradeRequests().size());
    touch(view->btnSell());
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(until([&] { return !UIAlertView::visibleAlerts().empty(); }));
    std::vector<testserver::TradeRequest> sent;
    for (const auto& r : requests(first))
        if (r.action != 117) sent.push_back(r);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].action, 122);
    EXPECT_EQ(sent[1].field("Direction"), "S");
    EXPECT_EQ(sent[1].field("StockCode"), "000001");
    EXPECT_EQ(sent[1].field("Volume"), "100");
    EXPECT_EQ(sent[1].field("Price"), "10.40");
    const auto alerts = takeOneKeyAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    const auto shown = alertLines(alerts[0]);
    ASSERT_EQ(shown.size(), 2u) << alerts[0];
    EXPECT_EQ(shown[0].rfind("000001 委托已受理", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], "一键委托结束：成功1笔，失败0笔。");
}

// The sellable quantities come from the server's position answer in either
// of its forms; a refused query shows its message and lists nothing.
TEST_F(OneKeyOrderRunTest, SellableQuantitiesComeFromEitherPositionForm) {
    // The column of a code's row in the server's own position table.
    const auto held = [](const std::string& code, std::size_t column) {
        for (const auto& row : testserver::account::positionRows())
            if (row[0] == code) return row[column];
        return std::string("0");
    };
    struct Case {
        const char* name;
        bool heldOnly, fail;
        std::size_t column;  // of the server's table; none when failing
    };
    const Case cases[] = {
        {"the usable column", false, false, 3},
        {"only the held column", true, false, 2},
        {"a refused query", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desk.controls->positionsHeldOnly = c.heldOnly;
        if (c.fail) desk.controls->failNext(testserver::account::kPositionQuery, -3, "持仓查询暂停");
        OneKeyZhSellView* view = make<OneKeyZhSellView>();
        fill({oneKeyPortfolio("蓝筹三股", kThree)});
        view->viewDidAppear(true);
        view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
        view->didSelectRow(view->pricePickerView.get(), 5, 0);
        if (c.fail) {
            ASSERT_TRUE(until([&] { return !UIAlertView::visibleAlerts().empty(); }));
            EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{"持仓查询暂停"});
            EXPECT_TRUE(view->stockCCNumber.empty());
            continue;
        }
        ASSERT_TRUE(until([&] { return !view->stockCCNumber.empty(); })) << "the positions arrive";
        std::vector<std::string> expected;
        for (const Stock& s : kThree) expected.push_back(held(s.code, c.column));
        EXPECT_EQ(view->stockCCNumber, expected);
        EXPECT_NE(expected[1], "0") << "the demo account holds 000001";
    }
}

// Runs that cannot start or must stop: each shows why, and no order goes
// out after it.
TEST_F(OneKeyOrderRunTest, RunsThatStopShowWhyAndSendNoOrder) {
    struct Case {
        const char* name;
        std::function<void(OneKeyZhBuyView*)> before;  // after the list, before "买入下单"
        std::function<void(OneKeyZhBuyView*)> after;   // once confirmed
        std::string message;
        std::size_t requests;  // sent after the confirmation
        bool confirms;         // false: the orders cannot be made and no confirmation opens
    };
    // The accounts answered under the key the run's query carried.
    const auto shanghaiOnly = [&](OneKeyZhBuyView*) {
        testserver::ReplyText reply;
        reply.field("Action", "122").field("IphoneKey", requests(first).at(0).field("IphoneKey")).field("ErrorNo", "0");
        reply.grid({{"type", "account", "main"}, {"SHACCOUNT", "A000000001", "1"}});
        tradetest::offerTradeReply(reply.text());
    };
    char noShenzhen[128];
    std::snprintf(noShenzhen, sizeof noShenzhen, OneKeyZhOrderSequence::kNoAccountText, "深圳");
    const Case cases[] = {
        {"a row priced 0",
         [](OneKeyZhBuyView* view) {
             platform::UITextField* field = view->detailListView->priceFieldOfRow(1);
             field->becomeFirstResponder();
             field->setSelectedRange({static_cast<int>(field->text().size()), 0});
             for (int i = 0; i < 8 && !field->text().empty(); ++i) field->deleteBackward();
             field->resignFirstResponder();
         },
         nullptr, OneKeyZhOrderSequence::kIncompleteText, 0, false},
        {"every quantity 0",
         [](OneKeyZhBuyView* view) {
             for (const auto& row : view->unionDataObj.m_unionBuyArray) row->nTradeAmount = 0;
         },
         nullptr, OneKeyZhOrderSequence::kNothingToOrderText, 0, false},
        {"a refused account query without a message",
         [&](OneKeyZhBuyView*) { desk.controls->failNext(testserver::account::kHolderQuery, -9, ""); }, nullptr,
         OneKeyZhOrderSequence::kAccountFailText, 1, true},
        {"no Shenzhen account",
         [&](OneKeyZhBuyView* view) {
             desk.controls->answerNextToKey(testserver::account::kHolderQuery, view->GetRequesterKey() + 1000);
         },
         shanghaiOnly, noShenzhen, 1, true},
        {"a stock of another market (\"MarketId\" 2)",
         [&](OneKeyZhBuyView* view) {
             (*OneKeyZhBaseTradeView::getUnionArray())[0]->stockList[2]->market = 2;
             touch(view->btnList.get());
         },
         nullptr, "000002 所属市场未知，不能下单!", 0, false},
        {"no trade connection", [](OneKeyZhBuyView*) { g_pExchangeCommManager->Disconnect(); }, nullptr,
         OneKeyZhOrderSequence::kNotSentText, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneKeyZhBuyView* view = buyList();
        ASSERT_TRUE(view->btnBuy()->isEnabled());
        c.before(view);
        first = static_cast<int>(desk.server.tradeRequests().size());
        touch(view->btnBuy());
        if (!c.confirms) {
            EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{c.message}) << "said, with no confirmation";
            EXPECT_EQ(requests(first).size(), 0u);
            continue;
        }
        ASSERT_TRUE(pressOk());
        if (c.requests > 0) {
            ASSERT_TRUE(until([&] { return requests(first).size() >= c.requests; }));
        }
        if (c.after) c.after(view);
        ASSERT_TRUE(until([&] { return !UIAlertView::visibleAlerts().empty(); }));
        EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{c.message});
        EXPECT_EQ(requests(first).size(), c.requests);
        EXPECT_EQ(view->m_nOrdersSent, 0) << "no order after the stop";
        takeOneKeyAlerts();
    }
}

namespace {

// The orders a list would make now, one line each (code, price, quantity);
// rows without a quantity make none.
std::vector<std::string> listedOrders(const OneKeyZhOrderViewBase& view) {
    std::vector<std::string> out;
    if (const auto* buy = dynamic_cast<const OneKeyZhBuyView*>(&view)) {
        const auto& rows = buy->unionDataObj.m_unionBuyArray;
        const auto& prices = buy->detailListView->stockWeiTuoPriceArray;
        for (std::size_t i = 0; i < rows.size() && i < prices.size(); ++i)
            if (rows[i]->strSecuCode != kOneKeySummaryText && rows[i]->nTradeAmount != 0)
                out.push_back(rows[i]->strSecuCode + " " + prices[i] + " " + std::to_string(rows[i]->nTradeAmount));
    } else if (const auto* sell = dynamic_cast<const OneKeyZhSellView*>(&view)) {
        const auto& rows = sell->unionDataObj.m_unionSellArray;
        const auto& counts = sell->detailListView->stockWeiTuoCountArray;
        const auto& prices = sell->detailListView->stockWeiTuoPriceArray;
        for (std::size_t i = 0; i < rows.size() && i < counts.size() && i < prices.size(); ++i)
            if (rows[i]->strSecuCode != kOneKeySummaryText && std::atoll(counts[i].c_str()) != 0)
                out.push_back(rows[i]->strSecuCode + " " + prices[i] + " " + counts[i]);
    }
    return out;
}

}  // namespace

// The list in the grid changes while its confirmation is open (a price
// edited, the list made again for another amount, a quantity typed over):
// "确定" orders what the confirmation was opened with.
TEST_F(OneKeyOrderRunTest, ARunOrdersWhatItsConfirmationWasOpenedWith) {
    desk.controls->book().usableFunds = 10 * testserver::account::kUsableFunds;
    const auto editField = [](platform::UITextField* field, const std::string& keys) {
        ASSERT_NE(field, nullptr);
        field->becomeFirstResponder();
        field->insertText(keys);
        field->resignFirstResponder();
    };
    const auto sellList = [&]() -> OneKeyZhOrderViewBase* {
        OneKeyZhSellView* view = make<OneKeyZhSellView>();
        fill({oneKeyPortfolio("蓝筹三股", kThree)});
        view->viewDidAppear(true);
        view->didSelectRow(view->zhNamePickerView.get(), 0, 0);
        view->didSelectRow(view->pricePickerView.get(), 5, 0);
        EXPECT_TRUE(until([&] { return !view->stockCCNumber.empty(); })) << "the positions arrive";
        quotes(view->unionView.get(), {"000001", "600000", "000002"}, {"10.40", "7.23", "7.80"});
        touch(view->btnList.get());
        EXPECT_TRUE(until([&] { return view->m_nPositionQueries == 2; }));
        editField(view->detailListView->countFieldOfRow(1), "100");
        return view;
    };
    struct Case {
        const char* name;
        std::function<OneKeyZhOrderViewBase*()> list;
        std::function<void(OneKeyZhOrderViewBase*)> meanwhile;
    };
    const std::vector<Case> cases = {
        {"a buy price edited",
         [&] { return buyList(); },
         [&](OneKeyZhOrderViewBase* view) {
             auto* buy = static_cast<OneKeyZhBuyView*>(view);
             platform::UITextField* field = buy->detailListView->priceFieldOfRow(1);
             ASSERT_NE(field, nullptr);
             field->setText("");
             editField(field, "9.99");
         }},
        {"the buy list made again for another amount",
         [&] { return buyList(); },
         [&](OneKeyZhOrderViewBase* view) {
             auto* buy = static_cast<OneKeyZhBuyView*>(view);
             typeInto(buy->moneyTextField.get(), "300000");
             quotes(buy->unionView.get(), {"600000", "000001", "000002"}, {"7.23", "10.45", "7.80"});
             touch(buy->btnList.get());
         }},
        {"a sell quantity typed over",
         sellList,
         [&](OneKeyZhOrderViewBase* view) {
             editField(static_cast<OneKeyZhSellView*>(view)->detailListView->countFieldOfRow(1), "0");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneKeyZhOrderViewBase* view = c.list();
        ASSERT_TRUE(view->tradeButton()->isEnabled());
        const std::vector<std::string> confirmed = listedOrders(*view);
        ASSERT_FALSE(confirmed.empty());
        first = static_cast<int>(desk.server.tradeRequests().size());
        touch(view->tradeButton());
        ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
        c.meanwhile(view);
        ASSERT_NE(listedOrders(*view), confirmed) << "the list did change";
        ASSERT_TRUE(pressOk());
        ASSERT_TRUE(until([&] {
            const auto alerts = UIAlertView::visibleAlerts();
            return !alerts.empty() && alertLines(alerts.back()->message()).back().rfind("一键委托结束：", 0) == 0;
        })) << testing::PrintToString(takeOneKeyAlerts());
        std::vector<std::string> sent;
        for (const auto& r : requests(first))
            if (r.action == 110) sent.push_back(r.field("StockCode") + " " + r.field("Price") + " " + r.field("Volume"));
        EXPECT_EQ(sent, confirmed);
        takeOneKeyAlerts();
        view->viewDidDisappear(false);
    }
}

// A confirmation whose trade login ends or is made anew, or whose view is
// left, while it is open starts no run at "确定", sends nothing and says why.
TEST_F(OneKeyOrderRunTest, AConfirmationLetGoRunsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(OneKeyZhBuyView*)> meanwhile;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"the view left", [](OneKeyZhBuyView* view) { view->viewDidDisappear(false); }, kConfirmedStale},
        {"a login made anew", [](OneKeyZhBuyView*) { QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK); },
         QMBConfirmedRequests::kLoginChanged},
        {"the login ended", [](OneKeyZhBuyView*) { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); },
         QMBConfirmedRequests::kLoggedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        OneKeyZhBuyView* view = buyList();
        ASSERT_TRUE(view->btnBuy()->isEnabled());
        first = static_cast<int>(desk.server.tradeRequests().size());
        touch(view->btnBuy());
        ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
        c.meanwhile(view);
        ASSERT_TRUE(pressOk());
        testsupport::settle();
        testsupport::virtualClock().advance(0.2);
        testsupport::settle();
        EXPECT_EQ(takeOneKeyAlerts(), std::vector<std::string>{c.said});
        EXPECT_TRUE(requests(first).empty()) << "nothing went out";
        EXPECT_FALSE(view->sequence.active);
        EXPECT_EQ(view->m_nOrdersSent, 0);
    }
}

// A run that the connection, the clock or the user cuts short ends: the
// user learns which order's fate is unknown, how many were not sent and
// what was answered so far; nothing more goes out, and the next "确定"
// starts a new run.
class OneKeyRunCutTest : public OneKeyOrderRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneKeyRunCutTest, ARunCutShortSaysWhichOrderIsUnknownAndHowManyWereNotSent) {
    using testserver::AnswerFault;
    struct Case {
        const char* name;
        int action;         // left unanswered: 122, or 110 for the second order
        AnswerFault fault;  // Drop: the connection closes instead; Stall: nothing comes
        bool switchAway;    // meanwhile the user turns to 一键卖出
        const char* message;
    };
    const Case cases[] = {
        {"the connection drops at the account query", 122, AnswerFault::Drop, false,
         "交易连接已断开，一键委托中止：3笔未发出。"},
        {"no answer to the account query", 122, AnswerFault::Stall, false,
         "等待交易应答超时，一键委托中止：3笔未发出。"},
        {"the connection drops at the second order", 110, AnswerFault::Drop, false,
         "交易连接已断开，一键委托中止：000001 委托结果未知，请查询当日委托；1笔未发出。已受理1笔，失败0笔。"},
        {"no answer to the second order", 110, AnswerFault::Stall, false,
         "等待交易应答超时，一键委托中止：000001 委托结果未知，请查询当日委托；1笔未发出。已受理1笔，失败0笔。"},
        {"一键卖出 chosen while the second order is out", 110, AnswerFault::Stall, true,
         "已离开一键委托页面，一键委托中止：000001 委托结果未知，请查询当日委托；1笔未发出。已受理1笔，失败0笔。"},
    };
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    if (c.action == 122) {
        desk.server.setTradeFault(122, c.fault);
    } else {
        auto orders = std::make_shared<int>(0);
        testserver::TestServer* server = &desk.server;
        const auto answer = server->tradeHandler(110);
        ASSERT_TRUE(answer);
        server->setTradeHandler(110, [server, answer, orders, fault = c.fault](const testserver::TradeRequest& request) {
            if (++*orders == 2) server->setTradeFault(110, fault);
            return answer(request);
        });
    }
    OneKeyZhBuyView* view = hostedBuyList();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->btnBuy()->isEnabled());
    first = static_cast<int>(desk.server.tradeRequests().size());
    touch(view->btnBuy());
    ASSERT_TRUE(pressOk());
    const std::size_t out = c.action == 122 ? 1 : 3;
    // The clock stands while the requests go and come.
    ASSERT_TRUE(processEventsUntil([&] { return requests(first).size() >= out; })) << "the unanswered request went out";
    const auto stopShown = [&] {
        const auto alerts = UIAlertView::visibleAlerts();
        return !alerts.empty() && alertLines(alerts.back()->message()).back() == c.message;
    };
    if (c.switchAway) {
        switchTo(1);
    } else if (c.fault == AnswerFault::Stall) {
        testsupport::settle();
        testsupport::virtualClock().advance(OneKeyZhOrderViewBase::kReplySeconds - 1);
        testsupport::settle();
        EXPECT_FALSE(stopShown()) << "still waiting";
        testsupport::virtualClock().advance(1);
    }
    ASSERT_TRUE(processEventsUntil(stopShown));
    const std::vector<std::string> alerts = takeOneKeyAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    const std::vector<std::string> shown = alertLines(alerts[0]);
    ASSERT_EQ(shown.size(), c.action == 122 ? 1u : 2u) << "the first order's answer, then the stop";
    if (c.action == 110) {
        EXPECT_EQ(shown[0].rfind("600000 委托已受理", 0), 0u) << shown[0];
    }
    testsupport::settle();
    EXPECT_EQ(requests(first).size(), out) << "nothing more goes out";
    EXPECT_FALSE(view->btnBuy()->isEnabled()) << "the same list is not sent twice";

    // The next "确定" starts a new run.
    if (c.switchAway) switchTo(0);
    if (c.fault == AnswerFault::Drop) connectTrade();
    int again = 0;
    ASSERT_NO_FATAL_FAILURE(runAgain(*view, again));
    ASSERT_TRUE(processEventsUntil([&] { return !requests(again).empty(); }));
    EXPECT_EQ(requests(again)[0].action, 122);
}

INSTANTIATE_TEST_SUITE_P(Cuts, OneKeyRunCutTest, ::testing::Range(0, 5));

// An answer the server held back, sent later on the connection it was asked on.
struct HeldAnswer {
    int connection = 0;
    std::vector<testserver::TradeReply> replies;
    std::string contract;  // the order it answers, as the server booked it
    void send(testserver::TestServer& server) {
        for (const auto& reply : replies) server.sendTradeReply(connection, reply);
        replies.clear();
    }
};

// A run cut short while its second order (000001) is out; the user lists
// again and confirms; the server's answer to that order then arrives, just
// before the answer the new run waits for (its accounts, or its first
// order's). It belongs to the run that was cut: the new run sends its own
// orders once each, in order, under a key of its own, and reports only the
// answers to them.
class OneKeyLateAnswerTest : public OneKeyRunCutTest {};

TEST_P(OneKeyLateAnswerTest, ALateAnswerOfARunCutShortIsNotTakenByTheNextRun) {
    struct Case {
        const char* name;
        bool leave;       // cut by leaving the page (一键卖出), else by the clock
        int landsBefore;  // the new run's answer it arrives just before: 122 or 110
    };
    const Case cases[] = {
        {"no answer in time; it lands before the new run's accounts", false, 122},
        {"no answer in time; it lands before the new run's first order answer", false, 110},
        {"the page left and shown again; it lands before the new run's accounts", true, 122},
        {"the page left and shown again; it lands before the new run's first order answer", true, 110},
    };
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    desk.controls->book().usableFunds = 10 * testserver::account::kUsableFunds;  // both runs are paid
    testserver::TestServer* server = &desk.server;
    testserver::account::AccountBook* book = &desk.controls->book();
    auto late = std::make_shared<HeldAnswer>();
    for (const int action : {122, 110}) {
        const auto answer = server->tradeHandler(action);
        ASSERT_TRUE(answer);
        auto count = std::make_shared<int>(0);
        server->setTradeHandler(action, [=, landsBefore = c.landsBefore](const testserver::TradeRequest& request) {
            ++*count;
            if (action == 110 && *count == 2) {  // the first run's 000001: held back
                late->connection = request.connection;
                late->replies = answer(request);
                late->contract = std::to_string(book->orders.back().contract);
                return std::vector<testserver::TradeReply>{};
            }
            // The new run's first request of the action: the held answer goes first.
            if (action == landsBefore && *count == (action == 110 ? 3 : 2)) late->send(*server);
            return answer(request);
        });
    }
    OneKeyZhBuyView* view = hostedBuyList();
    ASSERT_NE(view, nullptr);
    first = static_cast<int>(desk.server.tradeRequests().size());
    touch(view->btnBuy());
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(processEventsUntil([&] { return requests(first).size() >= 3 && !late->replies.empty(); }));
    const std::string firstKey = requests(first)[0].field("IphoneKey");
    testsupport::settle();
    const char* why = c.leave ? OneKeyZhOrderSequence::kLeftText : OneKeyZhOrderSequence::kTimedOutText;
    if (c.leave)
        switchTo(1);
    else
        testsupport::virtualClock().advance(OneKeyZhOrderViewBase::kReplySeconds);
    ASSERT_TRUE(processEventsUntil([&] {
        const auto alerts = UIAlertView::visibleAlerts();
        return !alerts.empty() && alertLines(alerts.back()->message()).back().rfind(why, 0) == 0;
    }));
    takeOneKeyAlerts();
    EXPECT_EQ(platform::RequesterKeys::ownerOf(std::stoi(firstKey)), nullptr) << "the cut run's key is given back";
    if (c.leave) switchTo(0);

    int again = 0;
    ASSERT_NO_FATAL_FAILURE(runAgain(*view, again));
    const std::string summary = "一键委托结束：";
    ASSERT_TRUE(processEventsUntil([&] {
        const auto alerts = UIAlertView::visibleAlerts();
        return !alerts.empty() && alertLines(alerts.back()->message()).back().rfind(summary, 0) == 0;
    }));
    testsupport::settle();
    EXPECT_TRUE(late->replies.empty()) << "the held answer was sent";

    const char* codes[] = {"600000", "000001", "000002"};
    const auto sent = requests(again);
    ASSERT_EQ(sent.size(), 4u) << "the accounts, then each order once";
    EXPECT_EQ(sent[0].action, 122);
    const std::string key = sent[0].field("IphoneKey");
    EXPECT_NE(key, firstKey) << "a key of the new run's own";
    EXPECT_NE(key, std::to_string(view->GetRequesterKey()));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i + 1].action, 110);
        EXPECT_EQ(sent[i + 1].field("StockCode"), codes[i]);
        EXPECT_EQ(sent[i + 1].field("IphoneKey"), key);
    }
    // Each line of the report holds the answer to its own order.
    ASSERT_GE(book->orders.size(), 3u);
    const auto alerts = takeOneKeyAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    const auto shown = alertLines(alerts[0]);
    ASSERT_EQ(shown.size(), 4u) << alerts[0];
    for (std::size_t i = 0; i < 3; ++i) {
        const testserver::account::AccountOrder& booked = book->orders[book->orders.size() - 3 + i];
        EXPECT_EQ(booked.code, codes[i]);
        EXPECT_EQ(shown[i], std::string(codes[i]) + " 委托已受理：" + testserver::account::kOrderAcceptedMessage +
                                std::to_string(booked.contract));
        EXPECT_EQ(shown[i].find(std::string(testserver::account::kOrderAcceptedMessage) + late->contract),
                  std::string::npos)
            << "the cut run's answer";
    }
    EXPECT_EQ(shown[3], "一键委托结束：成功3笔，失败0笔。");
}

INSTANTIATE_TEST_SUITE_P(Lands, OneKeyLateAnswerTest, ::testing::Range(0, 4));

// Under the run's own key, an answer of another action than the one the run
// waits for is not its answer: it neither reads accounts nor counts as an
// order's answer, and sends nothing. The awaited answer then goes on as usual.
TEST_F(OneKeyOrderRunTest, AnAnswerOfAnotherActionUnderTheRunsKeyIsIgnored) {
    struct Case {
        const char* name;
        int held;      // the awaited answer the server holds back
        int injected;  // what comes meanwhile under the key the held request carried
    };
    const Case cases[] = {
        {"an order's answer while the accounts are awaited", 122, 110},
        {"accounts while the first order's answer is awaited", 110, 122},
    };
    desk.controls->book().usableFunds = 10 * testserver::account::kUsableFunds;
    testserver::TestServer* server = &desk.server;
    const auto answer122 = server->tradeHandler(122), answer110 = server->tradeHandler(110);
    ASSERT_TRUE(answer122 && answer110);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto held = std::make_shared<HeldAnswer>();
        for (const auto& [action, answer] : {std::pair{122, answer122}, std::pair{110, answer110}}) {
            auto once = std::make_shared<bool>(action == c.held);
            // Copied under a name of its own: clang 14 lets no lambda capture a structured binding.
            server->setTradeHandler(action, [=, handler = answer](const testserver::TradeRequest& request) {
                if (!*once) return handler(request);
                *once = false;
                held->connection = request.connection;
                held->replies = handler(request);
                return std::vector<testserver::TradeReply>{};
            });
        }
        OneKeyZhBuyView* view = buyList();
        first = static_cast<int>(desk.server.tradeRequests().size());
        touch(view->btnBuy());
        ASSERT_TRUE(pressOk());
        const std::size_t out = c.held == 122 ? 1 : 2;
        ASSERT_TRUE(processEventsUntil([&] { return requests(first).size() >= out && !held->replies.empty(); }));
        testserver::ReplyText reply;
        reply.field("Action", std::to_string(c.injected))
            .field("IphoneKey", requests(first).back().field("IphoneKey"))
            .field("ErrorNo", "0");
        if (c.injected == 122)
            reply.grid({{"type", "account", "main"},
                        {"SHACCOUNT", testserver::account::kShanghaiHolder, "1"},
                        {"SZACCOUNT", testserver::account::kShenzhenHolder, "1"}});
        tradetest::offerTradeReply(reply.text());
        held->send(*server);
        ASSERT_TRUE(processEventsUntil([&] { return !UIAlertView::visibleAlerts().empty(); }));
        testsupport::settle();
        const auto sent = requests(first);
        ASSERT_EQ(sent.size(), 4u) << "the accounts, then each order once";
        EXPECT_EQ(sent[0].action, 122);
        const char* codes[] = {"600000", "000001", "000002"};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(sent[i + 1].field("StockCode"), codes[i]);
            EXPECT_EQ(sent[i + 1].field("WTAccount"), i == 0 ? testserver::account::kShanghaiHolder
                                                             : testserver::account::kShenzhenHolder);
        }
        const auto alerts = takeOneKeyAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        const auto shown = alertLines(alerts[0]);
        ASSERT_EQ(shown.size(), 4u) << alerts[0];
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(shown[i].rfind(std::string(codes[i]) + " 委托已受理：" + testserver::account::kOrderAcceptedMessage, 0),
                      0u)
                << shown[i];
        EXPECT_EQ(shown[3], "一键委托结束：成功3笔，失败0笔。");
        view->viewDidDisappear(false);
    }
}

// An order whose values do not fit the order record is not cut but refused.
TEST(OneKeyOrderRecord, ValuesThatDoNotFitAreRefused) {
    struct Case {
        const char* name;
        OneKeyOrder order;
        std::string type, account;
        bool fits;
    };
    const std::string longest(63, '9');
    const Case cases[] = {
        {"an ordinary order", {"600000", '1', "7.23", "1000"}, "SHACCOUNT", "A000000001", true},
        {"an account of 63 characters", {"600000", '1', "7.23", "1000"}, "SHACCOUNT", longest, true},
        {"an account of 64 characters", {"600000", '1', "7.23", "1000"}, "SHACCOUNT", longest + "9", false},
        {"an account type of 64 characters", {"600000", '1', "7.23", "1000"}, longest + "A", "A1", false},
        {"a code of 64 characters", {longest + "1", '1', "7.23", "1000"}, "SHACCOUNT", "A1", false},
        {"a price of 19 characters", {"600000", '1', std::string(16, '1') + ".23", "1000"}, "SHACCOUNT", "A1", true},
        {"a price of 20 characters", {"600000", '1', std::string(17, '1') + ".23", "1000"}, "SHACCOUNT", "A1", false},
        {"a volume of 20 characters", {"600000", '1', "7.23", std::string(20, '1')}, "SHACCOUNT", "A1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JYBuyData data{};
        EXPECT_EQ(OneKeyZhOrderSequence::FillOrder(c.order, 77, c.type, c.account, &data), c.fits);
        if (!c.fits) continue;
        EXPECT_EQ(data.m_nKey, 77);
        EXPECT_STREQ(data.m_account, c.account.c_str());
        EXPECT_STREQ(data.m_price, c.order.price.c_str());
        EXPECT_STREQ(data.m_volume, c.order.volume.c_str());
    }
}

// A run's orders take the accounts of its own query only: a new run starts
// with none of the last one's.
TEST(OneKeyOrderRecord, ARunStartsWithoutTheAccountsOfTheRunBefore) {
    testserver::ReplyText text;
    text.field("Action", "122").field("ErrorNo", "0");
    text.grid({{"type", "account", "main"}, {"SHACCOUNT", "A000000001", "1"}, {"SZACCOUNT", "0000000001", "1"}});
    std::string payload = text.text();
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    QMBCJyDataParse reply;
    reply.NewExecute(&record);
    OneKeyZhOrderSequence run;
    run.Start({{"600000", '1', "7.23", "100"}, {"000001", '0', "10.45", "100"}});
    run.ReadAccounts(reply);
    ASSERT_EQ(run.MissingMarket(), 0) << "both markets have an account";
    run.Stop();
    run.Start({{"600000", '1', "7.23", "100"}});
    std::string type, account;
    EXPECT_FALSE(run.AccountOf('1', &type, &account)) << account;
    EXPECT_EQ(run.MissingMarket(), '1');
    EXPECT_TRUE(run.pickerData.empty() && run.pickerType.empty() && run.pickerStockNum.empty());
}
