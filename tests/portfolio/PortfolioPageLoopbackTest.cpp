// The portfolio quote page against the loopback server: the list request
// over the information connection, the list in both of the server's forms,
// the pseudo-stocks' quotes in the left column, the first portfolio's
// components on the right and a real tap choosing another portfolio; an
// error reply is shown and the old list kept.
// With QMB_SCREENSHOT_DIR set, the page is saved for a look by eye.
#include "../comm/QuoteLoopback.h"
#include "../market/MarketTestSupport.h"
#include "../ui/UITestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCSession.h"
#include "platform/ui/QtViews.h"
#include "platform/ui/UIAlertView.h"
#include "portfolio/VQUIUnionHQViewController.h"
#include "support/TestSupport.h"
#include "testserver/InfoScript.h"
#include "testserver/QuoteMarket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testserver::Channel;
using testsupport::processEventsUntil;

namespace {

class PortfolioPageLoopbackTest : public uitest::UIKitTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        controls = testserver::installInfoScript(quotes.server);
        controls->portfolioElements = GetParam();
        ASSERT_TRUE(quotes.connect());
        ASSERT_TRUE(quotes.server.listen(Channel::Info, 0));
        ASSERT_TRUE(mgrtest::connectInfoDispatcher(quotes.server.port(Channel::Info)));
    }
    void TearDown() override {
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (page) {
            page->viewDidDisappear(false);
            page->view()->removeFromSuperview();
            page.reset();
        }
        UIKitTest::TearDown();
    }
    // Advances the virtual clock in steps while the condition does not hold.
    bool until(const std::function<bool()>& cond) {
        return processEventsUntil([&] {
            testsupport::virtualClock().advance(0.1);
            return cond();
        });
    }

    mgrtest::QuoteLoopback quotes{testserver::QuoteFeed(testserver::QuoteMarket::Small())};
    std::shared_ptr<testserver::InfoControls> controls;
    std::shared_ptr<VQUIUnionHQViewController> page;
};

}  // namespace

TEST_P(PortfolioPageLoopbackTest, ShowsTheServersPortfoliosAndTheChosenOnesStocks) {
    page = std::make_shared<VQUIUnionHQViewController>();
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    page->viewDidAppear(false);
    ASSERT_TRUE(until([&] { return page->m_nListRequests == 1; })) << "the list is asked for once connected";
    ASSERT_TRUE(until([&] { return !quotes.server.tradeRequests().empty(); }));
    const testserver::TradeRequest& sent = quotes.server.tradeRequests().back();
    EXPECT_EQ(sent.action, 25002);
    EXPECT_NE(sent.grid.find("<func_id>30001</func_id>"), std::string::npos);

    VQUIUnionViewReport* column = page->unionView();
    ASSERT_TRUE(until([&] { return column->unionStockList() && column->unionStockList()->size() == 3; }));
    EXPECT_EQ((*column->unionStockList())[1]->zh_name, "科技成长组合");
    EXPECT_EQ((*column->unionStockList())[2]->stockCount, 5);
    QMBUIReportGridView* left = column->m_pGridView();
    ASSERT_TRUE(until([&] { return left->m_ayGriddata.size() == 3 && left->m_ayGriddata[0][1].nsName.find('.') != std::string::npos; }))
        << "the pseudo-stocks' quotes arrive";
    EXPECT_EQ(column->m_pStockList()[0].m_ciStockCode.m_cCodeType, 18000);

    // The first portfolio's components on the right.
    QMBUIReportGridView* right = page->m_pGridView();
    ASSERT_TRUE(until([&] { return right->m_ayGriddata.size() == 3; }));
    EXPECT_EQ(static_cast<std::uint16_t>(page->m_riReportInfo.m_nReportType), 0xE000);
    EXPECT_NE(right->m_ayCodeData[0].nsName.find("600000"), std::string::npos);

    // A real tap on the second portfolio.
    const CGRect names = left->m_pINLeftView()->convertRectToView(left->m_pINLeftView()->bounds(), nullptr);
    tap(CGPointMake(names.origin.x + 20, names.origin.y + 36 + 18));
    ASSERT_TRUE(until([&] { return right->m_ayGriddata.size() == 2; })) << "its two stocks";
    EXPECT_EQ(static_cast<std::uint16_t>(page->m_riReportInfo.m_nReportType), 0xE001);
    EXPECT_NE(right->m_ayCodeData[1].nsName.find("600002"), std::string::npos);
    testsupport::saveScreenshot(platform::grabView(page->view()),
                                GetParam() ? "portfolio_page_elements.png" : "portfolio_page.png");

    // An error reply: its message, the old list kept.
    controls->failNext(testserver::info::kUnionHQList, -7, "组合服务暂停");
    page->viewDidAppear(false);
    ASSERT_TRUE(until([&] { return !platform::UIAlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(platform::UIAlertView::visibleAlerts().front()->message(), "组合服务暂停");
    EXPECT_EQ(column->unionStockList()->size(), 3u);
}

// The page shown before the code tables came: the components have codes
// and no names; the tables' arrival lists them again with their names.
TEST_P(PortfolioPageLoopbackTest, ComponentNamesFillInWhenTheCodeTablesCome) {
    g_pStockTypeEx = std::make_unique<QMBStockTypeEx>();
    g_pDealInitStock = std::make_unique<QMBCDealInitStock>();
    page = std::make_shared<VQUIUnionHQViewController>();
    page->view()->setFrame(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page->viewShared());
    page->viewDidAppear(false);
    QMBUIReportGridView* right = page->m_pGridView();
    ASSERT_TRUE(until([&] { return right->m_ayGriddata.size() == 3; }));
    ASSERT_NE(right->m_ayCodeData[0].nsName.find("600000"), std::string::npos);
    ASSERT_EQ(right->m_ayNameData.size(), 3u);
    EXPECT_EQ(right->m_ayNameData[0].nsName.find("示例银行"), std::string::npos) << "no tables, no name";

    const std::vector<testserver::MarketBlockData> blocks = testserver::QuoteMarket::Small().blocks;
    markettest::deliver(*g_pDealInitStock, markettest::initAnswer({blocks[0].bytes(), blocks[1].bytes()}));
    EXPECT_TRUE(until([&] {
        return right->m_ayNameData.size() == 3 && right->m_ayNameData[0].nsName.find("示例银行") != std::string::npos;
    })) << right->m_ayNameData[0].nsName;
    EXPECT_EQ(static_cast<std::uint16_t>(page->m_riReportInfo.m_nReportType), 0xE000) << "the same portfolio";
    page->viewDidDisappear(false);
    page->view()->removeFromSuperview();
    page.reset();
    g_pDealInitStock.reset();
    g_pStockTypeEx.reset();
}

INSTANTIATE_TEST_SUITE_P(BothForms, PortfolioPageLoopbackTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& form) { return form.param ? "Elements" : "Base64"; });
