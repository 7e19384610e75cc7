// The regular-investment plan rows: the plan form's application (4031),
// change and delete (4033), the plan list's own delete (4033), and the fund
// cancel of the day's fund orders (4007) and of the cancelling page (4008).
#include "money/ConfirmationTable.h"

#include "funds/FundPanelSupport.h"
#include "funds/FundQueryScreens.h"
#include "funds/VQJJExtendDingTouApplyView.h"
#include "funds/VQJJExtendDingTouQueryApplyView.h"
#include "funds/VQJJExtendDingTouQueryView.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "shell/PageIds.h"
#include "testserver/FundPlanScript.h"
#include "testserver/FundScript.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradePages.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace confirmtable {
namespace {

namespace planbook = testserver::account;

// The server's trading day for plans: 2026-12-15, 10:00 in Beijing. The
// forms take their dates from it as they open.
void openOnPlanDay(TableFixture& f) {
    // The time zone is named, so the instant does not depend on the zone of the machine running
    // the test: 10:00 in Shanghai is 02:00 UTC on the same day.
    f.SetWallClock(static_cast<double>(
        QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch()));
}

// The row of the plan list whose plan number is sno, or -1.
int planListRow(VQJJExtendDingTouQueryApplyView& list, const std::string& sno) {
    // Rows are matched by plan number and not by a fixed position, so callers need not know the
    // order in which the server lists the plans. A row whose data has no "sno" is passed over.
    for (int row = 0; row < static_cast<int>(list.m_ayGridData()->size()); ++row) {
        const fundplan::PageData data = list.getPageDataByIndex(row);
        if (data.count("sno") && data.at("sno") == sno) return row;
    }
    return -1;
}

// The plan form: on 4031 a fund of the list tapped, an amount, "申请"; on
// 4033 the monthly plan tapped and looked up, then "修改" with an amount or
// "删除". A later application or change names another amount, a later
// delete the weekly plan.
class PlanFormPage : public WorkspaceScreen {
public:
    // The order picks the page to open, the toolbar button to press and the shape of the expected
    // request: Action 551 for Apply, 615 for Modify, 552 for Delete.
    enum class Order { Apply, Modify, Delete };

