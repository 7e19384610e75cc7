// The regular investment plan form in a window: its rows and toolbars, the
// periods and days picked by touch, the dates as Beijing days, rows of the
// two lists into the form, the checks, the apply, change and delete
// confirmations and requests, and what the replies do. Replies are offered to
// the trade dispatcher by hand; requests are read where they wait for the
// connection (a confirmed order in the form's confirmed-request service, a
// look-up in its pending text), and what goes out is recorded at the
// trade dispatcher, which takes everything.
#include "support/ConfirmedProbe.h"
#include "comm/ManagerTestSupport.h"
#include "comm/RequestTextSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundPanelSupport.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "funds/FundPlanFormTestSupport.h"
#include "funds/FundUiTestSupport.h"
#include "funds/VQJJExtendDingTouTradeView.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/AccountScript.h"
#include "testserver/Wire.h"
#include "trade/SearchScreenTestSupport.h"
#include "trade/TradeDates.h"
#include "trade/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using plantest::PlanFormTestInfo;
using plantest::PlanFormTestList;
using searchtest::ScreenFields;
using searchtest::ScreenRows;
using testserver::account::gbk;

// Fixes the list's page type at compile time, since the views here are built from a frame alone.
// The type is set after the base's InitData, so nothing the base sets up there can replace it. The
// page type has to be a constant, which is why openList names the two kinds in separate branches.
template <std::int32_t Page>
class PlanFormListOf : public PlanFormTestList {
public:
    void InitData() override {
        PlanFormTestList::InitData();
        setPageType(Page);
    }
};


// Pairs a field name of the list reply with the column it stands in, the number written as text.
// The numbers are positions in kPlanFormFundTitles and in the fund rows: PriceIndex is "5", and
// cell 5 of kPlanFund is "1.0860". Moving a column means changing the map, the titles and both
// fund rows together.
const ScreenFields kPlanFundFields{{"JJGSDM", "0"},     {"JJGSMC", "1"},      {"JJDMIndex", "2"},
                                   {"JJMCIndex", "3"},  {"JJStateIndex", "4"}, {"PriceIndex", "5"},
                                   {"JJSFFSIndex", "6"}, {"JJFXJBIndex", "7"}, {"FXJBNameIndex", "8"}};
// The title line of the fund grid. It is sent as the first row of the reply and is not counted by
// tapRow, whose row 0 is the first fund.
const std::vector<std::string> kPlanFormFundTitles{"公司代码", "公司名称", "基金代码", "基金名称", "状态",
                                                   "净值",     "收费",     "风险",     "风险名称"};
// The fund the tests tap. Its company "50" and code "510051" come back in the expected requests as
// JJDJGSDM and FUNDCODE, and kPlan is a plan of this same fund.
const std::vector<std::string> kPlanFund{"50", "中华基金", "510051", "中华稳健债券", "正常", "1.0860",
                                         "前端收费", "2", "中低风险"};

// The same mapping for the plan list. tzjeindex has to stay last, because the case without an
// amount column removes it with pop_back. Several tests also change cells of kPlan by these
// positions: 3 serial number, 4 plan number, 5 day, 6 period, 7 start date, 10 amount.
const ScreenFields kPlanFields{{"jjgsdm", "0"},        {"FundCodeIndex", "1"}, {"OrderDateIndex", "2"},
                               {"SendSnIndex", "3"},   {"SnoIndex", "4"},      {"kgrqindex", "5"},
                               {"kgzqindex", "6"},     {"begindateindex", "7"}, {"enddateindex", "8"},
                               {"tzytindex", "9"},     {"tzjeindex", "10"}};
// The title line of the plan grid, in the column order of kPlanFields.
const std::vector<std::string> kPlanTitles{"公司代码", "基金代码", "委托日期", "流水号", "定投编号", "扣款日期",
                                           "扣款周期", "开始日期", "结束日期", "描述",   "金额"};
// A monthly plan on the 15th from the first of December.
const std::vector<std::string> kPlan{"50",  "510051",   "20261120", "880101",      "DT0001",      "15",
                                     "0",   "20261201", "20271130", "每月15日扣款", "500.00"};

// The fund put first in the list, so the reply itself selects it. Tapping the second row is then a
// real change of row, and "160002" in the form shows that the first row has landed on it again.
const std::vector<std::string> kOtherPlanFund{"16", "示例基金", "160002", "示例货币A", "正常", "1.0000",
                                              "不收费", "1", "低风险"};
// The plan put first in its list. It belongs to the same fund 510051 as kPlan, so the FUNDCODE of
// a look-up cannot tell the two plans apart; tests look at "sno", DT0002 against DT0001, instead.
// The test that needs another fund overwrites cell 1.
const std::vector<std::string> kOtherPlan{"50",  "510051",   "20261120", "880102",      "DT0002",      "3",
                                          "3",   "20261201", "20270531", "每周3日扣款", "200.00"};

// Holds one form and one list on a common page, with the form as the list's delegate, so a row
// selected below travels to the form as in use. Time moves when a test advances the loop, which
// lets a test stop between a tap and the request that follows a tenth of a second later.
class FundPlanFormTest : public fundtest::FundTradeTest {
protected:
    // Also called by hand, after TearDown, by the table tests that want a fresh page for a row.
    // Whatever is added here must therefore bear being run several times in one test.
    void SetUp() override {
        FundTradeTest::SetUp();
        // What goes out to the trade connection is recorded, and taken.
        auto dispatcher = std::make_unique<reqtest::RecordingDispatcher>();
        // The recorder is wired up while it is still held locally, before it becomes the global
        // trade connection.
        dispatcher->SetCommDataManager(g_pExchangeCommManager.get());
        // Its session's connect is held: what waits for the connection waits.
        dispatcher->readiness.reset();
        // The plain pointer is taken before the move empties the unique_ptr. Ownership goes to
        // g_pExchangeComm, and a restart installs a new recorder, so a count read from sent->sent
        // before a restart means nothing after it.
        sent = dispatcher.get();
        g_pExchangeComm = std::move(dispatcher);
        // 01:30 in Beijing is the previous evening in universal time.
        loop->setWallClock(searchtest::screenBeijingClock(2026, 12, 15, 1, 30));
        // The page the form and the list sit on, as on the plan pages.
        host = platform::New<platform::UIView>(CGRectMake(0, 0, 1024, 700));
        // The page must be in the window before a test taps: the touches are aimed at window
        // coordinates and the pickers are looked for among the window's subviews.
        window->addSubview(host);
    }
    // Takes down in the reverse direction of openForm and openList: out of the page, told that
    // they disappeared, then released, with the window of the base fixture still there.
    void TearDown() override {
        // Either view may be null, since some tests open a form without a list and SetUp opens
        // neither.
        for (auto* view : std::initializer_list<platform::UIView*>{form.get(), list.get()})
            if (view) view->removeFromSuperview();
        // No controller drives these views, so the end of their appearance is reported by hand, to
        // match the viewDidAppear calls made when they were opened.
        if (form) form->viewDidDisappear(false);
        if (list) list->m_pComm()->viewDidDisappear(false);
        form.reset();
        list.reset();
        if (host) host->removeFromSuperview();
        host.reset();
        FundTradeTest::TearDown();
    }

