// The plan query page 4033 against the loopback test server, by touches:
// opened from the fund-trade menu, it lists the demo account's plans; the
// list's own "删除" deletes the tapped plan, the server's words are shown
// and the list comes back without it. A delete the connection cannot take
// at once is said (refused by the session) or waits for the server, ahead
// of the list's own pages.
#include "funds/FundPlanLoopbackSupport.h"

#include "comm/ConnectionCutTestSupport.h"
#include "funds/FundPanelSupport.h"
#include "platform/ui/QtViews.h"
#include "support/ConfirmedProbe.h"
#include "shell/CMyTimerView.h"
#include "../support/TestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::processEventsAndClockUntil;

class FundPlanQueryLoopbackTest : public fundtest::FundPlanLoopbackTest {
protected:
    // Page 4033 from the menu; its list once the demo account's two plans are in.
    VQJJExtendDingTouQueryApplyView* openPlans() {
        auto* screen = openFundEntry<VQJJExtendDingTouQueryView>("定投查询");
        if (!screen) return nullptr;
        VQJJExtendDingTouQueryApplyView* list = screen->queryApplyView();
        if (!processEventsAndClockUntil([&] { return list->m_ayGridData()->size() == 2; })) {
            ADD_FAILURE() << "the two plans did not come";
            return nullptr;
        }
        return list;
    }
};

TEST_F(FundPlanQueryLoopbackTest, TheListDeletesATappedPlanAndShowsTheRest) {
    VQJJExtendDingTouQueryApplyView* plans = openPlans();
    ASSERT_NE(plans, nullptr);
    VQJJExtendDingTouQueryApplyView& list = *plans;
    const fundplan::PageData weekly = list.getPageDataByIndex(1);
    EXPECT_EQ(weekly.at("sno"), testserver::account::kPlanSnoWeekly);
    EXPECT_EQ(weekly.at("sendsn"), testserver::account::kPlanSendSnWeekly);
    EXPECT_EQ(weekly.at("kkzq"), "3");
    EXPECT_EQ(weekly.at("kkrq"), "3");
    EXPECT_EQ(weekly.at("gsdm"), testserver::account::kCompanyZH);

    tap(rowPoint(list, 1));
    loop->advance(0.3);
    ASSERT_EQ(list.m_nSelectRow(), 1);
    tap(buttonPoint(list, "删除"));
    ASSERT_TRUE(comm.alerts.last());
    EXPECT_EQ(comm.alerts.last()->content.message,
              "您确定要删除所选定投基金吗？\r\n基金代码:510051\r\n委托金额:200.00\r\n委托日期:20261120\r\n"
              "投资描述:每周3日扣款");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_plan_list_delete.png");
    EXPECT_EQ(confirmAndAnswer(), testserver::account::kPlanDeletedMessage);
    const testserver::TradeRequest* removal = lastOf(testserver::account::kPlanDelete);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->field("SNO"), testserver::account::kPlanSnoWeekly);
    EXPECT_EQ(removal->field("SENDSN"), testserver::account::kPlanSendSnWeekly);
    EXPECT_EQ(removal->field("ENTRUSTDATE"), "20261120");
    EXPECT_EQ(removal->field("FUNDCODE"), "510051");
    EXPECT_EQ(removal->field("JJDJGSDM"), testserver::account::kCompanyZH);
    tradetest::expectOwnKey(server, *removal, list.m_pComm()->GetRequesterKey());
    // The list again, without the plan.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return list.m_ayGridData()->size() == 1; }));
    EXPECT_EQ(list.getPageDataByIndex(0).at("sno"), testserver::account::kPlanSnoMonthly);
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(FundPlanQueryLoopbackTest, ARefusedDeleteShowsTheServersWordsAndKeepsThePlans) {
    VQJJExtendDingTouQueryApplyView* plans = openPlans();
    ASSERT_NE(plans, nullptr);
    VQJJExtendDingTouQueryApplyView& list = *plans;
    demo.controls->failNext(testserver::account::kPlanDelete, -1, "系统繁忙");
    tap(buttonPoint(list, "删除"));
    EXPECT_EQ(confirmAndAnswer(), "系统繁忙");
    const auto listAsked = [&] { return countOf(testserver::account::kPlanQuery); };
    const int asked = listAsked();
    // A later request of the list's own ("刷新") shows that nothing else was asked in between.
    tap(buttonPoint(list, "刷新"));
    ASSERT_TRUE(processEventsAndClockUntil([&] { return listAsked() > asked; }));
    EXPECT_EQ(listAsked(), asked + 1) << "no reload after a refusal";
    EXPECT_EQ(list.m_ayGridData()->size(), 2U);
}

