// The fund order pages in the trading workspace against the loopback test
// server's fund book, driven by touches and keys: a purchase and a
// redemption with "顺延" reach the server as written and are acknowledged;
// the "SearchToTrade" setting decides who takes the rows picked in the grid;
// a purchase confirmed while the connection is down goes out once, as
// confirmed, before the look-up of a row picked meanwhile, and not at all
// when the trade login ends before the connection is back.
#include "comm/ManagerProbe.h"
#include "support/ConfirmedProbe.h"
#include "comm/ConnectionCutTestSupport.h"
#include "comm/QMBCCommDataManager.h"
#include "core/QMBCSystermConfig.h"
#include "funds/FundWorkspaceTestSupport.h"
#include "funds/QMBUIFundBaseINView.h"
#include "funds/QMBUIFundBaseOUTView.h"
#include "funds/QMBUIFundOrderPanel.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/FundScript.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::processEventsAndClockUntil;

class FundOrderLoopbackTest : public fundtest::FundWorkspaceTest {
protected:
    void TearDown() override {
        closeWorkspace();
        loop->runPending();
        g_pSystermConfig.reset();
        FundWorkspaceTest::TearDown();
    }

    static void setSearchToTrade(int value) {
        if (!g_pSystermConfig) g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        g_pSystermConfig->m_bSearchToTrade = static_cast<std::int8_t>(value);
    }
    // Where the server took the first request of the action carrying the
    // line, among all it took; -1 for none.
    int placeOf(int action, const std::string& key, const std::string& value) const {
        const auto& taken = server.tradeRequests();
        for (std::size_t i = 0; i < taken.size(); ++i)
            if (taken[i].action == action && taken[i].field(key) == value) return static_cast<int>(i);
        return -1;
    }
    // The trade connection lost; the next request brings it back.
    void dropTheConnection() {
        server.dropConnection(server.lastConnection(testserver::Channel::Trade));
        ASSERT_TRUE(testsupport::processEventsUntil([] { return !ManagerProbe::Session(g_pExchangeCommManager); }));
    }
    // The confirmation answered with "确定", then the server's answer shown.
    std::string confirmAndAnswer(const std::string& confirmation, int tag) {
        const auto* alert = comm.alerts.last();
        if (!alert) return "(no confirmation)";
        EXPECT_EQ(alert->content.message, confirmation);
        EXPECT_EQ(alert->content.tag, tag);
        comm.alerts.pressLast(0);
        const std::size_t before = comm.alerts.alerts().size();
        if (!processEventsAndClockUntil([&] { return comm.alerts.alerts().size() > before; })) return "(no answer)";
        return comm.alerts.last()->content.message;
    }
};