    // The form of the page (4031 apply, 4032 change) with the panel beside it.
    void openForm(std::int32_t page) {
        // Whatever is not the change page gets the apply form. The call replaces the pointer and
        // nothing else: a caller that opens a second form in the same fixture has to take the
        // first one off the page beforehand.
        if (page == VQJJExtendDingTouTradeView::kModifyPage)
            form = platform::New<VQJJExtendDingTouTradeModifyView>(CGRectMake(0, 0, 320, 350));
        else
            form = platform::New<VQJJExtendDingTouTradeApplyView>(CGRectMake(0, 0, 320, 350));
        host->addSubview(form);
        // The panel is handed over before the form appears, so that it is there for whatever the
        // form does on appearing.
        form->codeInfo = &info;
        form->viewDidAppear(false);
    }
    // The list of page type 4030 or 4033 below the form with one reply shown.
    void openList(std::int32_t page, const ScreenFields& fields, const ScreenRows& rows) {
        // Needs openForm first, as the form becomes the delegate. The page type is a template
        // argument, so a value known at run time has to choose between two written-out types.
        if (page == VQJJExtendDingTouTradeView::kPlanListPage)
            list = platform::New<PlanFormListOf<VQJJExtendDingTouTradeView::kPlanListPage>>(CGRectMake(0, 350, 1024, 300));
        else
            list = platform::New<PlanFormListOf<VQJJExtendDingTouTradeView::kFundListPage>>(CGRectMake(0, 350, 1024, 300));
        host->addSubview(list);
        // The delegate must be set before the reply is offered. The reply selects its first row at
        // once, and that row would otherwise not reach the form.
        list->delegate = form.get();
        list->m_pComm()->viewDidAppear(false);
        // The reply carries the action the list asks with: 553 for plans, 616 for funds.
        tradetest::offerTradeReply(searchtest::screenReply(*list->m_pComm(), fields, rows, list->IsPlanList() ? "553" : "616"));
    }
    // The row tapped below another one (a reply selects its first row).
    // Then the look-up and the money it asks for answered.
    void openFundRow(const std::vector<std::string>& fund = kPlanFund) {
        // The grid is the title line, the other fund, then the fund asked for, so the wanted fund
        // is row 1. The reply has already put row 0 on the form by the time row 1 is tapped.
        openForm(VQJJExtendDingTouTradeView::kApplyPage);
        openList(VQJJExtendDingTouTradeView::kFundListPage, kPlanFundFields, {kPlanFormFundTitles, kOtherPlanFund, fund});
        tapRow(1);
        settle();
    }
    // With answered set to false the look-up of the tapped plan is left pending, for a test that
    // wants to answer it itself.
    void openPlanRow(const std::vector<std::string>& plan = kPlan, bool answered = true) {
        openForm(VQJJExtendDingTouTradeView::kModifyPage);
        openList(VQJJExtendDingTouTradeView::kPlanListPage, kPlanFields, {kPlanTitles, kOtherPlan, plan});
        tapRow(1);
        if (answered) settle();
    }
    // Each request of the form answered as the server would, until none waits.
    void settle() {
        // A plan takes two rounds: the first answers look-up 145, and the 0.15 s at its end lets
        // the money query 132 be written, which the second answers. A fund row asks for the money
        // directly and takes one. The remaining rounds find "none" and just let time pass. The
        // fixed limit keeps a form that went on asking from hanging the test.
        for (int i = 0; i < 4; ++i) {
            const std::string action = pendingAction();
            if (action == "145") {
                // The key is read out of the pending text, so it has to be saved before that text
                // is emptied. A look-up goes out under a key of its own, while the money query is
                // answered under the form's requester key.
                const std::int32_t key = sentKey();
                form->m_strSending.Empty();
                answerLookup(key);
            } else if (action == "132") {
                form->m_strSending.Empty();
                answerMoney();
            }
            loop->advance(0.15);
        }
    }
    // UsableIndex names the column of the grid that holds the available money, here column 1,
    // which gives 20000.00.
    void answerMoney() {
        offer(replyFor("132", form->GetRequesterKey())
                  .field("UsableIndex", "1")
                  .grid({{gbk("币种"), gbk("可用")}, {"RMB", "20000.00"}}));
    }
    // Rows count from 0 below the titles. The point lies 10 units below the row's upper edge in
    // the inner grid, so row 1 is touched at kRowHeight + 10, and is then converted to window
    // coordinates for the tap.
    void tapRow(int row) {
        tap(list->m_pGridView()->m_pINGridView()->convertPointToView(
            CGPointMake(40, row * QMBUIBaseSearchView::kRowHeight + 10), nullptr));
        // Half a second is well beyond the tenth of a second after which delayed requests are
        // written, so a look-up caused by the tap is pending on return.
        loop->advance(0.5);
    }
    // A finger on the button, then on entry `row` of the list it opens and its OK.
    void choose(platform::UIView* button, int row, const std::string& title) {
        // The ASSERT ends this helper and not the test that called it: with no picker open the
        // test is marked as failed but runs on, so the later expectations of that test will fail
        // too.
        tap(centreOf(button));
        VQUIDropPickerView* picker = tradetest::openDropPicker(window.get());
        ASSERT_NE(picker, nullptr) << title;
        EXPECT_EQ(picker->titleView()->getText(), title);
        // Turning the wheel by code changes just the picker. The value reaches the form through
        // the tap on the OK button, the path a user takes.
        picker->pickerView()->selectRow(row, 0, false);
        tap(centreOf(picker->toolBar()->buttonSelect()));
        loop->advance(0.15);
    }
    // The date list of the button set to the day, and its OK.
    void chooseDate(platform::UIView* button, double date, const std::string& title) {
        // Works like choose, for a date list. The date is a point in time and may lie at any hour
        // of the wanted Beijing day; the form is expected to keep the day alone.
        tap(centreOf(button));
        VQUIDropDateView* picker = openDateList(window.get());
        ASSERT_NE(picker, nullptr) << title;
        EXPECT_EQ(picker->titleView()->getText(), title);
        picker->m_DatePicker()->setDate(date);
        tap(centreOf(picker->toolBar()->buttonSelect()));
        loop->advance(0.15);
    }
    static VQUIDropDateView* openDateList(platform::UIView* view) {
        // Searches the tree depth first and returns the first date list met. A date list passed in
        // as the root counts as open when it still has a superview.
        if (auto* found = dynamic_cast<VQUIDropDateView*>(view)) return found->superview() ? found : nullptr;
        for (const auto& sub : view->subviews())
            if (VQUIDropDateView* found = openDateList(sub.get())) return found;
        return nullptr;
    }
    // The list's first page again, as a 刷新 or 上页 brings it: its first
    // row, the other plan or fund, goes to the form.
    void landFirstPage() {
        // No touch is involved: the reply itself selects the first row and hands it to the form.
        // That is what allows it to happen while a confirmation is open over the page.
        const bool plans = list->IsPlanList();
        const ScreenRows rows = plans ? ScreenRows{kPlanTitles, kOtherPlan, kPlan}
                                      : ScreenRows{kPlanFormFundTitles, kOtherPlanFund, kPlanFund};
        tradetest::offerTradeReply(searchtest::screenReply(*list->m_pComm(), plans ? kPlanFields : kPlanFundFields, rows,
                                                           plans ? "553" : "616"));
    }
    // The form of page, its list, and the list's second row chosen.
    void openRowOf(std::int32_t page) {
        // As in openForm, a page other than the apply page is treated as the change page.
        if (page == VQJJExtendDingTouTradeView::kApplyPage)
            openFundRow();
        else
            openPlanRow();
    }
    // The fixture afresh, the form of page on its list's second row with
    // 800 typed, settled: where a case of an order confirmed starts.
    void restartAt800(std::int32_t page = VQJJExtendDingTouTradeView::kModifyPage) {
        // Runs the fixture's own steps in the middle of a test. Form, list and recorder are new
        // afterwards, but members such as comm and info are not rebuilt, so their alerts and
        // counts run on. Tests therefore compare against a number noted beforehand or clear the
        // record first.
        TearDown();
        SetUp();
        openRowOf(page);
        type(form->m_ntfAmount(), "800");
        // Lets delayed work from opening and typing run out, so that what a test sees next comes
        // from its own button press.
        loop->advance(0.2);
    }
    // The form's ordinary requests, the look-ups and money queries. A confirmed order does not
    // appear here but in waiting(), and many tests rely on the two being separate.
    std::string pending() const { return tradetest::requestText(form->m_strSending); }
    // The confirmed order that waits for the connection, empty for none.
    std::string waiting() const { return testsupport::waitingText(form->Confirmed()); }
    // The body starts at "Action=" and leaves out header lines such as IphoneKey, which differ
    // from run to run, so it can be compared with a fixed text.
    std::string waitingBody() const { return fundtest::requestBody(waiting()); }
    // The actions the form's requests (its own and its look-ups') went out
    // with, from the sent-th on: all but the list's.
    std::vector<std::string> formSent(std::size_t from = 0) const {
        // The filter leaves out the list by its key instead of picking the form by its own,
        // because a look-up of the form carries a separate key. Without a list the key compared is
        // empty, and a text with no IphoneKey is then skipped as well.
        std::vector<std::string> actions;
        const std::string listKey = list ? std::to_string(list->m_pComm()->GetRequesterKey()) : std::string();
        for (std::size_t i = from; i < sent->sent.size(); ++i) {
            const std::string& text = sent->sent[i];
            if (tradetest::requestField(text, "IphoneKey").value_or("") == listKey) continue;
            // A text without an action is kept as an empty string, so an unexpected request still
            // shows up in the count.
            actions.push_back(tradetest::requestField(text, "Action").value_or(""));
        }
        return actions;
    }
    std::string pendingBody() const { return fundtest::requestBody(pending()); }
    // "none" stands for nothing pending, and for a pending text without an action, so an expected
    // table can state that no request was written.
    std::string pendingAction() const { return tradetest::requestField(pending(), "Action").value_or("none"); }
    // Reading also empties the record, so the next call reports just what was shown in between.
    // Where an earlier confirmation must still be pressed afterwards, tests use alertsSince, which
    // leaves the record alone.
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> shown = comm.alertMessages();
        comm.alerts.clear();
        return shown;
    }
    // The words of the alerts shown after the first `from`, the record kept.
    std::vector<std::string> alertsSince(std::size_t from) const {
        // With three alerts on record and from at 2, the result is the third one. A from at or
        // past the end gives an empty list and not an invalid range.
        const std::vector<std::string> all = comm.alertMessages();
        return from < all.size() ? std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end())
                                 : std::vector<std::string>{};
    }
    // A successful reply with no content yet; callers add fields and a grid. The key decides who
    // takes it, so it must be the one the request was asked under.
    testserver::ReplyText replyFor(const char* action, std::int32_t key) {
        testserver::ReplyText reply;
        reply.field("Action", action).field("IphoneKey", std::to_string(key)).field("ErrorNo", "0");
        return reply;
    }
    void offer(const testserver::ReplyText& reply) { tradetest::offerTradeReply(reply.text()); }
    // The trade connection reports that it is up: what waits for it goes out.
    static void connectionUp() { mgrtest::connectionUp(*g_pExchangeComm); }
    // The requester key of the request waiting to go out, as a server reads it.
    std::int32_t sentKey() const {
        // Gives 0 when nothing is pending. It has to be called before m_strSending is emptied.
        return std::atoi(tradetest::requestField(pending(), "IphoneKey").value_or("0").c_str());
    }
    // The answer to the look-up that went out under key, shaped as the
    // server sends it: it names no fund.
    void answerLookup(std::int32_t key, const char* name = "中华稳健债券") {
        // The index fields name columns 1 to 7, so the titles "a" to "h" and the blank first
        // column carry no meaning. The cell for JJSFFSIndex, column 5, is left empty on purpose:
        // one test checks that an empty cell adds no key to the plan's data. The name can be
        // changed to tell a late answer from the right one.
        offer(replyFor("145", key)
                  .field("JJMCIndex", "1").field("JJGSMC", "2").field("JJStateIndex", "3")
                  .field("PriceIndex", "4").field("JJSFFSIndex", "5").field("JJFXJBIndex", "6")
                  .field("FXJBNameIndex", "7")
                  .grid({{"a", "b", "c", "d", "e", "f", "g", "h"},
                         {"", gbk(name), gbk("中华基金"), gbk("正常"), "1.0860", "", "2", gbk("中低风险")}}));
    }

    // Members are built in this order and destroyed in reverse, so the documents are in place
    // before the communication support and outlast it.
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    // Lives as long as the fixture object and not from SetUp to TearDown, so its alert record
    // continues across a restart within a test.
    mgrtest::ScopedComm comm;
    // Not owned: it points into g_pExchangeComm and is set anew by SetUp.
    reqtest::RecordingDispatcher* sent = nullptr;
    // Stands in for the panel beside the form and records what it is told: how often it was
    // cleared and which data it was shown. Both run on across restarts.
    PlanFormTestInfo info;
    std::shared_ptr<platform::UIView> host;
    // Held as the common base, so the same helpers and tables serve the apply form and the change
    // form.
    std::shared_ptr<VQJJExtendDingTouTradeView> form;
    // Null until openList is called, which formSent and TearDown allow for.
    std::shared_ptr<PlanFormTestList> list;
};

