// The plan pages against the loopback test server, by touches: 定投申请
// lists the funds open for plans with the row data the apply form takes; a
// plan applied for there shows in 定投查询, where the form changes it and
// deletes it, the list coming back after each.
#include "funds/FundPlanLoopbackSupport.h"

#include "platform/ui/QtViews.h"
#include "../support/TestSupport.h"

namespace {

using testsupport::processEventsAndClockUntil;

class FundPlanApplyLoopbackTest : public fundtest::FundPlanLoopbackTest {};

TEST_F(FundPlanApplyLoopbackTest, TheFundsOpenForPlansComeFromTheServer) {
    auto* screen = openFundEntry<VQJJExtendDingTouApplyView>("定投申请");
    ASSERT_NE(screen, nullptr);
    VQJJExtendDingTouSearchFundView& list = *screen->searchFundView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !list.m_ayGridData()->empty(); }));
    // The open funds over the counter: 510051 and 示例基金's two; not the
    // closed, the offered or the listed ones.
    std::vector<std::string> codes;
    for (int row = 0; row < static_cast<int>(list.m_ayGridData()->size()); ++row)
        codes.push_back(list.getPageDataByIndex(row).at("jjdm"));
    EXPECT_EQ(codes, (std::vector<std::string>{"510051", "160001", "160002"}));
    const fundplan::PageData first = list.getPageDataByIndex(0);
    EXPECT_EQ(first.at("gsdm"), testserver::account::kCompanyZH);
    EXPECT_EQ(first.at("gsmc"), "中华基金");
    EXPECT_EQ(first.at("jjmc"), "中华稳健债券");
    EXPECT_FALSE(first.at("price").empty());
    EXPECT_FALSE(first.at("state").empty());
    EXPECT_FALSE(first.at("fxjbmc").empty());
    EXPECT_TRUE(server.problems().empty());
}

// The plan's row in the plan list, or -1.
int planRowOf(VQJJExtendDingTouQueryApplyView& list, const std::string& sno) {
    for (int row = 0; row < static_cast<int>(list.m_ayGridData()->size()); ++row) {
        const fundplan::PageData data = list.getPageDataByIndex(row);
        if (data.count("sno") && data.at("sno") == sno) return row;
    }
    return -1;
}

