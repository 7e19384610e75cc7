// The plan form against the loopback test server's plans, driven by touches
// and keys: a fund picked in the list of funds open for plans is applied for
// monthly and the new plan is listed; a listed plan is changed and then
// deleted through the change form, the list reloading after each.
#include "support/ConfirmedProbe.h"
#include "funds/FundPlanFormTestSupport.h"
#include "funds/FundWorkspaceTestSupport.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "testserver/FundPlanScript.h"
#include "testserver/FundScript.h"
#include "trade/SearchScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::processEventsAndClockUntil;
namespace account = testserver::account;

template <std::int32_t Page>
class PlanLoopbackListOf : public plantest::PlanFormTestList {
public:
    void InitData() override {
        PlanFormTestList::InitData();
        setPageType(Page);
    }
};

class FundPlanFormLoopbackTest : public fundtest::FundWorkspaceTest {
protected:
    void SetUp() override {
        FundWorkspaceTest::SetUp();
        loop->setWallClock(searchtest::screenBeijingClock(2026, 12, 15, 10, 0));
        host = platform::New<platform::UIView>(CGRectMake(0, 0, 1024, 700));
        window->addSubview(host);
    }
    void TearDown() override {
        if (list) list->viewDidDisappear(false);
        if (form) form->viewDidDisappear(false);
        if (host) host->removeFromSuperview();
        list.reset();
        form.reset();
        host.reset();
        FundWorkspaceTest::TearDown();
    }

    // The form over the list, as on the plan pages; the list loads its first page.
    template <class Form, std::int32_t ListPage>
    void openPage() {
        form = platform::New<Form>(CGRectMake(0, 0, 320, 350));
        host->addSubview(form);
        form->codeInfo = &info;
        list = platform::New<PlanLoopbackListOf<ListPage>>(CGRectMake(0, 350, 1024, 350));
        list->delegate = form.get();
        host->addSubview(list);
        form->viewDidAppear(true);
        list->viewDidAppear(true);
        ASSERT_TRUE(processEventsAndClockUntil([&] { return !list->m_ayGridData()->empty(); })) << "the list";
    }
    // A finger on the button, then on entry `row` of the list it opens and its OK.
    // With a name, the open list is photographed.
    void choose(platform::UIView* button, int row, const char* shot = nullptr) {
        tap(centreOf(button));
        VQUIDropPickerView* picker = tradetest::openDropPicker(window.get());
        ASSERT_NE(picker, nullptr);
        picker->pickerView()->selectRow(row, 0, false);
        if (shot) testsupport::saveScreenshot(platform::grabScreen(), shot);
        tap(centreOf(picker->toolBar()->buttonSelect()));
        loop->advance(0.15);
    }
    void tapRow(int row) {
        tap(rowPoint(*list, row));
        loop->advance(0.5);
    }
    int rowOf(const std::string& sno) const {
        const auto& rows = *list->m_ayGridData();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (std::find(rows[i].begin(), rows[i].end(), sno) != rows[i].end()) return static_cast<int>(i);
        return -1;
    }
    // The confirmation answered with "确定", then the server's answer shown.
    std::string confirmAndAnswer(int tag) {
        const auto* alert = comm.alerts.last();
        if (!alert) return "(no confirmation)";
        EXPECT_EQ(alert->content.tag, tag);
        comm.alerts.pressLast(0);
        const std::size_t before = comm.alerts.alerts().size();
        if (!processEventsAndClockUntil([&] { return comm.alerts.alerts().size() > before; })) return "(no answer)";
        return comm.alerts.last()->content.message;
    }

    plantest::PlanFormTestInfo info;
    std::shared_ptr<platform::UIView> host;
    std::shared_ptr<VQJJExtendDingTouTradeView> form;
    std::shared_ptr<plantest::PlanFormTestList> list;
};