// Gives each button as title and tag, for example "申请/5", so one comparison covers the titles, the
// tags and their order.
std::vector<std::string> toolbarTitles(platform::UIToolbar* bar) {
    std::vector<std::string> out;
    for (const auto& item : bar->items()) {
        // A cast to a reference throws on a toolbar item of another kind, so such an item fails
        // the test and is not silently left out.
        auto& button = dynamic_cast<QMBBarButtonItem&>(*item);
        out.push_back(button.GetTitleString() + "/" + std::to_string(button.customView()->tag()));
    }
    return out;
}

// Checks both forms as they stand before a row is chosen: layout, starting values and the absence
// of a request.
TEST_F(FundPlanFormTest, EachFormBuildsItsRowsAndToolbar) {
    struct FormRow {
        std::int32_t page;
        std::vector<std::string> buttons;
    };
    const FormRow rows[] = {
        {VQJJExtendDingTouTradeView::kApplyPage, {"申请/5"}},
        {VQJJExtendDingTouTradeView::kModifyPage, {"删除/3", "修改/5"}},
    };
    for (const FormRow& r : rows) {
        SCOPED_TRACE(r.page);
        // openForm replaces the pointer without touching the page, so the form of the previous
        // round has to leave the page here or two would lie on top of each other.
        if (form) form->removeFromSuperview();
        openForm(r.page);
        EXPECT_EQ(form->pageType(), r.page);
        EXPECT_EQ(toolbarTitles(form->m_pToolBar()), r.buttons);
        const CGRect bar = form->m_pToolBar()->frame();
        // 350 and 320 are the height and width openForm gives the form: the toolbar sits flush
        // with the lower edge and spans the full width.
        EXPECT_EQ(bar.origin.y + bar.size.height, 350);
        EXPECT_EQ(bar.size.width, 320);
        const std::vector<std::string> labels{form->m_lblCode()->text(),    form->m_lblPeriod()->text(),
                                              form->m_lblDay()->text(),     form->m_lblBegDate()->text(),
                                              form->m_lblEndDate()->text(), form->m_lblAmount()->text(),
                                              form->m_lblCanUse()->text()};
        EXPECT_EQ(labels, (std::vector<std::string>{"基金信息", "扣款周期", "扣款日期", "开始日期", "结束日期",
                                                    "投资金额", "可用资金"}));
        // Weekly on day 1, today and tomorrow as Beijing days.
        EXPECT_EQ(form->m_ntfPeriod()->text(), "每周");
        EXPECT_EQ(form->m_ntfDay()->text(), "1");
        // The period code is not its place in the list: weekly is entry 0 with code 3, monthly is
        // entry 1 with code 0. The code is what a request carries as ACTIONMODE.
        EXPECT_EQ(form->nPeriod, 3);
        EXPECT_EQ(form->nDay, 1);
        // The clock stands at 01:30 on the 15th in Beijing, which is 17:30 on the 14th in
        // universal time. A day taken in universal time would show 2026-12-14 here.
        EXPECT_EQ(form->m_ntfBegDate()->text(), "2026-12-15");
        EXPECT_EQ(form->m_ntfEndDate()->text(), "2026-12-16");
        // The same days as numbers, year times 10000 plus month times 100 plus day, so that a
        // later day is the larger number.
        EXPECT_EQ(form->nBegDateNum, 20261215);
        EXPECT_EQ(form->nEndDateNum, 20261216);
        EXPECT_EQ(form->m_ntfCode()->text(), "");
        // The code is filled from a list row and not typed. The amount is the field a user types
        // in.
        EXPECT_FALSE(form->m_ntfCode()->isEnabled());
        EXPECT_EQ(form->m_ntfCode()->numOfLength, 6);
        EXPECT_TRUE(form->m_ntfAmount()->isEnabled());
        EXPECT_EQ(form->m_ntfAmount()->numOfLength, 15);
        // The four picked values have a button lying over their field, with the same top and
        // width, so a touch on the field opens a list and not the keyboard.
        const std::pair<platform::UIButton*, platform::UITextField*> over[] = {
            {form->btnPeriod(), form->m_ntfPeriod()}, {form->btnDay(), form->m_ntfDay()},
            {form->btnBegDate(), form->m_ntfBegDate()}, {form->btnEndDate(), form->m_ntfEndDate()}};
        for (const auto& [button, field] : over) {
            EXPECT_EQ(button->frame().origin.y, field->frame().origin.y);
            EXPECT_EQ(button->frame().size.width, field->frame().size.width);
            EXPECT_GT(button->frame().size.height, 0);
        }
        // Rows go down the form in order, above the toolbar.
        EXPECT_LT(form->m_ntfCode()->frame().origin.y, form->m_ntfPeriod()->frame().origin.y);
        EXPECT_LT(form->m_ntfAmount()->frame().origin.y, form->m_btfCanUse()->frame().origin.y);
        EXPECT_LE(form->m_btfCanUse()->frame().origin.y + form->m_btfCanUse()->frame().size.height, bar.origin.y);
        // With no fund or plan chosen there is nothing to look up, so opening a form asks for
        // nothing.
        EXPECT_EQ(pending(), "");
    }
}

// Plays sequences of picks, because the period decides which days exist and changing it may have
// to move the day.
TEST_F(FundPlanFormTest, PeriodsAndDaysArePickedByTouch) {
    struct Step {
        char list;  // 'P' period, 'D' day
        int entry;
    };
    struct PickRow {
        const char* name;
        std::vector<Step> steps;
        const char* period;
        const char* day;
        std::int32_t nPeriod;
        std::int32_t nDay;
        std::size_t days;
    };
    // Entries count from 0, so entry 27 is day 28 and entry 19 is day 20. Monthly offers 28 days,
    // weekly 5. Day 20 does not exist in a week, so going back to weekly sets day 1; day 5 exists
    // in both and is kept on the change to monthly.
    const PickRow rows[] = {
        {"monthly", {{'P', 1}}, "每月", "1", 0, 1, 28},
        {"monthly day 28", {{'P', 1}, {'D', 27}}, "每月", "28", 0, 28, 28},
        {"monthly day 20 then weekly", {{'P', 1}, {'D', 19}, {'P', 0}}, "每周", "1", 3, 1, 5},
        {"weekly day 5 then monthly", {{'D', 4}, {'P', 1}}, "每月", "5", 0, 5, 28},
        {"weekly day 3", {{'D', 2}}, "每周", "3", 3, 3, 5},
    };
    openForm(VQJJExtendDingTouTradeView::kApplyPage);
    for (const PickRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Puts the form back to weekly on day 1. The same form serves the whole table, and the
        // last row picks a weekly day without choosing the period first, right after a round that
        // ended as monthly.
        form->ClearInterface();
        for (const Step& s : r.steps) {
            if (s.list == 'P') {
                choose(form->btnPeriod(), s.entry, VQJJExtendDingTouTradeView::kPeriodTitle);
            } else {
                choose(form->btnDay(), s.entry, VQJJExtendDingTouTradeView::kDayTitle);
            }
        }
        EXPECT_EQ(form->m_ntfPeriod()->text(), r.period);
        EXPECT_EQ(form->m_ntfDay()->text(), r.day);
        EXPECT_EQ(form->nPeriod, r.nPeriod);
        EXPECT_EQ(form->nDay, r.nDay);
        EXPECT_EQ(form->ayDay.size(), r.days);
        // The last entry reads the same as the number of entries, 28 or 5, which fits days counted
        // from 1.
        EXPECT_EQ(form->ayDay.back(), std::to_string(r.days));
    }
    // The day list opens on the chosen day, over the days of the period.
    tap(centreOf(form->btnDay()));
    VQUIDropPickerView* picker = tradetest::openDropPicker(window.get());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->pickerData(), form->ayDay);
    // Row and day differ by one: the table ends on day 3, so the picker has to open on row 2.
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), form->nDay - 1);
}

// Covers the two conversions of the form: a shown text into a number, and the eight digits of a
// list row into a point in time.
TEST_F(FundPlanFormTest, DateTextsAndNumbers) {
    struct TextRow {
        const char* text;
        std::int32_t number;
    };
    // A text must have the full ten characters. "2026-1-01" has nine and "2026-12-011" eleven, and
    // both give 0, as the empty text does.
    const TextRow texts[] = {{"2026-12-01", 20261201}, {"1999-01-31", 19990131}, {"2026-1-01", 0},
                             {"2026-12-011", 0},       {"", 0}};
    for (const TextRow& r : texts) EXPECT_EQ(VQJJExtendDingTouTradeView::GetDateStringToInt(r.text), r.number) << r.text;

    // Whatever zone the device is set to, a plan day is that Beijing day.
    const char* saved = std::getenv("TZ");
    // Copied into a string at once, because the pointer from getenv need not stay good after
    // setenv. The pointer is later tested for null alone, to know whether the variable was set.
    const std::string savedZone = saved ? saved : "";
    // Kiritimati is 14 hours ahead of universal time and Honolulu 10 behind, one on either side of
    // Beijing at 8 ahead. A conversion using the device's zone would land on the wrong day or hour
    // in at least one of them.
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Honolulu", "UTC"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // The C library has to be told to read TZ again, or the changed variable might not count
        // yet.
        tzset();
        struct DayRow {
            const char* text;
            std::optional<std::string> shown;
        };
        // The 29th of February exists in 2024 and not in 2026, so the same digits are taken in one
        // year and refused in the other. Seven digits, nine digits and a letter are refused too,
        // with an empty result and not a day near it.
        const DayRow days[] = {{"20261201", "2026-12-01"}, {"20270101", "2027-01-01"}, {"20240229", "2024-02-29"},
                               {"20260229", std::nullopt}, {"2026121", std::nullopt},  {"202612011", std::nullopt},
                               {"2026120a", std::nullopt}};
        for (const DayRow& r : days) {
            const auto date = VQJJExtendDingTouTradeView::GetDateFromString(r.text);
            ASSERT_EQ(date.has_value(), r.shown.has_value()) << r.text;
            if (!date) continue;
            EXPECT_EQ(TradeDates::DayText(*date), *r.shown) << r.text;
            // The result is midnight in Beijing, the first moment of the day, whatever TZ says.
            EXPECT_EQ(TradeDates::ClockAt(*date).hour, 0) << r.text;
        }
    }
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the restored zone count again for the tests that follow in this process.
    tzset();
}