    PlanFormPage(TableFixture& f, Order order) : WorkspaceScreen(f), m_order(order) {
        // The clock has to be set before either ShowPage below. A form opened earlier would hold
        // dates of another day, and Capture would carry them into the expected request.
        openOnPlanDay(f);
        if (order == Order::Apply) {
            auto* page = dynamic_cast<VQJJExtendDingTouApplyView*>(f.ShowPage(pageid::kStockTrade, tradepage::kPlanApply));
            // A failed set-up returns before m_form is assigned. Confirm, TypedField and Service
            // test that pointer, so they answer false or null instead of reaching into a page that
            // never came.
            if (!page || !f.Until([&] { return page->searchFundView()->m_ayGridData()->size() == 3; })) {
                ADD_FAILURE() << "no funds open for plans";
                return;
            }
            m_form = page->tradeView();
            m_list = page->searchFundView();
            f.TapRow(*m_list, 0);
            // Three signs are awaited together: the form has taken the tapped fund, its money
            // field is filled, and no answer is still pending. The code alone could be there
            // before the money has been answered.
            if (!f.Until([&] {
                    return m_form->m_ntfCode()->text() == "510051" && !m_form->m_btfCanUse()->text().empty() &&
                           !m_form->m_cWaitRecvData;
                }))
                ADD_FAILURE() << "the fund's money did not come";
            return;
        }
        auto* page = dynamic_cast<VQJJExtendDingTouQueryView*>(f.ShowPage(pageid::kStockTrade, tradepage::kPlanQuery));
        if (!page || !f.Until([&] { return page->queryApplyView()->m_ayGridData()->size() == 2; })) {
            ADD_FAILURE() << "the demo account's two plans did not come";
            return;
        }
        m_form = page->tradeView();
        // Both pointers name the same list here. m_list has the base type shared with the fund
        // list of 4031, which is enough for LookUp; m_plans keeps the derived type that
        // planListRow needs and stays null for Apply.
        m_list = page->queryApplyView();
        m_plans = page->queryApplyView();
        m_sno = planbook::kPlanSnoMonthly;
        // The monthly plan's look-up is awaited here, so the first Confirm finds a settled form
        // and can copy its values at once.
        TapPlan(m_sno, true);
    }
    // Presses the button of the order under test and reports whether a confirmation opened. The
    // first call fixes what Expected will describe; later calls ask for something different, so a
    // request built from the later state can be told from the confirmed one.
    bool Confirm() override {
        if (!m_form) return false;
        const int asked = m_asked;
        // The copy is taken before the button is pressed and on the first call alone. Taken again
        // later, it would follow the form to the weekly plan or to other terms, and Expected would
        // no longer describe the first confirmation.
        if (asked == 0) Capture();
        ++m_asked;
        switch (m_order) {
        case Order::Apply:
        case Order::Modify: {
            const char* amount = m_order == Order::Apply ? (asked == 0 ? "300" : "400") : (asked == 0 ? "650" : "700");
            // Keeps the first amount typed. For Modify the calls type 650 and then 700, m_amount
            // stays 650, and Expected goes on asking for VOLUME=650.
            if (m_amount.empty()) m_amount = amount;
            m_f.Type(m_form->m_ntfAmount(), amount);
            m_f.Press(m_form->m_pToolBar(), m_order == Order::Apply ? "申请" : "修改");
            break;
        }
        case Order::Delete:
            // The first delete uses the monthly plan tapped by the constructor. Later ones move to
            // the weekly plan and do not wait for its look-up to be answered, as the server may be
            // holding that answer back.
            if (asked > 0) {
                // The weekly plan's look-up may still wait: its overlay goes first.
                TapPlan(planbook::kPlanSnoWeekly, false);
                m_f.GiveUpWaiting();
            }
            m_f.Press(m_form->m_pToolBar(), "删除");
            break;
        }
        return m_f.OpenConfirmation() != nullptr;
    }
    // Another row of the list: the form takes it and asks the money or the
    // fund's look-up.
    void LookUp() override { m_f.TapRow(*m_list, m_list->m_nSelectRow() == 0 ? 1 : 0); }
    std::vector<int> LookUpActions() const override {
        return {testserver::account::kFundLookUp, testserver::account::kFundMoneyQuery};
    }
    platform::UITextField* TypedField() override { return m_form ? m_form->m_ntfAmount() : nullptr; }
    QMBConfirmedRequests* Service() override { return m_form ? &m_form->Confirmed() : nullptr; }
    // Builds the request text from the values kept at the first confirmation, not from the form as
    // it stands now, so the result stays the same after look-ups and further confirmations.
    std::string Expected() const override {
        std::vector<std::string> lines;
        // A key the form did not have gives an empty value, so the line is still written, for
        // example "SENDSN=", and the comparison shows the gap.
        const auto value = [&](const char* key) {
            const auto at = m_shown.find(key);
            return at == m_shown.end() ? std::string() : at->second;
        };
        const std::string company = "JJDJGSDM=" + value("gsdm");
        const std::string fund = "FUNDCODE=" + m_fund;
        // Apply and Modify end with these same terms in this order, while Delete names the plan
        // without them. The period goes under ACTIONMODE, and Title is expected to be present with
        // no value.
        const std::vector<std::string> terms = {"SENDDAY=" + m_day, "BEGINDATE=" + m_begin, "ENDDATE=" + m_end,
                                                "VOLUME=" + m_amount, "ACTIONMODE=" + m_period, "Title="};
        switch (m_order) {
        case Order::Apply:
            lines = {"Action=551", company, fund};
            lines.insert(lines.end(), terms.begin(), terms.end());
            break;
        case Order::Modify:
        case Order::Delete:
            // Modify and Delete share the part that identifies the plan. A first change gives
            // Action=615, that part, then the terms with VOLUME=650; a delete gives Action=552 and
            // stops after SNO.
            lines = {m_order == Order::Modify ? "Action=615" : "Action=552", company, "SENDSN=" + value("sendsn"), fund,
                     "ENTRUSTDATE=" + value("order"), "SNO=" + value("sno")};
            if (m_order == Order::Modify) lines.insert(lines.end(), terms.begin(), terms.end());
            break;
        }
        return Joined(lines) + HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        // These texts are matched to the struct's fields by position, so their order must follow
        // its declaration: not written, not sent, the trade view's stale and waiting texts,
        // unknown, not connected.
        return {fundpanel::kUnsendable,        fundpanel::kPlanNotSent, QMBUIBaseTradeView::kOrderStale,
                QMBUIBaseTradeView::kOrderWaiting, fundpanel::kPlanUnknown,  fundpanel::kPlanNotConnected};
    }

private:
    // The plan or fund the form shows as the first confirmation opens: what
    // that confirmation names.
    void Capture() {
        // The map is copied by value, because the form takes other data when another row is
        // tapped. Without page data m_shown stays empty and the lines read from it come out with
        // empty values.
        if (m_form->pageDataDic) m_shown = *m_form->pageDataDic;
        m_fund = m_form->m_ntfCode()->text();
        m_day = std::to_string(m_form->nDay);
        m_begin = std::to_string(m_form->nBegDateNum);
        m_end = std::to_string(m_form->nEndDateNum);
        m_period = std::to_string(m_form->nPeriod);
    }

