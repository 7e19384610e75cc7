// The margin order pages as the workspace's factory makes them: the side,
// the panel's page (which writes the credit type), the grid's margin query
// with the margin header, and page 4609, whose price field holds a quantity.
#include "../ui/UITestSupport.h"
#include "comm/JYServiceLoginData.h"
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "platform/ui/QtViews.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"
#include "margin/QMBUIStockRZRQOrderViews.h"
#include "margin/MarginShellHooks.h"
#include "transfer/TransferShellHooks.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {

// Makes the margin order pages through the page factory and checks what each one sends and shows.
// The fixture sets the margin login and gives the stock and margin tokens different texts, so a
// request's Token tells which login it was written for. make() puts one screen at a time in the
// window, and the tests reach its order panel and its grid query through that screen. The global
// g_nPageType ties the parts together: the views read it while they are built, so it must be right
// before a view is made.
class MarginOrderScreenTest : public uitest::UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        tradetest::resetTradeState();
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_MARGIN);
        InstallTransferShellHooks();
        InstallMarginShellHooks();
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "STOCKTOKEN");
        JYServiceLoginData::CopyField(g_pJYLoginData->m_xyToken, "MARGINTOKEN");
    }
    // The screen goes before the base class tears down its own part. g_nPageType is a global and
    // would otherwise carry the last page into the next test.
    void TearDown() override {
        if (screen) screen->removeFromSuperview();
        screen.reset();
        g_nPageType = 0;
        UIKitTest::TearDown();
    }
    // ASSERT_TRUE needs a function that returns void, so the new screen is left in the member. The
    // old screen leaves the window first, so that two pages do not lie over each other.
    void make(std::uint32_t page) {
        if (screen) screen->removeFromSuperview();
        screen = std::dynamic_pointer_cast<QMBUIBaseSearchViewBS>(
            QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 0, 899, 700)));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
    }

    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIBaseSearchViewBS> screen;
};

TEST_F(MarginOrderScreenTest, EachPageHasItsSideCreditTypeAndGridQuery) {
    struct PageRow {
        std::uint32_t page;
        const char* screenClass;
        int side;
        const char* credit;  // the panel's inquiry line; none for the stock return
        const char* grid;
    };
    // The buy class serves 4602, 4604 and 4606 and the sale class 4603, 4605 and 4607, so the
    // class alone cannot decide the credit type or the grid action. Side 1 inquires with action
    // 428 and side 0 with 429.
    const PageRow rows[] = {
        {4602, typeid(QMBUIStockRZRQBuyView).name(), 1, "1", "403"},
        {4603, typeid(QMBUIStockRZRQSaleView).name(), 0, "2", "403"},
        {4604, typeid(QMBUIStockRZRQBuyView).name(), 1, "3", "415"},
        {4605, typeid(QMBUIStockRZRQSaleView).name(), 0, "4", "415"},
        {4606, typeid(QMBUIStockRZRQBuyView).name(), 1, "5", "408"},
        {4607, typeid(QMBUIStockRZRQSaleView).name(), 0, "6", "403"},
        {4609, typeid(QMBUIStockRZRQStockReturnView).name(), 0, "0", "408"},
    };
    for (const PageRow& r : rows) {
        SCOPED_TRACE(r.page);
        QMBExchangeDealRequest::ResetWriterState(0);
        make(r.page);
        // typeid looks through the base pointer at the class really made; the names are compared
        // as strings, not as pointers.
        EXPECT_EQ(typeid(*screen).name(), std::string(r.screenClass));
        EXPECT_EQ(g_nPageType, static_cast<std::int32_t>(r.page));
        EXPECT_EQ(screen->m_nBS(), r.side);
        QMBUIBaseBuySaleView* panel = screen->m_pDateView();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->m_nBS, r.side);
        EXPECT_EQ(panel->pageType(), static_cast<std::int32_t>(r.page));

        // The grid's query, loaded as the page shows: a margin query, which
        // waits here for the connection.
        screen->viewDidAppear(true);
        QMBUIBaseSearchComm* query = screen->m_pComm();
        ASSERT_TRUE(query);
        // Winds the writer back to where it stood before the page was made, so the header built
        // here gets the same request number as the one inside the waiting query. Without this the
        // comparison of the endings would fail.
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddRZRQHeader(query->GetRequesterKey(), &header);
        const std::string text = tradetest::requestText(*query);
        const std::string headerText = tradetest::requestText(header);
        // Compares the part before "MaxCount=", so the row count itself is left open.
        EXPECT_EQ(text.substr(0, text.find("MaxCount=")), std::string("Action=") + r.grid + "\r\nStartPos=0\r\n");
        // The sizes are unsigned: with a text shorter than the header the subtraction below would
        // wrap round.
        ASSERT_GE(text.size(), headerText.size());
        EXPECT_EQ(text.substr(text.size() - headerText.size()), headerText) << "the margin header ends it";
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(*query), "Token"), "MARGINTOKEN");

        // The panel's price inquiry carries the page's credit type.
        panel->tfCode()->setText("600000");
        panel->OnRefresh();
        const std::string inquiry = tradetest::requestText(panel->m_strSending);
        EXPECT_EQ(tradetest::requestField(inquiry, "CREDITTYPE"), r.credit) << inquiry;
        EXPECT_EQ(tradetest::requestField(inquiry, "Action"), r.side == 1 ? "428" : "429");
        screen->viewDidDisappear(true);
    }
}