TEST_F(FundPlanFormTest, DatesArePickedFromTheDateLists) {
    openForm(VQJJExtendDingTouTradeView::kApplyPage);
    // The two times of day, 08:00 and 23:30, are there to show that the hour in the picker does
    // not shift the day that is stored.
    const double dec20 = searchtest::screenBeijingClock(2026, 12, 20, 8, 0);
    const double jan5 = searchtest::screenBeijingClock(2027, 1, 5, 23, 30);
    chooseDate(form->btnBegDate(), dec20, VQJJExtendDingTouTradeView::kBegDateTitle);
    chooseDate(form->btnEndDate(), jan5, VQJJExtendDingTouTradeView::kEndDateTitle);
    EXPECT_EQ(form->m_ntfBegDate()->text(), "2026-12-20");
    EXPECT_EQ(form->m_ntfEndDate()->text(), "2027-01-05");
    EXPECT_EQ(form->nBegDateNum, 20261220);
    EXPECT_EQ(form->nEndDateNum, 20270105);
    // The start list opens on the start, under the start row.
    tap(centreOf(form->btnBegDate()));
    VQUIDropDateView* picker = openDateList(window.get());
    ASSERT_NE(picker, nullptr);
    // The list opens on the start date picked before, the 20th, and not on today, the 15th.
    EXPECT_EQ(TradeDates::DayNumber(picker->m_DatePicker()->date()), 20261220);
}

// Taps one row for each case and checks what arrives in the form, what the panel is told and which
// request follows, including rows the form must not take.
TEST_F(FundPlanFormTest, ListRowsFillTheFormOfTheirPage) {
    struct FillRow {
        const char* name;
        std::int32_t formPage;
        std::int32_t listPage;
        ScreenFields fields;
        std::vector<std::string> row;
        const char* code;
        const char* period;
        const char* day;
        const char* begin;
        const char* end;
        const char* amount;
        const char* sent;  // the request the row sends
    };
    // Day 0 is below the first day of a month, and the form is expected to show day 1 for it.
    std::vector<std::string> monthlyDay0 = kPlan;
    monthlyDay0[5] = "0";
    std::vector<std::string> weeklyDay7 = kPlan;
    // Period "3" is weekly, which has five days, so day 7 has no entry and becomes 1.
    weeklyDay7[6] = "3";
    weeklyDay7[5] = "7";
    std::vector<std::string> unknownPeriod = kPlan;
    // No entry has code 9. The form is expected to fall back to weekly, and since 15 is no day of
    // a week the day becomes 1 as well.
    unknownPeriod[6] = "9";
    std::vector<std::string> shortDate = kPlan;
    // Seven characters make no date, so the start stays at the form's own starting value,
    // 2026-12-15, while the end is still taken from the row.
    shortDate[7] = "2026121";
    ScreenFields noAmount = kPlanFields;
    // Drops tzjeindex, the last pair, so the reply no longer says where the amount stands.
    noAmount.pop_back();
    const std::int32_t apply = VQJJExtendDingTouTradeView::kApplyPage;
    const std::int32_t modify = VQJJExtendDingTouTradeView::kModifyPage;
    const std::int32_t funds = VQJJExtendDingTouTradeView::kFundListPage;
    const std::int32_t plans = VQJJExtendDingTouTradeView::kPlanListPage;
    // The last three rows must leave the form as it started and send nothing: a plan on the apply
    // form, a fund on the change form, and a plan reply that lacks a column the form needs.
    const FillRow rows[] = {
        {"fund row on the apply form", apply, funds, kPlanFundFields, kPlanFund, "510051", "每周", "1", "2026-12-15",
         "2026-12-16", "", "132"},
        {"monthly plan on the 15th", modify, plans, kPlanFields, kPlan, "510051", "每月", "15", "2026-12-01",
         "2027-11-30", "500.00", "145"},
        {"plan on day 0", modify, plans, kPlanFields, monthlyDay0, "510051", "每月", "1", "2026-12-01", "2027-11-30",
         "500.00", "145"},
        {"weekly plan on day 7", modify, plans, kPlanFields, weeklyDay7, "510051", "每周", "1", "2026-12-01",
         "2027-11-30", "500.00", "145"},
        {"period no entry has", modify, plans, kPlanFields, unknownPeriod, "510051", "每周", "1", "2026-12-01",
         "2027-11-30", "500.00", "145"},
        {"start date of 7 characters", modify, plans, kPlanFields, shortDate, "510051", "每月", "15", "2026-12-15",
         "2027-11-30", "500.00", "145"},
        {"plan row on the apply form", apply, plans, kPlanFields, kPlan, "", "每周", "1", "2026-12-15", "2026-12-16",
         "", "none"},
        {"fund row on the change form", modify, funds, kPlanFundFields, kPlanFund, "", "每周", "1", "2026-12-15",
         "2026-12-16", "", "none"},
        {"plan reply without the amount column", modify, plans, noAmount, kPlan, "", "每周", "1", "2026-12-15",
         "2026-12-16", "", "none"},
    };
    for (const FillRow& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        openForm(r.formPage);
        const std::vector<std::string>& titles = r.listPage == funds ? kPlanFormFundTitles : kPlanTitles;
        const std::vector<std::string>& other = r.listPage == funds ? kOtherPlanFund : kOtherPlan;
        openList(r.listPage, r.fields, {titles, other, r.row});
        // Noted after openList, because the first row has already been handed to the form at that
        // point. The differences below therefore belong to the tap alone.
        const int clearedBefore = info.cleared;
        const std::size_t shownBefore = info.shown.size();
        tapRow(1);
        // The panel is cleared once for the tap even when the form then refuses the row, so it
        // does not go on showing the previous one.
        EXPECT_EQ(info.cleared, clearedBefore + 1);
        EXPECT_EQ(form->m_ntfCode()->text(), r.code);
        EXPECT_EQ(form->m_ntfPeriod()->text(), r.period);
        EXPECT_EQ(form->m_ntfDay()->text(), r.day);
        EXPECT_EQ(form->m_ntfBegDate()->text(), r.begin);
        EXPECT_EQ(form->m_ntfEndDate()->text(), r.end);
        EXPECT_EQ(form->m_ntfAmount()->text(), r.amount);
        // A fund row already holds the fund's details, so the money is asked for directly with
        // 132. A plan row lacks them and first asks with look-up 145.
        EXPECT_EQ(pendingAction(), r.sent);
        const bool filled = std::string(r.code) != "";
        EXPECT_EQ(info.shown.size(), shownBefore + (filled ? 1 : 0));
        // The form remembers the list when it takes a row, and also in the case of the missing
        // column, where the list is of the right kind but the row cannot be read. That case is
        // recognised by the word "column" in its name, so renaming it changes the expectation.
        EXPECT_EQ(form->searchView.get() == list.get(), filled || std::string(r.name).find("column") != std::string::npos);
        if (filled) {
            ASSERT_TRUE(form->pageDataDic);
            // The panel is shown the same data the form keeps, not a separate selection of it.
            EXPECT_EQ(info.shown.back(), *form->pageDataDic);
            EXPECT_EQ(form->pageDataDic->at("jjdm"), "510051");
            EXPECT_EQ(form->pageDataDic->at("gsdm"), "50");
        }
        if (std::string(r.sent) == "145") {
            EXPECT_EQ(tradetest::requestField(pending(), "FUNDCODE").value_or(""), "510051");
        }
    }
}

// Runs into one check at a time, with the other values good, and expects a single alert, no
// confirmation and no request.
TEST_F(FundPlanFormTest, ChecksRefuseBeforeAnythingIsSent) {
    struct CheckRow {
        const char* name;
        std::int32_t page;
        std::function<void()> setup;
        const char* button;
        const char* alert;
    };
    // The company is not a field on the form, so it can be missing while everything on show looks
    // complete; that is why it has its own check.
    std::vector<std::string> noCompany = kPlanFund;
    noCompany[0] = "";
    // An order about an existing plan needs both the serial number and the plan number, and
    // lacking either one gives the same message.
    std::vector<std::string> noSendSn = kPlan;
    noSendSn[3] = "";
    std::vector<std::string> noSno = kPlan;
    noSno[4] = "";
    // A delete takes the amount from the plan's row. An empty one is therefore reported as a bad
    // order, where an application with nothing typed reports a bad amount.
    std::vector<std::string> noAmount = kPlan;
    noAmount[10] = "";
    // Sets the end to the 15th, the start day itself. An equal day is refused, so the end has to
    // be later than the start.
    const auto sameDay = [this] {
        chooseDate(form->btnEndDate(), searchtest::screenBeijingClock(2026, 12, 15, 9, 0),
                   VQJJExtendDingTouTradeView::kEndDateTitle);
    };
    const std::int32_t apply = VQJJExtendDingTouTradeView::kApplyPage;
    const std::int32_t modify = VQJJExtendDingTouTradeView::kModifyPage;
    // The setups run after the restart inside the loop. They capture the fixture and not the form,
    // which does not exist yet when the table is built, and take their changed rows by copy.
    const CheckRow rows[] = {
        {"apply without a fund", apply, [this] { openForm(VQJJExtendDingTouTradeView::kApplyPage); }, "申请",
         VQJJExtendDingTouTradeView::kBadCode},
        {"apply without an amount", apply, [this] { openFundRow(); }, "申请", VQJJExtendDingTouTradeView::kBadAmount},
        {"apply of nothing", apply, [this] { openFundRow(); type(form->m_ntfAmount(), "0.00"); }, "申请",
         VQJJExtendDingTouTradeView::kBadAmount},
        {"apply ending on its start day", apply, [this, sameDay] { openFundRow(); type(form->m_ntfAmount(), "300"); sameDay(); },
         "申请", VQJJExtendDingTouTradeView::kBadDates},
        {"apply without a company", apply, [this, noCompany] { openFundRow(noCompany); type(form->m_ntfAmount(), "300"); },
         "申请", VQJJExtendDingTouTradeView::kBadCompany},
        {"change without a plan", modify, [this] { openForm(VQJJExtendDingTouTradeView::kModifyPage); }, "修改",
         VQJJExtendDingTouTradeView::kBadCode},
        {"change ending before its start", modify, [this] {
             // The plan starts on 2026-12-01, so the end picked here lies one day before it.
             openPlanRow();
             chooseDate(form->btnEndDate(), searchtest::screenBeijingClock(2026, 11, 30, 9, 0),
                        VQJJExtendDingTouTradeView::kEndDateTitle);
         }, "修改", VQJJExtendDingTouTradeView::kBadDates},
        {"change without a serial number", modify, [this, noSendSn] { openPlanRow(noSendSn); }, "修改",
         VQJJExtendDingTouTradeView::kBadOrder},
        {"change without a plan number", modify, [this, noSno] { openPlanRow(noSno); }, "修改",
         VQJJExtendDingTouTradeView::kBadOrder},
        {"delete without a plan", modify, [this] { openForm(VQJJExtendDingTouTradeView::kModifyPage); }, "删除",
         VQJJExtendDingTouTradeView::kBadCode},
        {"delete without a serial number", modify, [this, noSendSn] { openPlanRow(noSendSn); }, "删除",
         VQJJExtendDingTouTradeView::kBadOrder},
        {"delete of a plan without an amount", modify, [this, noAmount] { openPlanRow(noAmount); }, "删除",
         VQJJExtendDingTouTradeView::kBadOrder},
    };
    for (const CheckRow& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        r.setup();
        ASSERT_EQ(form->pageType(), r.page);
        // A setup may leave a request of its own pending, so the check compares with this text and
        // does not expect an empty one.
        const std::string before = pending();
        // Clears what the setup may have shown, so the single alert expected below is the answer
        // to the button.
        takeAlerts();
        press(form->m_pToolBar(), r.button);
        loop->advance(0.2);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert});
        EXPECT_EQ(pending(), before);
    }
}