TEST_F(FundPlanApplyLoopbackTest, APlanIsAppliedForChangedAndDeleted) {
    using namespace testserver::account;
    auto* applyPage = openFundEntry<VQJJExtendDingTouApplyView>("定投申请");
    ASSERT_NE(applyPage, nullptr);
    VQJJExtendDingTouSearchFundView& funds = *applyPage->searchFundView();
    VQJJExtendDingTouTradeView& applyForm = *applyPage->tradeView();
    VQJJExtendDingTouCodeInfoView& applyInfo = *applyPage->codeInfoView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return funds.m_ayGridData()->size() == 3; }));

    // The fund of the second row, then back to the first by taps: the form
    // and the panel show the fund and the money comes without a look-up.
    tap(rowPoint(funds, 1));
    ASSERT_TRUE(processEventsAndClockUntil([&] { return applyForm.m_ntfCode()->text() == "160001"; }));
    tap(rowPoint(funds, 0));
    ASSERT_TRUE(processEventsAndClockUntil(
        [&] { return applyForm.m_ntfCode()->text() == "510051" && !applyForm.m_btfCanUse()->text().empty(); }));
    EXPECT_EQ(applyInfo.m_btfName()->text(), "中华稳健债券");
    EXPECT_EQ(applyInfo.m_btfGSMC()->text(), "中华基金");
    EXPECT_EQ(lastOf(kFundLookUp), nullptr) << "a fund row needs no look-up";

    // 每月, day 10, 300 a time.
    tap(centreOf(applyForm.btnPeriod()));
    VQUIDropPickerView* periods = fundtest::openList(window.get());
    ASSERT_NE(periods, nullptr);
    periods->pickerView()->selectRow(1, 0, false);
    tap(centreOf(periods->toolBar()->buttonSelect()));
    loop->advance(0.15);
    EXPECT_EQ(applyForm.m_ntfPeriod()->text(), "每月");
    tap(centreOf(applyForm.btnDay()));
    VQUIDropPickerView* days = fundtest::openList(window.get());
    ASSERT_NE(days, nullptr);
    days->pickerView()->selectRow(9, 0, false);
    tap(centreOf(days->toolBar()->buttonSelect()));
    loop->advance(0.15);
    EXPECT_EQ(applyForm.m_ntfDay()->text(), "10");
    type(applyForm.m_ntfAmount(), "300");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_plan_apply.png");
    press(applyForm.m_pToolBar(), "申请");
    ASSERT_TRUE(comm.alerts.last());
    EXPECT_EQ(comm.alerts.last()->content.tag, VQJJExtendDingTouTradeView::kApplyAlert);
    const std::string applied = confirmAndAnswer();
    ASSERT_EQ(applied.rfind(kPlanAppliedMessage, 0), 0U) << applied;
    const std::string sno = applied.substr(std::string(kPlanAppliedMessage).size());
    const testserver::TradeRequest* application = lastOf(kPlanApply);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->field("FUNDCODE"), "510051");
    EXPECT_EQ(application->field("JJDJGSDM"), kCompanyZH);
    EXPECT_EQ(application->field("ACTIONMODE"), "0");
    EXPECT_EQ(application->field("SENDDAY"), "10");
    EXPECT_EQ(application->field("VOLUME"), "300");
    // Today and tomorrow in Beijing.
    EXPECT_EQ(application->field("BEGINDATE"), "20261215");
    EXPECT_EQ(application->field("ENDDATE"), "20261216");

    // The plan in 定投查询: tapped, it fills the form; the panel waits for the look-up.
    ASSERT_TRUE(openEntry("定投查询"));
    auto* queryPage = shown<VQJJExtendDingTouQueryView>();
    ASSERT_NE(queryPage, nullptr);
    VQJJExtendDingTouQueryApplyView& plans = *queryPage->queryApplyView();
    VQJJExtendDingTouTradeView& modifyForm = *queryPage->tradeView();
    VQJJExtendDingTouCodeInfoView& modifyInfo = *queryPage->codeInfoView();
    ASSERT_TRUE(processEventsAndClockUntil([&] { return planRowOf(plans, sno) >= 0; }));
    EXPECT_EQ(plans.m_ayGridData()->size(), 3U);
    tap(rowPoint(plans, planRowOf(plans, sno)));
    ASSERT_TRUE(processEventsAndClockUntil([&] {
        return !modifyInfo.m_btfName()->text().empty() && !modifyForm.m_btfCanUse()->text().empty() &&
               !modifyForm.m_cWaitRecvData;
    }));
    EXPECT_EQ(modifyForm.m_ntfCode()->text(), "510051");
    EXPECT_EQ(modifyForm.m_ntfPeriod()->text(), "每月");
    EXPECT_EQ(modifyForm.m_ntfDay()->text(), "10");
    EXPECT_EQ(modifyInfo.m_btfName()->text(), "中华稳健债券");
    ASSERT_NE(lastOf(kFundLookUp), nullptr);

    // Changed to 400: the list comes back with the new amount.
    type(modifyForm.m_ntfAmount(), "400");
    press(modifyForm.m_pToolBar(), "修改");
    ASSERT_TRUE(comm.alerts.last());
    EXPECT_EQ(comm.alerts.last()->content.tag, VQJJExtendDingTouTradeView::kModifyAlert);
    EXPECT_EQ(confirmAndAnswer(), kPlanModifiedMessage);
    const testserver::TradeRequest* change = lastOf(kPlanModify);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->field("SNO"), sno);
    EXPECT_EQ(change->field("VOLUME"), "400");
    ASSERT_TRUE(processEventsAndClockUntil([&] {
        const int row = planRowOf(plans, sno);
        return row >= 0 && plans.getPageDataByIndex(row).at("tzje") == "400.00";
    }));
    testsupport::saveScreenshot(platform::grabScreen(), "fund_plan_changed.png");

    // Deleted with the form's "删除": gone from the list.
    tap(rowPoint(plans, planRowOf(plans, sno)));
    // The look-up and the money answered: the form is no longer covered.
    ASSERT_TRUE(processEventsAndClockUntil([&] {
        return modifyForm.m_ntfAmount()->text() == "400.00" && !modifyInfo.m_btfName()->text().empty() &&
               !modifyForm.m_btfCanUse()->text().empty() && !modifyForm.m_cWaitRecvData;
    }));
    press(modifyForm.m_pToolBar(), "删除");
    ASSERT_TRUE(comm.alerts.last());
    EXPECT_EQ(comm.alerts.last()->content.tag, VQJJExtendDingTouTradeView::kDeleteAlert);
    EXPECT_EQ(confirmAndAnswer(), kPlanDeletedMessage);
    const testserver::TradeRequest* removal = lastOf(kPlanDelete);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->field("SNO"), sno);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return plans.m_ayGridData()->size() == 2; }));
    EXPECT_EQ(planRowOf(plans, sno), -1);
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