TEST_F(MarginOrderScreenTest, QueriesFollowThePageTypeNotTheClass) {
    // The classes read g_nPageType as they are built: a buy screen for any
    // other page asks 415, and the stock return always 408.
    struct Built {
        std::int32_t pageType;
        const char* buy;
        const char* sell;
    };
    // 4603 asks 403 from the sale class but 415 from the buy class, and 4602 the other way round.
    // 4699 shows the fallback of both classes.
    const Built rows[] = {{4602, "403", "415"}, {4603, "415", "403"}, {4605, "415", "415"},
                          {4606, "408", "415"}, {4607, "415", "403"}, {4699, "415", "415"}};
    for (const Built& r : rows) {
        SCOPED_TRACE(r.pageType);
        EXPECT_STREQ(QMBUIStockRZRQBuyView::GridAction(r.pageType), r.buy);
        EXPECT_STREQ(QMBUIStockRZRQSaleView::GridAction(r.pageType), r.sell);
        // Has to come before New, since the view reads the global in its construction; setPageType
        // afterwards sets the view's own page.
        g_nPageType = r.pageType;
        auto stockReturn = platform::New<QMBUIStockRZRQStockReturnView>(CGRectMake(0, 0, 899, 700));
        stockReturn->setPageType(r.pageType);
        window->addSubview(stockReturn);
        stockReturn->viewDidAppear(true);
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(*stockReturn->m_pComm()), "Action"), "408");
        stockReturn->viewDidDisappear(true);
        stockReturn->removeFromSuperview();
    }
}

TEST_F(MarginOrderScreenTest, TheStockReturnPriceFieldHoldsTheQuantityAndNeedsNoPrice) {
    // 4607, an ordinary sale page, takes the same steps as a control and must give the opposite
    // result at each check.
    for (std::uint32_t page : {4609u, 4607u}) {
        SCOPED_TRACE(page);
        make(page);
        screen->viewDidAppear(true);
        QMBUIBaseBuySaleView* panel = screen->m_pDateView();
        ASSERT_TRUE(panel);
        const bool stockReturn = page == 4609;
        EXPECT_EQ(panel->tfPrice()->isEnabled(), !stockReturn);
        EXPECT_EQ(panel->btnPriceUp()->isHidden(), stockReturn);
        EXPECT_EQ(panel->btnPriceDown()->isHidden(), stockReturn);
        EXPECT_EQ(panel->btnCanCount()->isHidden(), stockReturn);

        // A code, an account and a quantity but no price.
        panel->tfCode()->setText("600000");
        panel->pickerData = {"A123456789"};
        panel->pickerType = {"1"};
        panel->pickerStockNum = {"5000"};
        // Choosing entry 0 takes pickerStockNum[0], so on 4609 "5000" appears in the price field,
        // while on 4607 that field stays empty.
        panel->OnComboxSel(QMBUIBaseBuySaleView::kAccountList, 0, "A123456789");
        EXPECT_EQ(panel->tfPrice()->text(), stockReturn ? "5000" : "") << "the account's quantity";
        // EXPECT_EQ does not stop the test, so the price is emptied here to make sure the input
        // check below really runs without one.
        if (!stockReturn) panel->tfPrice()->setText("");
        panel->tfCount()->setText("300");
        comm.alerts.clear();
        EXPECT_EQ(panel->CheckInPut(), stockReturn);
        if (!stockReturn) {
            EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{"请输入委托价格！"});
        }
        comm.alerts.clear();
        // Closes what the input check opened, without animation, so the second page starts with no
        // alert in front of it.
        for (auto& alert : platform::UIAlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(1, false);
        screen->viewDidDisappear(true);
    }
}

}  // namespace