    // The plan tapped in the list; the form then asks its look-up, whose
    // answer (and the money after it) is awaited when answered is set.
    void TapPlan(const std::string& sno, bool answered) {
        const int row = planListRow(*m_plans, sno);
        if (row < 0) {
            ADD_FAILURE() << "no plan " << sno;
            return;
        }
        m_f.TapRow(*m_plans, row);
        // The plan number is checked before the money, since the money field and the wait flag do
        // not say which plan they belong to and could still show the state of the previous one.
        if (!m_f.Until([&] {
                return m_form->pageDataDic && m_form->pageDataDic->count("sno") && m_form->pageDataDic->at("sno") == sno;
            }))
            ADD_FAILURE() << "the form did not take plan " << sno;
        if (!answered) return;
        if (!m_f.Until([&] { return !m_form->m_btfCanUse()->text().empty() && !m_form->m_cWaitRecvData; }))
            ADD_FAILURE() << "the plan's look-up did not come";
    }

    // The view pointers below are borrowed from the page on show; this class neither creates nor
    // deletes the views. A null m_form means the set-up did not get as far as a usable form.
    Order m_order;
    VQJJExtendDingTouTradeView* m_form = nullptr;
    QMBUIBaseSearchView* m_list = nullptr;
    VQJJExtendDingTouQueryApplyView* m_plans = nullptr;
    int m_asked = 0;
    std::string m_amount;
    std::string m_sno;
    std::map<std::string, std::string> m_shown;
    std::string m_fund, m_day, m_begin, m_end, m_period;
};

// The plan list's own "删除" (4033): a plan tapped, "删除"; the delete goes
// under the list's query key. A later confirmation names the other plan.
class PlanListDeletePage : public WorkspaceScreen {
public:
    explicit PlanListDeletePage(TableFixture& f) : WorkspaceScreen(f) {
        // As in the plan form, the day must be set before the page opens, because this page holds
        // the form as well as the list.
        openOnPlanDay(f);
        auto* page = dynamic_cast<VQJJExtendDingTouQueryView*>(f.ShowPage(pageid::kStockTrade, tradepage::kPlanQuery));
        if (!page || !f.Until([&] { return page->queryApplyView()->m_ayGridData()->size() == 2; })) {
            ADD_FAILURE() << "the demo account's two plans did not come";
            return;
        }
        m_list = page->queryApplyView();
        // The weekly plan chosen, and the form's look-up of it answered.
        const int row = planListRow(*m_list, planbook::kPlanSnoWeekly);
        if (row < 0) {
            ADD_FAILURE() << "no weekly plan";
            return;
        }
        f.TapRow(*m_list, row);
        VQJJExtendDingTouTradeView* form = page->tradeView();
        // The look-up started by the tap is left to finish here, so that its overlay and its
        // answer do not fall into the first confirmation.
        if (!f.Until([&] { return !form->m_btfCanUse()->text().empty() && !form->m_cWaitRecvData; }))
            ADD_FAILURE() << "the plan's look-up did not come";
    }
    bool Confirm() override {
        if (!m_list) return false;
        // The first call takes the weekly plan and any later one the monthly plan, the reverse of
        // the order in the plan form's delete.
        const std::string sno = m_asked++ == 0 ? planbook::kPlanSnoWeekly : planbook::kPlanSnoMonthly;
        const int row = planListRow(*m_list, sno);
        if (row < 0) {
            ADD_FAILURE() << "no plan " << sno;
            return false;
        }
        // A row already selected is not tapped again, which spares the form another look-up. On
        // the first call the constructor has already chosen the weekly plan; the second call moves
        // to the monthly one and does tap.
        if (m_list->m_nSelectRow() != row) {
            m_f.TapRow(*m_list, row);
            // The form's look-up of the plan may cover the page.
            m_f.GiveUpWaiting();
        }
        // The first plan number is kept, so after a second confirmation naming the monthly plan
        // Expected still asks for the weekly one.
        if (m_sno.empty()) m_sno = sno;
        m_f.Press(m_list->m_pToolbar(), "删除");
        return m_f.OpenConfirmation() != nullptr;
    }
    void LookUp() override { m_f.Press(m_list->m_pToolbar(), "刷新"); }
    std::vector<int> LookUpActions() const override { return {testserver::account::kPlanQuery}; }
    // The list sends its delete through its own comm object, so the confirmed requests are found
    // there and not on the plan form beside it.
    QMBConfirmedRequests* Service() override { return m_list ? &m_list->m_pComm()->Confirmed() : nullptr; }
    std::string Expected() const override {
        // Apart from the number, the values are written out as those of the weekly plan, so they
        // must agree with the server script's data for that plan. The form's delete, by contrast,
        // copies its values from the page.
        return Joined({"Action=552", "JJDJGSDM=50", "SENDSN=880102", "FUNDCODE=510051", "ENTRUSTDATE=20261120",
                       "SNO=" + m_sno}) +
               HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        // The fields not assigned here keep the defaults of QMBConfirmedTexts.
        QMBConfirmedTexts texts;
        texts.notWritten = fundpanel::kUnsendable;
        texts.unknown = fundpanel::kPlanUnknown;
        texts.notSent = fundpanel::kPlanNotSent;
        texts.notConnected = fundpanel::kPlanNotConnected;
        return texts;
    }

private:
    VQJJExtendDingTouQueryApplyView* m_list = nullptr;
    int m_asked = 0;
    std::string m_sno;
};

// The day's fund orders (4007) or the cancelling page (4008), with two
// purchases of the day on the server: one tapped, "撤单"; the later
// confirmation names the other.
class FundCancelPage : public WorkspaceScreen {
public:
    FundCancelPage(TableFixture& f, std::uint32_t page) : WorkspaceScreen(f) {
        // The orders go into the server's book before the page opens, so that the page's first
        // query can already return them.
        planbook::FundBook& book = f.Controls().funds();
        for (int i = 0; i < 2; ++i) {
            // The number is noted before the next line uses and advances it: with nextContract at
            // 100, the loop notes "100" and "101" and the book gets orders 100 and 101.
            m_contracts.push_back(std::to_string(book.nextContract));
            book.orders.push_back({book.nextContract++, planbook::kFundToday, "13:05:00", "510051", planbook::kFundPurchase,
                                   1000000, planbook::kFundAccountZH, false, false});
        }
        m_screen = dynamic_cast<QMBUIFundSearchDRWTView*>(f.ShowPage(pageid::kStockTrade, page));
        // The null test must stand first, because RowOf reads through m_screen. The wait is for
        // the second of the two orders, the later one added to the book.
        if (!m_screen || !f.Until([&] { return RowOf(m_contracts[1]) >= 0; }))
            ADD_FAILURE() << "no cancellable fund orders on " << page;
    }
    bool Confirm() override {
        if (!m_screen) return false;
        const std::string& contract = m_contracts[m_asked++ == 0 ? 0 : 1];
        // The row is looked up anew on each call, since "刷新" may have replaced the grid in
        // between.
        const int row = RowOf(contract);
        if (row < 0) {
            ADD_FAILURE() << "no order " << contract;
            return false;
        }
        if (m_contract.empty()) m_contract = contract;
        m_f.TapRow(*m_screen, row);
        m_f.Press(m_screen->m_pToolbar(), "撤单");
        return m_f.OpenConfirmation() != nullptr;
    }
    void LookUp() override { m_f.Press(m_screen->m_pToolbar(), "刷新"); }
    // Both query actions are listed because this one class serves the day's orders as well as the
    // cancelling page.
    std::vector<int> LookUpActions() const override {
        return {testserver::account::kFundTodayOrderQuery, testserver::account::kFundCancellableQuery};
    }
    QMBConfirmedRequests* Service() override { return m_screen ? &m_screen->m_pComm()->Confirmed() : nullptr; }
    // The request names the first contract confirmed, which m_contract keeps when a later call
    // moves on to the second.
    std::string Expected() const override {
        return Joined({"Action=141", "ContactID=" + m_contract, "ENTRUSTDATE=" + std::to_string(planbook::kFundToday),
                       "JJDJGSDM=50"}) +
               HeaderText(Header::Ordinary);
    }
    QMBConfirmedTexts Texts() const override {
        QMBConfirmedTexts texts;
        texts.notWritten = fundpanel::kUnsendable;
        texts.unknown = QMBUIFundSearchDRWTView::kWithdrawUnknown;
        texts.notSent = QMBUIFundSearchDRWTView::kWithdrawNotSent;
        texts.notConnected = QMBUIFundSearchDRWTView::kWithdrawNotConnected;
        return texts;
    }

private:
    int RowOf(const std::string& contract) const {
        const auto& rows = *m_screen->m_ayGridData();
        // The screen supplies the position of the contract column. A negative one, or one beyond
        // the end of a row, matches nothing, so RowOf can be polled while the grid is still
        // filling and simply gives -1.
        const std::int32_t column = m_screen->m_nContactIndex;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (column >= 0 && static_cast<std::size_t>(column) < rows[i].size() &&
                rows[i][static_cast<std::size_t>(column)] == contract)
                return static_cast<int>(i);
        return -1;
    }