TEST_F(FundOrderLoopbackTest, APurchaseTypedIntoThePanelIsConfirmedAndAccepted) {
    auto* screen = openFundEntry<QMBUIFundOUTShenGouView>("基金申购");
    ASSERT_NE(screen, nullptr);
    QMBUIFundBaseOUTView& panel = *screen->m_pDateView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }))
        << "the shares list";

    type(panel.m_ntfCode(), "510051");
    // Both answers: the look-up's name and the money asked after it.
    ASSERT_TRUE(processEventsAndClockUntil(
        [&] { return !panel.m_btfName()->text().empty() && !panel.m_btfCanUse()->text().empty(); }));
    EXPECT_EQ(panel.m_btfName()->text(), "中华稳健债券");
    EXPECT_EQ(panel.m_nsGSDM, testserver::account::kCompanyZH);
    const std::string price = panel.m_btfPrice()->text();
    EXPECT_FALSE(price.empty());
    type(panel.m_ntfCount(), "500");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_purchase_panel.png");
    press(panel.m_pToolBar(), "确定");
    const std::string answer = confirmAndAnswer(
        " 基金申购\r\n 基金代码:510051\r\n 申购金额:500\r\n 基金名称:中华稳健债券\r\n 基金净值:" + price + "\r\n", 4002);
    const testserver::TradeRequest* order = lastOf(testserver::account::kFundPurchase);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->field("FUNDCODE"), "510051");
    EXPECT_EQ(order->field("JJDJGSDM"), "50");
    EXPECT_EQ(order->field("MONEY"), "500");
    tradetest::expectOwnKey(server, *order, panel.GetRequesterKey());
    EXPECT_FALSE(answer.empty());
    EXPECT_EQ(answer.find("("), std::string::npos) << answer;
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(FundOrderLoopbackTest, ARedemptionWithShunYanOfAHeldFund) {
    auto* screen = openFundEntry<QMBUIFundOUTShuHuiView>("基金赎回");
    ASSERT_NE(screen, nullptr);
    QMBUIFundBaseOUTView& panel = *screen->m_pDateView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() >= 2; }));
    // The shares list names its fund-name column by "StockIndex"; the grid
    // hands on the fund code column: the row shown first is looked up.
    EXPECT_EQ(panel.m_ntfCode()->text(), "510051");
    // What may be sold has come, and its overlay is gone.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !panel.m_btfCanUse()->text().empty() && !panel.m_cWaitRecvData; }));
    EXPECT_EQ(panel.m_btfCanUse()->text().substr(0, 4), "8000");

    tap(centreOf(panel.m_btnRedeemType()));
    VQUIDropPickerView* list = fundtest::openList(window.get());
    ASSERT_NE(list, nullptr);
    list->pickerView()->selectRow(1, 0, false);
    tap(centreOf(list->toolBar()->buttonSelect()));
    loop->advance(0.15);
    EXPECT_EQ(panel.m_btfRedeemType()->text(), "顺延");
    type(panel.m_ntfCount(), "1000");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_redeem_panel.png");
    // The code field given up for the amount looks its fund up again: its
    // answer first, as the user waits for the overlay to go.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !panel.m_cWaitRecvData; }));
    press(panel.m_pToolBar(), "确定");
    const std::string answer = confirmAndAnswer(" 基金赎回\r\n 基金代码:510051\r\n 赎回份额:1000\r\n 基金名称:" +
                                                    panel.m_btfName()->text() + "\r\n 基金净值:" +
                                                    panel.m_btfPrice()->text() + "\r\n",
                                                4003);
    const testserver::TradeRequest* order = lastOf(testserver::account::kFundRedeem);
    ASSERT_NE(order, nullptr) << answer;
    EXPECT_EQ(order->field("FUNDCODE"), "510051");
    EXPECT_EQ(order->field("JJDJGSDM"), "50");
    EXPECT_EQ(order->field("Price"), "1000");
    EXPECT_EQ(order->field("Continue"), "1");
    EXPECT_EQ(answer.find("("), std::string::npos) << answer;
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(FundOrderLoopbackTest, TheSettingDecidesWhoTakesPickedRows) {
    struct RouteRow {
        int setting;
        const char* entry;
        bool panelTakes;
    };
    const RouteRow rows[] = {
        {0, "基金赎回", false},     {1, "基金申购", true},      {2, "基金赎回", true},
        {2, "场内基金申购", false}, {2, "场内基金赎回", true}, {2, "基金申购", false},
    };
    showWorkspace();
    ASSERT_TRUE(openEntry("基金交易"));
    for (const RouteRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.setting) + " " + r.entry);
        setSearchToTrade(r.setting);
        ASSERT_TRUE(openEntry(r.entry));
        auto* screen = dynamic_cast<QMBUIFundPanelSearchView*>(page->m_pGridView());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->delegate.get(), r.panelTakes ? screen->RowPanel()
                                                       : static_cast<OnSearchViewPostMsg*>(page.get()));
        // Either way, codes typed into the panel reach the workspace.
        auto* self = static_cast<OnSearchViewPostMsg*>(page.get());
        if (auto* out = dynamic_cast<QMBUIFundBaseOUTSearchView*>(screen)) {
            EXPECT_EQ(out->m_pDateView()->delegate.get(), self);
        }
        if (auto* in = dynamic_cast<QMBUIFundBaseINSearchView*>(screen)) {
            EXPECT_EQ(in->m_pDateView()->delegate.get(), self);
        }
    }
}

TEST_F(FundOrderLoopbackTest, AListedRedemptionOffersTheShareholderAccountsAndAsksThePositions) {
    auto* screen = openFundEntry<QMBUIFundINShuHuiView>("场内基金赎回");
    ASSERT_NE(screen, nullptr);
    QMBUIFundBaseINView& panel = *screen->m_pDateView();
    // The positions list comes first; its first row is handed to the panel.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }));
    type(panel.m_ntfCode(), "510050");
    const std::string key = std::to_string(panel.GetRequesterKey());
    const auto panelAsked = [&](int action) {
        for (const auto& r : server.tradeRequests())
            if (r.action == action && r.field("IphoneKey") == key) return true;
        return false;
    };
    // The look-up, under a key of its own, then the positions the redeem
    // panel asks for at once.
    const auto lookedUp = [&] {
        for (const auto& r : server.tradeRequests())
            if (r.action == 151 && r.field("StockCode") == "510050" && r.field("IphoneKey") != key) return true;
        return false;
    };
    ASSERT_TRUE(processEventsAndClockUntil(
        [&] { return panelAsked(117) && !panel.m_cWaitRecvData && !panel.m_AccountName.empty(); }));
    EXPECT_TRUE(lookedUp());
    EXPECT_FALSE(panelAsked(151));
    ASSERT_FALSE(panel.m_AccountName.empty());
    EXPECT_EQ(panel.m_btfAccount()->text(), panel.m_AccountName.front());
    EXPECT_EQ(panel.m_ntfCode()->text(), "510050");
    EXPECT_EQ(panel.m_btfName()->text().empty(), false);
    testsupport::saveScreenshot(platform::grabScreen(), "fund_listed_redeem_panel.png");
    EXPECT_TRUE(server.problems().empty());
}