// Follows an order from the button to the connection, comparing the words the user confirms with
// the request that leaves.
TEST_F(FundPlanFormTest, ConfirmationsShowWhatIsSentAndYesSendsIt) {
    struct ConfirmRow {
        const char* name;
        std::int32_t page;
        std::function<void()> setup;
        const char* button;
        std::string confirmation;
        int tag;
        std::string request;
    };
    const std::int32_t apply = VQJJExtendDingTouTradeView::kApplyPage;
    const std::int32_t modify = VQJJExtendDingTouTradeView::kModifyPage;
    // The fund's name comes from the look-up or the fund row. It ends the confirmations of an
    // application and a change; that of a delete does not have it.
    const std::string summary = " 基金名称:中华稳健债券\r\n";
    const ConfirmRow rows[] = {
        {"apply monthly on the 15th", apply,
         [this] {
             // Entry 1 is monthly and entry 14 is day 15, so the request says ACTIONMODE=0 and
             // SENDDAY=15. The end is moved a year on; the start stays at today, 2026-12-15.
             openFundRow();
             choose(form->btnPeriod(), 1, VQJJExtendDingTouTradeView::kPeriodTitle);
             choose(form->btnDay(), 14, VQJJExtendDingTouTradeView::kDayTitle);
             chooseDate(form->btnEndDate(), searchtest::screenBeijingClock(2027, 12, 15, 9, 0),
                        VQJJExtendDingTouTradeView::kEndDateTitle);
             type(form->m_ntfAmount(), "300.5");
         },
         "申请",
         "基金定投申请\r\n 基金信息:510051\r\n 扣款周期:每月\r\n 扣款日期:15\r\n 开始日期:2026-12-15\r\n 结束日期:2027-12-15\r\n"
         " 投资金额:300.5\r\n" + summary,
         4031,
         "Action=551\r\nJJDJGSDM=50\r\nFUNDCODE=510051\r\nSENDDAY=15\r\nBEGINDATE=20261215\r\nENDDATE=20271215\r\n"
         "VOLUME=300.5\r\nACTIONMODE=0\r\nTitle=\r\n"},
        {"change of the amount", modify,
         [this] {
             // Changes the amount alone. The period, the day and the dates in the request have to
             // be those the plan's row brought.
             openPlanRow();
             type(form->m_ntfAmount(), "800");
         },
         "修改",
         "基金定投修改\r\n 委托日期:20261120\r\n 委托流水号:DT0001\r\n 基金信息:510051\r\n 扣款周期:每月\r\n 扣款日期:15\r\n"
         " 开始日期:2026-12-01\r\n 结束日期:2027-11-30\r\n 投资金额:800\r\n" + summary,
         4032,
         "Action=615\r\nJJDJGSDM=50\r\nSENDSN=880101\r\nFUNDCODE=510051\r\nENTRUSTDATE=20261120\r\nSNO=DT0001\r\n"
         "SENDDAY=15\r\nBEGINDATE=20261201\r\nENDDATE=20271130\r\nVOLUME=800\r\nACTIONMODE=0\r\nTitle=\r\n"},
        {"delete after the amount was edited", modify,
         [this] {
             // The typed 800 must not show in a delete. Its confirmation names 500.00 and the
             // dates as bare digits, both taken from the plan's row and not from the fields.
             openPlanRow();
             type(form->m_ntfAmount(), "800");
         },
         "删除",
         "基金定投删除\r\n 委托日期:20261120\r\n 委托流水号:DT0001\r\n 基金信息:510051\r\n 开始日期:20261201\r\n"
         " 结束日期:20271130\r\n 投资金额:500.00\r\n",
         4034,
         "Action=552\r\nJJDJGSDM=50\r\nSENDSN=880101\r\nFUNDCODE=510051\r\nENTRUSTDATE=20261120\r\nSNO=DT0001\r\n"},
    };
    for (const ConfirmRow& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        r.setup();
        ASSERT_EQ(form->pageType(), r.page);
        // Let the look-up's money query go by: only the order matters here.
        loop->advance(0.2);
        // The count of two alerts further down depends on starting from an empty record here.
        comm.alerts.clear();
        const std::string before = pending();
        press(form->m_pToolBar(), r.button);
        ASSERT_NE(comm.alerts.last(), nullptr);
        EXPECT_EQ(comm.alerts.last()->content.message, r.confirmation);
        // The tag tells which order a confirmation belongs to: 4031 apply, 4032 change, 4034
        // delete.
        EXPECT_EQ(comm.alerts.last()->content.tag, r.tag);
        EXPECT_EQ(comm.alerts.last()->content.alignment, 0);
        // The order matters to the presses: button 0 is "确定" and button 1 is "取消".
        EXPECT_EQ(comm.alerts.last()->content.buttons, (std::vector<std::string>{"确定", "取消"}));
        // "取消" sends nothing.
        ASSERT_TRUE(comm.alerts.pressLast(1));
        // An order is handed over a tenth of a second after "确定", so half a second without one
        // shows that none is coming.
        loop->advance(0.5);
        EXPECT_EQ(pending(), before);
        EXPECT_FALSE(form->ConfirmedWaiting());
        press(form->m_pToolBar(), r.button);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        // Pins the delay down from both sides: nothing waits after 0.05 s, and the order is there
        // at 0.11 s. Tests that act between "确定" and the hand-over depend on this gap.
        loop->advance(0.05);
        EXPECT_EQ(waiting(), "");
        loop->advance(0.06);
        EXPECT_EQ(waitingBody(), r.request);
        // The order has a key in the confirmed-request service, and the text that waits must carry
        // that same key so the answer can be matched to it.
        const std::int32_t key = testsupport::waitingKey(form->Confirmed(), form->GetRequesterKey());
        EXPECT_EQ(tradetest::requestField(waiting(), "IphoneKey").value_or(""), std::to_string(key));
        const std::string order = waiting();
        EXPECT_EQ(pending(), before) << "the pending text is not the order's";
        EXPECT_TRUE(form->m_pTimerView) << "the overlay while it waits";
        // The two are the cancelled and the accepted confirmation; a third would mean that
        // something was said along the way.
        EXPECT_EQ(comm.alerts.alerts().size(), 2u);
        // The connection reports: the order goes out once, as confirmed.
        const std::size_t from = sent->sent.size();
        connectionUp();
        // "Action=" is seven characters long, so the three after it are the action, for example
        // 551.
        ASSERT_EQ(formSent(from), std::vector<std::string>{r.request.substr(7, 3)});
        EXPECT_EQ(sent->sent.back(), order) << "as it waited, under its own key";
        EXPECT_FALSE(form->ConfirmedWaiting());
        // A second report must not send the order again, which would place it twice.
        connectionUp();
        EXPECT_EQ(formSent(from).size(), 1u);
    }
}

// The requests a confirmed order of DT0001 (or of fund 510051) at 800 sends.
const std::string kChangeAt800 =
    "Action=615\r\nJJDJGSDM=50\r\nSENDSN=880101\r\nFUNDCODE=510051\r\nENTRUSTDATE=20261120\r\nSNO=DT0001\r\n"
    "SENDDAY=15\r\nBEGINDATE=20261201\r\nENDDATE=20271130\r\nVOLUME=800\r\nACTIONMODE=0\r\nTitle=\r\n";
// Differs from kChangeAt800 in VOLUME alone, so a mix-up of the cancelled and the later
// confirmation shows.
const std::string kChangeAt900 =
    "Action=615\r\nJJDJGSDM=50\r\nSENDSN=880101\r\nFUNDCODE=510051\r\nENTRUSTDATE=20261120\r\nSNO=DT0001\r\n"
    "SENDDAY=15\r\nBEGINDATE=20261201\r\nENDDATE=20271130\r\nVOLUME=900\r\nACTIONMODE=0\r\nTitle=\r\n";
// Names the plan and nothing about its amount, days or dates, so the 800 typed before has no place
// in it.
const std::string kDeleteDT0001 =
    "Action=552\r\nJJDJGSDM=50\r\nSENDSN=880101\r\nFUNDCODE=510051\r\nENTRUSTDATE=20261120\r\nSNO=DT0001\r\n";
// A fund row fills in just the code, so the rest are the form's starting values: weekly
// (ACTIONMODE=3) on day 1, from today to tomorrow.
const std::string kApplyAt800 =
    "Action=551\r\nJJDJGSDM=50\r\nFUNDCODE=510051\r\nSENDDAY=1\r\nBEGINDATE=20261215\r\nENDDATE=20261216\r\n"
    "VOLUME=800\r\nACTIONMODE=3\r\nTitle=\r\n";