TEST_F(FundPlanFormLoopbackTest, AFundIsAppliedForMonthlyAndThePlanIsListed) {
    openPage<VQJJExtendDingTouTradeApplyView, VQJJExtendDingTouTradeView::kFundListPage>();
    // The funds open for plans: 510051 first, 160001 of a company without an account.
    ASSERT_GE(list->m_ayGridData()->size(), 2u);
    tapRow(1);
    tapRow(0);
    EXPECT_EQ(form->m_ntfCode()->text(), "510051");
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !form->m_btfCanUse()->text().empty(); })) << "the money";
    // Asked at once, without a look-up.
    EXPECT_EQ(lastOf(account::kFundLookUp), nullptr);

    choose(form->btnPeriod(), 1);
    choose(form->btnDay(), 14, "fund_plan_day_list.png");
    type(form->m_ntfAmount(), "300");
    EXPECT_EQ(form->m_ntfPeriod()->text(), "每月");
    EXPECT_EQ(form->m_ntfDay()->text(), "15");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_plan_apply_form.png");
    press(form->m_pToolBar(), "申请");
    const std::string answer = confirmAndAnswer(VQJJExtendDingTouTradeView::kApplyAlert);
    const testserver::TradeRequest* applied = lastOf(account::kPlanApply);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->field("JJDJGSDM"), "50");
    EXPECT_EQ(applied->field("FUNDCODE"), "510051");
    EXPECT_EQ(applied->field("SENDDAY"), "15");
    EXPECT_EQ(applied->field("ACTIONMODE"), "0");
    EXPECT_EQ(applied->field("BEGINDATE"), "20261215");
    EXPECT_EQ(applied->field("ENDDATE"), "20261216");
    EXPECT_EQ(applied->field("VOLUME"), "300");
    EXPECT_EQ(answer, std::string(account::kPlanAppliedMessage) + "DT0003");
    // The amount is emptied and the money asked again.
    EXPECT_EQ(form->m_ntfAmount()->text(), "");
    const std::size_t moneyAsked = std::count_if(server.tradeRequests().begin(), server.tradeRequests().end(),
                                                 [](const auto& r) { return r.action == account::kFundMoneyQuery; });
    EXPECT_TRUE(processEventsAndClockUntil([&] {
        return static_cast<std::size_t>(std::count_if(server.tradeRequests().begin(), server.tradeRequests().end(),
                                                      [](const auto& r) { return r.action == account::kFundMoneyQuery; })) >
               moneyAsked;
    }));

    // The new plan on the plan page's list.
    list->viewDidDisappear(false);
    list->removeFromSuperview();
    form->viewDidDisappear(false);
    form->removeFromSuperview();
    openPage<VQJJExtendDingTouTradeModifyView, VQJJExtendDingTouTradeView::kPlanListPage>();
    EXPECT_GE(rowOf("DT0003"), 0);
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(FundPlanFormLoopbackTest, AListedPlanIsChangedThenDeleted) {
    openPage<VQJJExtendDingTouTradeModifyView, VQJJExtendDingTouTradeView::kPlanListPage>();
    const int weekly = rowOf(account::kPlanSnoWeekly);
    const int monthly = rowOf(account::kPlanSnoMonthly);
    ASSERT_GE(weekly, 0);
    ASSERT_GE(monthly, 0);
    tapRow(weekly);
    tapRow(monthly);
    EXPECT_EQ(form->m_ntfCode()->text(), "510051");
    EXPECT_EQ(form->m_ntfPeriod()->text(), "每月");
    EXPECT_EQ(form->m_ntfDay()->text(), "15");
    EXPECT_EQ(form->m_ntfBegDate()->text(), "2026-12-01");
    EXPECT_EQ(form->m_ntfAmount()->text(), "500.00");
    // The look-up answers, then the money.
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !form->m_btfCanUse()->text().empty(); }));
    ASSERT_TRUE(form->pageDataDic);
    EXPECT_EQ(form->pageDataDic->at("jjmc"), "中华稳健债券");
    EXPECT_EQ(form->pageDataDic->at("fxjbmc"), "中低风险");
    ASSERT_FALSE(info.shown.empty());
    EXPECT_EQ(info.shown.back().at("gsmc"), "中华基金");

    type(form->m_ntfAmount(), "650");
    testsupport::saveScreenshot(platform::grabScreen(), "fund_plan_change_form.png");
    press(form->m_pToolBar(), "修改");
    ASSERT_NE(comm.alerts.last(), nullptr);
    // The plan by its number.
    EXPECT_NE(comm.alerts.last()->content.message.find(std::string(" 委托流水号:") + account::kPlanSnoMonthly + "\r\n"),
              std::string::npos);
    const std::string changed = confirmAndAnswer(VQJJExtendDingTouTradeView::kModifyAlert);
    EXPECT_EQ(changed, account::kPlanModifiedMessage);
    const testserver::TradeRequest* change = lastOf(account::kPlanModify);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->field("SNO"), account::kPlanSnoMonthly);
    EXPECT_EQ(change->field("SENDSN"), account::kPlanSendSnMonthly);
    EXPECT_EQ(change->field("BEGINDATE"), "20261201");
    EXPECT_EQ(change->field("VOLUME"), "650");
    EXPECT_EQ(form->m_ntfCode()->text(), "");
    // The list reloads with the changed plan under a new serial number.
    ASSERT_TRUE(processEventsAndClockUntil([&] {
        const int row = rowOf(account::kPlanSnoMonthly);
        return row >= 0 && std::find((*list->m_ayGridData())[static_cast<std::size_t>(row)].begin(),
                                     (*list->m_ayGridData())[static_cast<std::size_t>(row)].end(),
                                     "650.00") != (*list->m_ayGridData())[static_cast<std::size_t>(row)].end();
    }));

    // The reload selects its first row; the changed plan is tapped again.
    const int again = rowOf(account::kPlanSnoMonthly);
    tapRow(again == 0 ? 1 : 0);
    tapRow(again);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !form->m_btfCanUse()->text().empty(); }));
    const std::string sendSn = form->pageDataDic->at("sendsn");
    EXPECT_NE(sendSn, account::kPlanSendSnMonthly);
    press(form->m_pToolBar(), "删除");
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_NE(comm.alerts.last()->content.message.find(" 投资金额:650.00\r\n"), std::string::npos);
    const std::string deleted = confirmAndAnswer(VQJJExtendDingTouTradeView::kDeleteAlert);
    EXPECT_EQ(deleted, account::kPlanDeletedMessage);
    const testserver::TradeRequest* removal = lastOf(account::kPlanDelete);
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->field("SENDSN"), sendSn);
    EXPECT_EQ(removal->field("SNO"), account::kPlanSnoMonthly);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return rowOf(account::kPlanSnoMonthly) < 0; }));
    EXPECT_GE(rowOf(account::kPlanSnoWeekly), 0);
    EXPECT_TRUE(server.problems().empty());
}