// The connection is lost after the fund was looked up; the purchase is
// confirmed and waits for the connection while a finger picks the other
// fund in the shares list, outside the panel's overlay. The purchase goes
// out once, as confirmed, and the look-up of the other fund after it.
TEST_F(FundOrderLoopbackTest, APurchaseWaitingForTheConnectionGoesOutOnceBeforeTheLookUpOfAnotherRow) {
    setSearchToTrade(1);
    auto* screen = openFundEntry<QMBUIFundOUTShenGouView>("基金申购");
    ASSERT_NE(screen, nullptr);
    QMBUIFundBaseOUTView& panel = *screen->m_pDateView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() >= 2; }));
    ASSERT_EQ(panel.m_ntfCode()->text(), "510051") << "the row shown first";
    ASSERT_TRUE(processEventsAndClockUntil(
        [&] { return !panel.m_btfName()->text().empty() && !panel.m_btfCanUse()->text().empty(); }));
    type(panel.m_ntfCount(), "1000");
    const int purchases = countOf(testserver::account::kFundPurchase);

    dropTheConnection();
    press(panel.m_pToolBar(), "确定");
    ASSERT_TRUE(comm.alerts.pressLast(0));
    loop->advance(0.1);
    const std::string order = testsupport::waitingText(panel.Confirmed());
    ASSERT_EQ(fundtest::requestBody(order), "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=1000\r\n")
        << "the purchase waits for the connection";
    const std::int32_t key = testsupport::waitingKey(panel.Confirmed(), panel.GetRequesterKey());
    tap(rowPoint(*screen, 1));
    ASSERT_EQ(panel.m_ntfCode()->text(), "510052");
    EXPECT_EQ(testsupport::waitingText(panel.Confirmed()), order) << "the look-up does not take its place";
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(panel.m_strSending), "FUNDCODE"), "510052")
        << "the look-up is written at once, to go after it";

    const std::size_t alerts = comm.alerts.alerts().size();
    ASSERT_TRUE(processEventsAndClockUntil([&] {
        return placeOf(testserver::account::kFundLookUp, "FUNDCODE", "510052") >= 0 &&
               panel.m_btfName()->text() == "中华平衡混合" && comm.alerts.alerts().size() > alerts;
    }));
    EXPECT_EQ(countOf(testserver::account::kFundPurchase), purchases + 1) << "the purchase went out once";
    const testserver::TradeRequest* sent = lastOf(testserver::account::kFundPurchase);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("FUNDCODE"), "510051");
    EXPECT_EQ(sent->field("JJDJGSDM"), "50");
    EXPECT_EQ(sent->field("MONEY"), "1000");
    EXPECT_EQ(sent->text, order) << "the purchase as it waited, under its own key";
    EXPECT_EQ(sent->field("IphoneKey"), std::to_string(key));
    tradetest::expectOwnKey(server, *sent, panel.GetRequesterKey());
    EXPECT_LT(placeOf(testserver::account::kFundPurchase, "MONEY", "1000"),
              placeOf(testserver::account::kFundLookUp, "FUNDCODE", "510052"))
        << "the look-up follows the purchase";
    EXPECT_EQ(comm.alerts.alerts()[alerts].content.message.rfind(testserver::account::kFundOrderAcceptedMessage, 0),
              0u)
        << comm.alerts.alerts()[alerts].content.message;
    EXPECT_TRUE(server.problems().empty());
}