// The confirmation names DT0001 at 800; a page of the list lands (its
// overlay covers the list only) and hands its first row, DT0002 at 200, to
// the form. "确定" still sends DT0001 at 800.
TEST_F(FundPlanFormTest, YesSendsWhatTheConfirmationNamedAfterAListPageLands) {
    // The two moments at which reading the form anew would pick up the wrong row: while the
    // question is open, and in the tenth of a second between "确定" and the hand-over.
    enum class Lands { BeforeYes, BetweenYesAndTheSend };
    struct LandRow {
        const char* name;
        std::int32_t page;
        const char* button;
        Lands lands;
        const char* landedKey;
        const char* landedValue;
        // A reference to one of the constants above, which outlive the table. It must not be bound
        // to a temporary.
        const std::string& request;
    };
    const std::int32_t apply = VQJJExtendDingTouTradeView::kApplyPage;
    const std::int32_t modify = VQJJExtendDingTouTradeView::kModifyPage;
    const LandRow rows[] = {
        {"change, the page lands before 确定", modify, "修改", Lands::BeforeYes, "sno", "DT0002", kChangeAt800},
        {"change, the page lands after 确定", modify, "修改", Lands::BetweenYesAndTheSend, "sno", "DT0002", kChangeAt800},
        {"delete, the page lands before 确定", modify, "删除", Lands::BeforeYes, "sno", "DT0002", kDeleteDT0001},
        {"delete, the page lands after 确定", modify, "删除", Lands::BetweenYesAndTheSend, "sno", "DT0002",
         kDeleteDT0001},
        {"apply, the page lands before 确定", apply, "申请", Lands::BeforeYes, "jjdm", "160002", kApplyAt800},
        {"apply, the page lands after 确定", apply, "申请", Lands::BetweenYesAndTheSend, "jjdm", "160002", kApplyAt800},
    };
    for (const LandRow& r : rows) {
        SCOPED_TRACE(r.name);
        restartAt800(r.page);
        press(form->m_pToolBar(), r.button);
        ASSERT_NE(comm.alerts.last(), nullptr);
        if (r.lands == Lands::BeforeYes) landFirstPage();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        if (r.lands == Lands::BetweenYesAndTheSend) {
            // Half of the delay, so the page lands after "确定" and before the order is handed over.
            loop->advance(0.05);
            landFirstPage();
        }
        // The landed row is on show.
        ASSERT_TRUE(form->pageDataDic);
        // Makes sure that the form really holds the other row by now. Without that, the right
        // request below would prove nothing.
        EXPECT_EQ(form->pageDataDic->at(r.landedKey), r.landedValue);
        takeAlerts();
        // Together with the 0.05 s some rows have used already, this is past the hand-over in both
        // variants.
        loop->advance(0.11);
        EXPECT_EQ(waitingBody(), r.request);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
    }
}

// "取消" drops what its confirmation held: "确定" of a later confirmation
// sends that one alone, as it named it, whatever lands in between.
TEST_F(FundPlanFormTest, CancelThenYesOfALaterConfirmationSendsOnlyTheLater) {
    // A null amountBetween leaves the 800 typed by the restart in place.
    struct LaterRow {
        const char* name;
        const char* first;
        const char* amountBetween;
        const char* later;
        const std::string& request;
    };
    // The request expected is that of the later button in each row. The first order differs from
    // it in the amount or in its kind, so anything kept from the cancelled one would be noticed.
    const LaterRow rows[] = {
        {"a change cancelled, then a change at 900", "修改", "900", "修改", kChangeAt900},
        {"a change cancelled, then a delete", "修改", nullptr, "删除", kDeleteDT0001},
        {"a delete cancelled, then a change", "删除", nullptr, "修改", kChangeAt800},
    };
    for (const LaterRow& r : rows) {
        SCOPED_TRACE(r.name);
        restartAt800();
        const std::string before = pending();
        press(form->m_pToolBar(), r.first);
        ASSERT_TRUE(comm.alerts.pressLast(1));
        loop->advance(0.5);
        EXPECT_EQ(pending(), before);
        EXPECT_EQ(waiting(), "");
        if (r.amountBetween) type(form->m_ntfAmount(), r.amountBetween);
        press(form->m_pToolBar(), r.later);
        // Lands while the later confirmation is open, so the request can be right just if that
        // confirmation kept its own values.
        landFirstPage();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.11);
        EXPECT_EQ(waitingBody(), r.request);
    }
}

// Another login empties the page (EmptyInterface): the open confirmation
// holds nothing more, and "确定" then sends nothing, neither it nor the row
// shown since, and says so. An order already confirmed and waiting is
// dropped and said the same way.
TEST_F(FundPlanFormTest, AnotherLoginDropsTheConfirmationAndTheOrder) {
    // lookUp is the request the row landing afterwards causes by itself: 145 for a plan, 132 for a
    // fund.
    struct ClearRow {
        const char* name;
        std::int32_t page;
        const char* button;
        bool confirmed;  // "确定" before the page is emptied
        const char* lookUp;
    };
    const std::int32_t apply = VQJJExtendDingTouTradeView::kApplyPage;
    const std::int32_t modify = VQJJExtendDingTouTradeView::kModifyPage;
    const ClearRow rows[] = {
        {"change open", modify, "修改", false, "145"},
        {"delete open", modify, "删除", false, "145"},
        {"apply open", apply, "申请", false, "132"},
        {"change waiting", modify, "修改", true, "145"},
        {"apply waiting", apply, "申请", true, "132"},
    };
    for (const ClearRow& r : rows) {
        SCOPED_TRACE(r.name);
        restartAt800(r.page);
        press(form->m_pToolBar(), r.button);
        ASSERT_NE(comm.alerts.last(), nullptr);
        if (r.confirmed) {
            ASSERT_TRUE(comm.alerts.pressLast(0));
            loop->advance(0.11);
            ASSERT_TRUE(form->ConfirmedWaiting());
            // Removes the confirmation from the record, so the message about the dropped order
            // stands alone in the next check.
            takeAlerts();
        }
        // Called directly, in place of a login by another customer. A waiting order is reported at
        // once; for an open confirmation the message comes when "确定" is pressed.
        form->EmptyInterface();
        if (r.confirmed) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kOrderStale});
            EXPECT_FALSE(form->m_pTimerView) << "nothing waits";
        }
        landFirstPage();
        if (!r.confirmed) {
            // The confirmation is still the last alert at this point, so pressLast reaches it, and
            // exactly one message must follow.
            const std::size_t shown = comm.alerts.alerts().size();
            ASSERT_TRUE(comm.alerts.pressLast(0));
            ASSERT_EQ(comm.alerts.alerts().size(), shown + 1);
            EXPECT_EQ(comm.alerts.last()->content.message, QMBUIBaseTradeView::kOrderStale);
        }
        loop->advance(0.5);
        // Only the landed row's own look-up waits.
        EXPECT_EQ(waiting(), "");
        EXPECT_EQ(pendingAction(), r.lookUp);
        const std::size_t from = sent->sent.size();
        connectionUp();
        // The look-up of the landed row does go out, which shows that the connection report worked
        // and that the order alone was held back.
        EXPECT_EQ(formSent(from), std::vector<std::string>{r.lookUp});
    }
}

// The form empties itself after an order's answer (and on every row it is
// handed): an order confirmed meanwhile, its confirmation open or already
// answered, still goes out as confirmed.
TEST_F(FundPlanFormTest, TheFormEmptyingItselfKeepsTheConfirmedOrder) {
    // The answer to the first order arrives either while the delete is still being asked about or
    // after it was confirmed. The form clears its fields in both cases, and the delete must not
    // depend on them.
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "confirmed before the answer" : "confirmation open at the answer");
        restartAt800();
        // A change confirmed and sent: its answer is still to come.
        press(form->m_pToolBar(), "修改");
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.11);
        connectionUp();
        ASSERT_FALSE(form->ConfirmedWaiting());
        // Then the delete of the plan, the wait for the answer given up.
        cancelOverlay(*form);
        press(form->m_pToolBar(), "删除");
        ASSERT_NE(comm.alerts.last(), nullptr);
        ASSERT_EQ(comm.alerts.last()->content.tag, VQJJExtendDingTouTradeView::kDeleteAlert);
        // The identity is kept because the notice about the answer becomes the last alert;
        // pressLast would then press the notice.
        const platform::AlertId deletion = comm.alerts.last()->id;
        if (answered) {
            ASSERT_TRUE(comm.alerts.press(deletion, 0));
            loop->advance(0.11);
            ASSERT_EQ(waitingBody(), kDeleteDT0001);
        }
        const std::size_t shown = comm.alerts.alerts().size();
        // The answer belongs to the change sent before, not to the delete. It shows its message
        // and empties the form, and the count checks that it adds one alert and no more.
        offer(replyFor("615", form->GetRequesterKey()).field("ErrorMessage", gbk("定投修改成功")));
        ASSERT_EQ(comm.alerts.alerts().size(), shown + 1);
        EXPECT_EQ(comm.alerts.last()->content.message, "定投修改成功");
        EXPECT_EQ(form->m_ntfCode()->text(), "") << "the form emptied itself";
        if (!answered) {
            // The confirmation under the answer's notice.
            ASSERT_TRUE(comm.alerts.press(deletion, 0));
            loop->advance(0.11);
        }
        EXPECT_EQ(waitingBody(), kDeleteDT0001);
        EXPECT_EQ(comm.alerts.alerts().size(), shown + 1) << "nothing said";
        const std::size_t from = sent->sent.size();
        connectionUp();
        EXPECT_EQ(formSent(from), std::vector<std::string>{"552"});
    }
}

// "委托流水号" names the plan by its number, not by the order serial number.
TEST_F(FundPlanFormTest, TheSerialLineOfAConfirmationNamesThePlanNumber) {
    // Both confirmations carry the line, so both buttons are tried on a fresh page.
    for (const char* button : {"修改", "删除"}) {
        SCOPED_TRACE(button);
        TearDown();
        SetUp();
        openPlanRow();
        press(form->m_pToolBar(), button);
        ASSERT_NE(comm.alerts.last(), nullptr);
        const std::string& shown = comm.alerts.last()->content.message;
        // Searched with its line breaks on both sides, so the line has to hold DT0001 and nothing
        // else.
        EXPECT_NE(shown.find("\r\n 委托流水号:DT0001\r\n"), std::string::npos) << shown;
        // The order serial number of the same row must not appear anywhere in the text; it goes
        // into the request as SENDSN.
        EXPECT_EQ(shown.find("880101"), std::string::npos) << shown;
    }
}