// "确定" of a change, and a plan tapped in the list before the connection
// has reported (the change waits in the form's confirmed-request service):
// the change goes out once, as confirmed, and the tapped plan's look-up
// right after it.
TEST_F(FundPlanFormLoopbackTest, AChangeWaitingForTheConnectionGoesOutBeforeATappedPlansLookUp) {
    openPage<VQJJExtendDingTouTradeModifyView, VQJJExtendDingTouTradeView::kPlanListPage>();
    const int monthly = rowOf(account::kPlanSnoMonthly);
    const int weekly = rowOf(account::kPlanSnoWeekly);
    ASSERT_GE(monthly, 0);
    ASSERT_GE(weekly, 0);
    tapRow(weekly);
    tapRow(monthly);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return !form->m_btfCanUse()->text().empty(); }));
    type(form->m_ntfAmount(), "800");
    press(form->m_pToolBar(), "修改");
    ASSERT_NE(comm.alerts.last(), nullptr);
    const std::size_t asked = server.tradeRequests().size();
    const std::size_t shown = comm.alerts.alerts().size();
    ASSERT_TRUE(comm.alerts.pressLast(0));
    // The change is written a tenth of a second after "确定"; the connection
    // reports a tenth of a second after that.
    loop->advance(0.15);
    ASSERT_TRUE(form->ConfirmedWaiting());
    ASSERT_EQ(tradetest::requestField(testsupport::waitingText(form->Confirmed()), "Action").value_or(""), "615");
    tap(rowPoint(*list, weekly));
    ASSERT_TRUE(form->pageDataDic);
    EXPECT_EQ(form->pageDataDic->at("sno"), account::kPlanSnoWeekly);

    const auto* answer = alertAfter(shown);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->content.message, account::kPlanModifiedMessage);
    ASSERT_TRUE(processEventsAndClockUntil([&] { return server.tradeRequests().size() >= asked + 2; }));
    std::vector<int> actions;
    for (std::size_t i = asked; i < server.tradeRequests().size(); ++i) actions.push_back(server.tradeRequests()[i].action);
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0], account::kPlanModify);
    EXPECT_EQ(actions[1], account::kFundLookUp);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), account::kPlanModify), 1);
    const testserver::TradeRequest* change = lastOf(account::kPlanModify);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->field("SNO"), account::kPlanSnoMonthly);
    EXPECT_EQ(change->field("SENDSN"), account::kPlanSendSnMonthly);
    EXPECT_EQ(change->field("VOLUME"), "800");
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