// The server is out of reach; a purchase is confirmed and waits for the
// connection; the trade login ends (and another may begin, even before the
// confirmed purchase is handed on) before the connection is back: the
// purchase never reaches the server, and the user is told.
TEST_F(FundOrderLoopbackTest, APurchaseWaitingForTheConnectionIsDroppedWhenTheLoginEnds) {
    struct LoginCase {
        const char* name;
        bool loginAgain;
        bool beforeHandOver;  // within the moment between "确定" and the hand-over
    };
    const LoginCase cases[] = {{"logged out", false, false},
                               {"logged out, then in again", true, false},
                               {"logged out and in again at once after 确定", true, true}};
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        closeWorkspace();
        auto* screen = openFundEntry<QMBUIFundOUTShenGouView>("基金申购");
        ASSERT_NE(screen, nullptr);
        QMBUIFundBaseOUTView& panel = *screen->m_pDateView();
        ASSERT_TRUE(processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() >= 2; }));
        ASSERT_EQ(panel.m_ntfCode()->text(), "510051");
        ASSERT_TRUE(processEventsAndClockUntil(
            [&] { return !panel.m_btfName()->text().empty() && !panel.m_btfCanUse()->text().empty(); }));
        ASSERT_TRUE(testsupport::settle());
        type(panel.m_ntfCount(), "1000");
        const int purchases = countOf(testserver::account::kFundPurchase);

        const mgrtest::ConnectionCut cut = mgrtest::outOfReach(server);
        ASSERT_NO_FATAL_FAILURE(cut.cut());
        comm.alerts.clear();
        press(panel.m_pToolBar(), "确定");
        ASSERT_NE(comm.alerts.last(), nullptr);
        ASSERT_EQ(comm.alerts.last()->content.tag, 4002);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        if (!c.beforeHandOver) {
            loop->advance(0.1);
            ASSERT_EQ(fundtest::requestBody(testsupport::waitingText(panel.Confirmed())),
                      "Action=139\r\nFUNDCODE=510051\r\nJJDJGSDM=50\r\nMONEY=1000\r\n")
                << "the purchase waits for the connection";
        }

        g_navigationController = nav.get();
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGOUT, platform::MsgParam(0), platform::MsgParam(0));
        g_navigationController.reset();
        if (c.loginAgain) QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        loop->advance(0.1);
        EXPECT_FALSE(panel.ConfirmedWaiting());
        ASSERT_NO_FATAL_FAILURE(cut.mend());
        // The connection comes back for the look-up of another fund.
        type(panel.m_ntfCode(), "510052");
        ASSERT_TRUE(processEventsAndClockUntil([&] {
            return placeOf(testserver::account::kFundLookUp, "FUNDCODE", "510052") >= 0 && !panel.m_cWaitRecvData;
        }));
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(countOf(testserver::account::kFundPurchase), purchases) << "the purchase never went";
        const std::vector<std::string> said = comm.alertMessages();
        EXPECT_NE(std::find(said.begin(), said.end(), std::string(QMBConfirmedRequests::kLoginChanged)), said.end())
            << testing::PrintToString(said);
        for (const std::string& message : said)
            EXPECT_EQ(message.rfind(testserver::account::kFundOrderAcceptedMessage, 0), std::string::npos) << message;
    }
    EXPECT_TRUE(server.problems().empty());
}

// A purchase's confirmation is open when the workspace empties its page for
// another login (and shows its first page anew): its "确定" sends nothing
// and says so.
TEST_F(FundOrderLoopbackTest, AConfirmationOpenWhenAnotherLoginEmptiesThePageSendsNothing) {
    namespace account = testserver::account;
    struct PageCase {
        const char* entry;
        const char* code;
        int page;
        int action;
    };
    const PageCase cases[] = {{"基金申购", "510051", 4002, account::kFundPurchase},
                              {"场内基金申购", "510050", 4005, account::kListedFundPurchase}};
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.entry);
        closeWorkspace();
        auto* screen = openFundEntry<QMBUIFundPanelSearchView>(c.entry);
        ASSERT_NE(screen, nullptr);
        auto& panel = *dynamic_cast<QMBUIFundOrderPanel*>(screen->RowPanel());
        ASSERT_TRUE(processEventsAndClockUntil([&] { return !screen->m_ayGridData()->empty(); }));
        ASSERT_TRUE(testsupport::settle());
        if (panel.m_ntfCode()->text() != c.code) type(panel.m_ntfCode(), c.code);
        ASSERT_TRUE(processEventsAndClockUntil(
            [&] { return !panel.m_btfName()->text().empty() && !panel.m_btfCanUse()->text().empty(); }));
        ASSERT_TRUE(testsupport::settle());
        type(panel.m_ntfCount(), "1000");
        const int orders = countOf(c.action);
        comm.alerts.clear();
        press(panel.m_pToolBar(), "确定");
        ASSERT_NE(comm.alerts.last(), nullptr);
        ASSERT_EQ(comm.alerts.last()->content.tag, c.page);
        const platform::AlertId confirmation = comm.alerts.last()->id;

        page->TradeLoginChange(1);
        const std::size_t before = comm.alerts.alerts().size();
        ASSERT_TRUE(comm.alerts.press(confirmation, 0));
        ASSERT_NE(alertAfter(before), nullptr);
        EXPECT_EQ(comm.alerts.alerts()[before].content.message, QMBUIBaseTradeView::kOrderStale);
        ASSERT_TRUE(testsupport::settle());
        EXPECT_EQ(countOf(c.action), orders) << "nothing went";
    }
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