    QMBUIFundSearchDRWTView* m_screen = nullptr;
    std::vector<std::string> m_contracts;
    int m_asked = 0;
    std::string m_contract;
};

Row planFormRow(const char* name, PlanFormPage::Order order) {
    // Apply has a page of its own, 4031; Modify and Delete both start from the plan query page,
    // 4033. The factory below captures the order by value, because the row outlives this call.
    const std::uint32_t page = order == PlanFormPage::Order::Apply ? tradepage::kPlanApply : tradepage::kPlanQuery;
    return {name, page, "VQJJExtendDingTouTradeView", JY_LOGIN_STOCK, true, true,
            [order](TableFixture& f) { return std::make_unique<PlanFormPage>(f, order); }};
}

Row fundCancelRow(const char* name, std::uint32_t page) {
    return {name, page, "QMBUIFundSearchDRWTView", JY_LOGIN_STOCK, true, true,
            [page](TableFixture& f) { return std::make_unique<FundCancelPage>(f, page); }};
}

}  // namespace

const std::vector<Row>& PlanRows() {
    // The rows are built on the first call and kept until the program ends, so the returned
    // reference stays valid for callers that hold on to it.
    static const std::vector<Row> rows = {
        planFormRow("plan apply 4031", PlanFormPage::Order::Apply),
        planFormRow("plan change 4033", PlanFormPage::Order::Modify),
        planFormRow("plan delete 4033", PlanFormPage::Order::Delete),
        {"plan list delete 4033", tradepage::kPlanQuery, "VQJJExtendDingTouQueryApplyView", JY_LOGIN_STOCK, true, true,
         [](TableFixture& f) { return std::make_unique<PlanListDeletePage>(f); }},
        fundCancelRow("fund cancel 4007", tradepage::kFundTodayOrders),
        fundCancelRow("fund cancel 4008", tradepage::kFundWithdraw),
    };
    return rows;
}

}  // namespace confirmtable