// A confirmed order waits for the connection; a row tapped below meanwhile
// asks its look-up, which is written as usual and does not take the
// order's place: the connection's report sends the order, then the look-up,
// each once.
TEST_F(FundPlanFormTest, ALookUpGoesOutAfterAConfirmedOrder) {
    // Each row names the confirmed request and the look-up the tapped row adds behind it.
    struct BehindRow {
        const char* name;
        std::int32_t page;
        const char* button;
        const std::string& request;
        const char* lookUp;
    };
    const BehindRow rows[] = {
        {"a plan tapped under a change", VQJJExtendDingTouTradeView::kModifyPage, "修改", kChangeAt800, "145"},
        {"a plan tapped under a delete", VQJJExtendDingTouTradeView::kModifyPage, "删除", kDeleteDT0001, "145"},
        {"a fund tapped under an application", VQJJExtendDingTouTradeView::kApplyPage, "申请", kApplyAt800, "132"},
    };
    for (const BehindRow& r : rows) {
        SCOPED_TRACE(r.name);
        restartAt800(r.page);
        press(form->m_pToolBar(), r.button);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.11);
        ASSERT_EQ(waitingBody(), r.request);
        takeAlerts();
        // Row 0 is the other plan or fund. Its half second is enough for the look-up to be written
        // while the order still waits.
        tapRow(0);
        // The tapped row is shown, its look-up is written beside the order.
        if (list->IsPlanList())
            EXPECT_EQ(form->pageDataDic->at("sno"), "DT0002");
        else
            EXPECT_EQ(form->pageDataDic->at("jjdm"), "160002");
        EXPECT_EQ(waitingBody(), r.request);
        EXPECT_EQ(pendingAction(), r.lookUp);
        EXPECT_TRUE(form->m_cBeSending);
        if (std::string(r.lookUp) == "145") {
            // Both plans are of fund 510051, so this shows that the look-up names a fund; which
            // plan is on show was checked by its number above.
            EXPECT_EQ(tradetest::requestField(pending(), "FUNDCODE").value_or(""), "510051");
        }
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
        // One report of the connection: the order, then the look-up.
        const std::size_t from = sent->sent.size();
        // A single report must empty both places, the service's waiting order first and the form's
        // pending text second. The order comes first because it was confirmed before the row was
        // tapped.
        connectionUp();
        EXPECT_EQ(formSent(from), (std::vector<std::string>{r.request.substr(7, 3), r.lookUp}));
        EXPECT_EQ(fundtest::requestBody(sent->sent[from]), r.request);
        EXPECT_EQ(waiting(), "");
        EXPECT_EQ(pendingAction(), "none");
        connectionUp();
        EXPECT_EQ(formSent(from).size(), 2u) << "nothing goes twice";
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
    }
}

// A change of plan DT0001 is confirmed. While it is on its way to the
// service's slot, or waits there for the connection (the user hid the
// loading overlay and picked plan DT0002), another change or a delete is
// asked for: refused with a word and no confirmation. The change confirmed
// goes out once when the connection comes; the other plan's look-up after it.
TEST_F(FundPlanFormTest, ASecondPlanOrderIsRefusedUntilTheFirstHasGone) {
    // OnItsWay is the tenth of a second after "确定" in which waiting() is still empty. The refusal
    // has to cover that time too, or a second order could slip in before the first is visible.
    enum class First { OnItsWay, Waiting };
    struct SecondRow {
        const char* name;
        First first;
        const char* button;
        // The first order on its way has no second plan tapped in its case, so no look-up follows
        // it and the list is 615 alone.
        std::vector<std::string> sent;  // the form's requests at the report
    };
    const SecondRow rows[] = {
        {"another change while the first waits", First::Waiting, "修改", {"615", "145"}},
        {"a delete while the first waits", First::Waiting, "删除", {"615", "145"}},
        {"another change while the first is on its way", First::OnItsWay, "修改", {"615"}},
    };
    for (const SecondRow& r : rows) {
        SCOPED_TRACE(r.name);
        restartAt800();
        press(form->m_pToolBar(), "修改");
        ASSERT_TRUE(comm.alerts.pressLast(0));
        if (r.first == First::Waiting) {
            loop->advance(0.11);
            ASSERT_EQ(waitingBody(), kChangeAt800);
            cancelOverlay(*form);
            // A plain tap and not tapRow, which would also move the clock on by half a second.
            tap(list->m_pGridView()->m_pINGridView()->convertPointToView(CGPointMake(40, 10), nullptr));
            ASSERT_EQ(form->pageDataDic->at("sno"), "DT0002");
            // The plan's look-up is on its way too: its overlay given up as well.
            ASSERT_EQ(pendingAction(), "145");
            cancelOverlay(*form);
        }
        // A different amount, so that a change taking over the form's current values would show as
        // VOLUME=900 in the waiting order.
        type(form->m_ntfAmount(), "900");
        takeAlerts();
        press(form->m_pToolBar(), r.button);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kOrderWaiting});
        EXPECT_TRUE(comm.alerts.openAlerts().empty()) << "no confirmation";
        // Gives an order that was still on its way the time to arrive, and a wrongly accepted
        // second one the time to show itself.
        loop->advance(0.2);
        EXPECT_EQ(waitingBody(), kChangeAt800) << "the change confirmed waits, as confirmed";

        const std::size_t from = sent->sent.size();
        connectionUp();
        EXPECT_EQ(formSent(from), r.sent);
        EXPECT_EQ(fundtest::requestBody(sent->sent[from]), kChangeAt800);
        if (r.sent.size() > 1) {
            EXPECT_EQ(tradetest::requestField(sent->sent[from + 1], "FUNDCODE").value_or(""), "510051");
        }
        connectionUp();
        loop->advance(0.5);
        // Compared from the same starting point as before, so the list also proves that the second
        // report added nothing.
        EXPECT_EQ(formSent(from), r.sent) << "nothing more goes out, the change not again";
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
    }
}

// The trade login ends (and may begin anew) while an order is confirmed:
// its confirmation open, between "确定" and its hand-over, or waiting for
// the connection. The order is dropped and the user hears why; nothing of
// it goes out when the connection comes, under the new login either.
TEST_F(FundPlanFormTest, ALogoutDropsAConfirmedOrder) {
    // The three places a confirmed order can be in: held by its open confirmation, between "确定"
    // and the service, or waiting in the service for the connection.
    enum class Stage { Open, HandingOver, Waiting };
    struct LogoutRow {
        const char* name;
        std::int32_t page;
        const char* button;
        Stage stage;
    };
    const std::int32_t apply = VQJJExtendDingTouTradeView::kApplyPage;
    const std::int32_t modify = VQJJExtendDingTouTradeView::kModifyPage;
    // Each of the three orders is taken through each of the three stages.
    const LogoutRow rows[] = {
        {"apply, confirmation open", apply, "申请", Stage::Open},
        {"change, confirmation open", modify, "修改", Stage::Open},
        {"delete, confirmation open", modify, "删除", Stage::Open},
        {"apply, being handed over", apply, "申请", Stage::HandingOver},
        {"change, being handed over", modify, "修改", Stage::HandingOver},
        {"delete, being handed over", modify, "删除", Stage::HandingOver},
        {"apply, waiting", apply, "申请", Stage::Waiting},
        {"change, waiting", modify, "修改", Stage::Waiting},
        {"delete, waiting", modify, "删除", Stage::Waiting},
    };
    const std::string loggedOut = "帐号已经登出。";
    // The shell acts on its messages under a navigation controller.
    auto shell = std::make_shared<QMBUIBaseNavController>(std::make_shared<QMBUIBaseIPadViewController>());
    // The global must point at a live controller while the logout message is handled. The local
    // variable above keeps it alive to the end of the test.
    g_navigationController = shell.get();
    for (const LogoutRow& r : rows) {
        SCOPED_TRACE(r.name);
        restartAt800(r.page);
        press(form->m_pToolBar(), r.button);
        ASSERT_NE(comm.alerts.last(), nullptr);
        if (r.stage != Stage::Open) {
            ASSERT_TRUE(comm.alerts.pressLast(0));
            // 0.11 s is past the hand-over and 0.05 s is before it; the check that follows makes
            // sure the row is really in the stage it names.
            loop->advance(r.stage == Stage::Waiting ? 0.11 : 0.05);
            ASSERT_EQ(waiting() != "", r.stage == Stage::Waiting);
        }
        // Kept because the logout shows alerts of its own, after which the confirmation is no
        // longer the last one.
        const platform::AlertId confirmation = comm.alerts.last()->id;
        std::size_t shown = comm.alerts.alerts().size();
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGOUT, platform::MsgParam(0), platform::MsgParam(0));
        // With a confirmation still open the logout speaks of itself alone, and the loss of the
        // order is told when "确定" is pressed. An order already confirmed has no such later moment,
        // so its message comes at once, before the one about the logout.
        if (r.stage == Stage::Open) {
            EXPECT_EQ(alertsSince(shown), std::vector<std::string>{loggedOut});
        } else {
            EXPECT_EQ(alertsSince(shown), (std::vector<std::string>{QMBConfirmedRequests::kLoginChanged, loggedOut}));
            EXPECT_FALSE(form->m_pTimerView) << "nothing waits";
        }
        // The customer logs in again before anything else happens: "确定"
        // then says that the login it was confirmed under has gone.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        shown = comm.alerts.alerts().size();
        if (r.stage == Stage::Open) {
            ASSERT_TRUE(comm.alerts.press(confirmation, 0));
            EXPECT_EQ(alertsSince(shown), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
            shown = comm.alerts.alerts().size();
        }
        loop->advance(0.5);
        EXPECT_FALSE(form->ConfirmedWaiting());
        EXPECT_EQ(waiting(), "");
        // Counted from here, so requests that went out before the logout do not matter.
        const std::size_t from = sent->sent.size();
        connectionUp();
        EXPECT_EQ(formSent(from), std::vector<std::string>{});
        EXPECT_EQ(alertsSince(shown), std::vector<std::string>{});
    }
    // Cleared while the controller still exists, so later tests do not find a global that refers
    // to this one.
    g_navigationController.reset();
}