// A confirmed delete the trade connection cannot take at once: refused by
// the session at the connected report, it is said, the overlay ends and it
// never goes; with its server out of reach it waits and another "删除" is
// refused, and once the server is there the delete goes out first, once,
// and the page that brought the connection after it.
TEST_F(FundPlanQueryLoopbackTest, ADeleteTheConnectionCannotTakeIsSaidOrWaits) {
    const mgrtest::ConnectionCut cuts[] = {mgrtest::refusedBySession(), mgrtest::outOfReach(server)};
    const auto said = [this](const char* text) {
        const auto messages = comm.alertMessages();
        return std::find(messages.begin(), messages.end(), std::string(text)) != messages.end();
    };
    const auto actionsFrom = [this](std::size_t from) {
        std::vector<int> actions;
        for (std::size_t i = from; i < server.tradeRequests().size(); ++i)
            actions.push_back(server.tradeRequests()[i].action);
        return actions;
    };
    VQJJExtendDingTouQueryApplyView* plans = openPlans();
    ASSERT_NE(plans, nullptr);
    VQJJExtendDingTouQueryApplyView& list = *plans;
    QMBUIBaseSearchComm& query = *list.m_pComm();
    const auto giveUpWaiting = [&] {
        if (!list.m_pTimerView) return;
        tap(centreOf(list.m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag)));
        loop->advance(0.02);
    };
    for (const mgrtest::ConnectionCut& c : cuts) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::settle());
        comm.alerts.clear();
        tap(rowPoint(list, 1));
        loop->advance(0.3);
        const std::string sno = list.getPageDataByIndex(1).at("sno");
        tap(buttonPoint(list, "删除"));
        ASSERT_TRUE(comm.alerts.last());
        ASSERT_NO_FATAL_FAILURE(c.cut());
        const std::size_t requests = server.tradeRequests().size();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        std::string key;  // the delete's own, once it waits
        if (c.refused) {
            ASSERT_TRUE(processEventsAndClockUntil([&] { return said(fundpanel::kPlanNotSent); }))
                << testing::PrintToString(comm.alertMessages());
            EXPECT_EQ(list.m_pTimerView, nullptr) << "no overlay waits for it";
            EXPECT_FALSE(query.ConfirmedWaiting());
            c.mend();
        } else {
            ASSERT_TRUE(testsupport::settle());
            EXPECT_TRUE(query.ConfirmedWaiting()) << "it waits for the server";
            key = std::to_string(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()));
            giveUpWaiting();
            comm.alerts.clear();
            tap(buttonPoint(list, "删除"));
            EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{kConfirmedWaiting});
            c.mend();
            giveUpWaiting();
        }
        // The page again: it brings the connection.
        tap(buttonPoint(list, "刷新"));
        ASSERT_TRUE(processEventsAndClockUntil([&] {
            const std::vector<int> actions = actionsFrom(requests);
            return std::find(actions.begin(), actions.end(), testserver::account::kPlanQuery) != actions.end() &&
                   !query.ConfirmedWaiting();
        }));
        ASSERT_TRUE(testsupport::settle());
        const std::vector<int> actions = actionsFrom(requests);
        EXPECT_EQ(std::count(actions.begin(), actions.end(), testserver::account::kPlanDelete), c.refused ? 0 : 1)
            << testing::PrintToString(actions);
        if (!c.refused) {
            EXPECT_EQ(actions.front(), testserver::account::kPlanDelete) << "the delete goes first";
            const testserver::TradeRequest* removal = lastOf(testserver::account::kPlanDelete);
            ASSERT_NE(removal, nullptr);
            EXPECT_EQ(removal->field("SNO"), sno);
            EXPECT_EQ(removal->field("IphoneKey"), key) << "the key it waited with";
            tradetest::expectOwnKey(server, *removal, query.GetRequesterKey());
        }
    }
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
