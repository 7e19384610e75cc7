// The plan query page 4033 against the loopback test server, by touches:
// opened from the fund-trade menu, it lists the demo account's plans; the
// list's own "删除" deletes the tapped plan, the server's words are shown
// and the list comes back without it.
#include "funds/FundPlanLoopbackSupport.h"

#include "platform/ui/QtViews.h"
#include "../support/TestSupport.h"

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
    EXPECT_EQ(removal->field("IphoneKey"), std::to_string(list.m_pComm()->GetRequesterKey()));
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

}  // namespace