// Offers the answer to each kind of order, done and refused, and checks the form at once and again
// after the delayed requests.
TEST_F(FundPlanFormTest, RepliesOfEachAction) {
    struct ReplyRow {
        const char* name;
        std::int32_t page;
        const char* action;
        int errorNo;
        const char* message;
        const char* alert;
        const char* codeAfter;
        const char* amountAfter;
        bool reloads;
        const char* sentAfter;
    };
    const std::int32_t apply = VQJJExtendDingTouTradeView::kApplyPage;
    const std::int32_t modify = VQJJExtendDingTouTradeView::kModifyPage;
    // A change or delete that is done empties the form and reloads the list. An application that
    // is done keeps the fund, clears the amount and asks for the money again. A refusal has a
    // negative error number and leaves the fields as they were, so the user can correct them.
    const ReplyRow rows[] = {
        {"change done", modify, "615", 0, "定投修改成功", "定投修改成功", "", "", true, "none"},
        {"delete done", modify, "552", 0, "定投删除成功", "定投删除成功", "", "", true, "none"},
        {"apply done", apply, "551", 0, "定投申请成功,定投编号:DT0003", "定投申请成功,定投编号:DT0003", "510051", "",
         false, "132"},
        {"change refused", modify, "615", -261, "定投金额低于最低金额100.00", "定投金额低于最低金额100.00", "510051",
         "500.00", false, "none"},
        {"delete refused", modify, "552", -264, "定投计划不存在", "定投计划不存在", "510051", "500.00", false, "none"},
        {"apply refused", apply, "551", -260, "该基金不支持定投", "该基金不支持定投", "510051", "300", false, "none"},
    };
    for (const ReplyRow& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        if (r.page == apply) {
            openFundRow();
            type(form->m_ntfAmount(), "300");
        } else {
            openPlanRow();
        }
        loop->advance(0.2);
        // Emptied so that a request seen after the answer can have come from the answer alone.
        form->m_strSending.Empty();
        // The list's last request text is the baseline: a reload shows as a changed text, since
        // the list's requests are not waited for here.
        const std::string listBefore = tradetest::requestText(*list->m_pComm());
        const int cleared = info.cleared;
        takeAlerts();
        offer(replyFor(r.action, form->GetRequesterKey())
                  .field("ErrorNo", std::to_string(r.errorNo))
                  .field("ErrorMessage", gbk(r.message)));
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert});
        EXPECT_EQ(form->m_ntfCode()->text(), r.codeAfter);
        EXPECT_EQ(form->m_ntfAmount()->text(), r.amountAfter);
        EXPECT_EQ(info.cleared, cleared + (r.reloads ? 1 : 0));
        // The list reloads, and the money is asked, a tenth of a second later.
        EXPECT_EQ(tradetest::requestText(*list->m_pComm()), listBefore);
        // Nothing is written while the reply is still being handled; the requests come once the
        // loop has moved on.
        EXPECT_EQ(pendingAction(), "none");
        loop->advance(0.11);
        const std::string listAfter = tradetest::requestText(*list->m_pComm());
        EXPECT_EQ(listAfter != listBefore, r.reloads);
        if (r.reloads) {
            EXPECT_EQ(tradetest::requestField(listAfter, "Action").value_or(""), "553");
            // The reload starts from the first row again and not from the page shown before, as
            // the list has changed.
            EXPECT_EQ(tradetest::requestField(listAfter, "StartPos").value_or(""), "0");
        }
        EXPECT_EQ(pendingAction(), r.sentAfter);
    }
}

TEST_F(FundPlanFormTest, LookUpAndMoneyFillThePlanAndAvailable) {
    // Opened unanswered, so the look-up and the money can be answered one at a time with checks in
    // between.
    openPlanRow(kPlan, false);
    ASSERT_EQ(pendingAction(), "145");
    const std::int32_t key = sentKey();
    form->m_strSending.Empty();
    const std::size_t shown = info.shown.size();
    answerLookup(key);
    // Taken after the answer, so the checks read the data as the answer left it: the fund's
    // details added to the keys from the plan's row.
    const DingTouPageData& data = *form->pageDataDic;
    EXPECT_EQ(data.at("jjmc"), "中华稳健债券");
    EXPECT_EQ(data.at("gsmc"), "中华基金");
    EXPECT_EQ(data.at("state"), "正常");
    EXPECT_EQ(data.at("price"), "1.0860");
    EXPECT_EQ(data.at("fxjb"), "2");
    EXPECT_EQ(data.at("fxjbmc"), "中低风险");
    // An empty cell is not stored.
    EXPECT_EQ(data.count("sffs"), 0u);
    // The plan's own keys stay.
    EXPECT_EQ(data.at("sendsn"), "880101");
    ASSERT_EQ(info.shown.size(), shown + 1);
    EXPECT_EQ(info.shown.back(), data);
    // The money query follows the look-up's answer by a tenth of a second, so it is not there yet
    // and appears after 0.11 s.
    EXPECT_EQ(pendingAction(), "none");
    loop->advance(0.11);
    EXPECT_EQ(pendingAction(), "132");

    // Two currency rows are sent and the value of the last one stays, 88.50 and not 1200.00.
    offer(replyFor("132", form->GetRequesterKey())
              .field("UsableIndex", "1")
              .grid({{"币种", "可用"}, {"RMB", "1200.00"}, {"USD", "88.50"}}));
    EXPECT_EQ(form->m_btfCanUse()->text(), "88.50");
    // Another view's reply is not the form's.
    offer(replyFor("132", form->GetRequesterKey() + 1).field("UsableIndex", "1").grid({{"a", "b"}, {"x", "5.00"}}));
    EXPECT_EQ(form->m_btfCanUse()->text(), "88.50");
}

// A plan of another fund tapped, then this one: the late answer about the
// other fund is not this plan's fund.
TEST_F(FundPlanFormTest, OnlyTheAnswerToTheLastLookUpIsTaken) {
    openForm(VQJJExtendDingTouTradeView::kModifyPage);
    std::vector<std::string> otherFund = kOtherPlan;
    // The two sample plans share a fund. Giving the first one another code lets the look-ups be
    // told apart by FUNDCODE.
    otherFund[1] = "160002";
    openList(VQJJExtendDingTouTradeView::kPlanListPage, kPlanFields, {kPlanTitles, otherFund, kPlan});
    tapRow(0);
    ASSERT_EQ(tradetest::requestField(pending(), "FUNDCODE").value_or(""), "160002");
    // Each look-up has a new key, and the first one is noted before the second tap replaces the
    // pending text.
    const std::int32_t first = sentKey();
    tapRow(1);
    ASSERT_EQ(tradetest::requestField(pending(), "FUNDCODE").value_or(""), "510051");
    const std::int32_t last = sentKey();
    form->m_strSending.Empty();
    const std::size_t shown = info.shown.size();

    // Arrives after the second plan was chosen. If it were taken, the plan of fund 510051 would be
    // shown under the name of the other fund.
    answerLookup(first, "示例货币A");
    EXPECT_EQ(form->pageDataDic->count("jjmc"), 0u);
    EXPECT_EQ(info.shown.size(), shown);
    EXPECT_TRUE(form->m_pTimerView) << "still waiting for the answer to the last look-up";
    // A late answer must not start the money query either, which would be written within this
    // time.
    loop->advance(0.2);
    EXPECT_EQ(pendingAction(), "none");

    answerLookup(last);
    EXPECT_EQ(form->pageDataDic->at("jjmc"), "中华稳健债券");
    EXPECT_EQ(info.shown.size(), shown + 1);
    loop->advance(0.11);
    EXPECT_EQ(pendingAction(), "132");
}

// No confirmation opens for an order that could not go out: a cell that
// cannot go into a line, or a login record that cannot make the header.
TEST_F(FundPlanFormTest, AFieldThatCannotGoOutIsRefusedBeforeTheConfirmation) {
    // A key names the cell of the form's data to be spoilt; a null key spoils the login record
    // instead, from which the header of a request is made.
    const struct {
        const char* name;
        bool plan;
        const char* button;
        const char* key;  // none: the login record's token
    } rows[] = {
        {"apply", false, "申请", "gsdm"},
        {"change", true, "修改", "sno"},
        {"delete", true, "删除", "sendsn"},
        {"apply under a broken login record", false, "申请", nullptr},
        {"change under a broken login record", true, "修改", nullptr},
        {"delete under a broken login record", true, "删除", nullptr},
    };
    // The login record is global, so a copy is kept to put back in each round.
    const JYServiceLoginData saved = *g_pJYLoginData;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        if (r.plan)
            openPlanRow();
        else
            openFundRow();
        type(form->m_ntfAmount(), "300");
        loop->advance(0.2);
        // The byte 0xC3 alone is the start of a two-byte UTF-8 character with its second byte
        // absent, so it is no valid text. The token in the other branch holds a line break, and
        // requests are made of lines, so it would split into a line of its own.
        if (r.key)
            (*form->pageDataDic)[r.key] = "\xC3";
        else
            std::strcpy(g_pJYLoginData->m_token, "T1\nAction=1");
        takeAlerts();
        const std::string before = pending();
        // The refusal is decided during the press itself, so the login record can be put back
        // right after it, before the expectations run.
        press(form->m_pToolBar(), r.button);
        *g_pJYLoginData = saved;
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{fundpanel::kUnsendable});
        EXPECT_TRUE(comm.alerts.openAlerts().empty());
        loop->advance(0.5);
        EXPECT_EQ(pending(), before);
        EXPECT_FALSE(form->ConfirmedWaiting());
    }
}

// After a change is done the form keeps the plan's data but clears the code. The delete goes by
// the empty code, so a plan the user no longer sees cannot be deleted with one more press.
TEST_F(FundPlanFormTest, AfterAChangeTheEmptyFormRefusesADelete) {
    openPlanRow();
    offer(replyFor("615", form->GetRequesterKey()).field("ErrorMessage", gbk("定投修改成功")));
    loop->advance(0.2);
    takeAlerts();
    EXPECT_EQ(form->m_ntfCode()->text(), "");
    // The plan's data is kept, but the code is gone.
    EXPECT_EQ(form->pageDataDic->at("sno"), "DT0001");
    // Taken after the answer's delayed work has run, so the refusal is compared with a settled
    // state.
    const std::string before = pending();
    press(form->m_pToolBar(), "删除");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{VQJJExtendDingTouTradeView::kBadCode});
    EXPECT_EQ(pending(), before);
}

}  // namespace
