// The customer's plan list (553) of page 4033: its request, the row data
// it hands the change form by the reply's columns, the row taps, and its
// own delete by real taps (the confirmation, the request through the list's
// query's confirmed-request service, the answer that reloads the list, a
// refusal that does not, the plan held while the confirmation is open, the
// pages asked for while the delete waits); "修改" sends nothing. What goes
// out is recorded at the trade dispatcher, which takes everything.
#include "support/ConfirmedProbe.h"
#include "comm/RequestTextSupport.h"
#include "funds/FundListTestSupport.h"
#include "funds/FundPanelSupport.h"
#include "funds/VQJJExtendDingTouQueryApplyView.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::screenReply;

namespace {

// The position of a title is the column number used throughout: 0 is the order date, 4 the fund
// code, 10 the amount, 11 the description. planDeleteText and the confirmation text index the rows
// by the same numbers, so moving a column means changing them and kPlanQueryColumns together.
const std::vector<std::string> kPlanQueryTitles{"委托日期", "委托流水号", "定投编号", "公司代码", "基金代码",  "基金名称",
                                                "扣款日",   "扣款周期",   "开始日期", "结束日期", "投资金额", "投资描述"};
// Twelve cells a row, in the order of the titles. The rows differ in plan number, fund code and
// order date, so a request built from the wrong row fails its comparison; the third has an empty
// description for the confirmation to show.
const ScreenRows kPlanQueryRows{
    {"20261210", "D0001", "S1001", "50", "510051", "中华稳健债券", "15", "0", "20261201", "20271201", "500.00", "养老"},
    {"20261211", "D0002", "S1002", "16", "160001", "示例精选股票", "3", "3", "20261214", "20270614", "200.00", "教育"},
    {"20261212", "D0003", "S1003", "50", "510052", "中华平衡混合", "28", "0", "20270101", "20280101", "1000.00", ""}};
// Each reply key carries its column number as text. The fund name in column 5 has no key here, as
// neither the row data nor the delete request is expected to hold it.
const ScreenFields kPlanQueryColumns{{"OrderDateIndex", "0"}, {"SendSnIndex", "1"},    {"SnoIndex", "2"},
                                     {"jjgsdm", "3"},         {"FundCodeIndex", "4"},  {"kgrqindex", "6"},
                                     {"kgzqindex", "7"},      {"begindateindex", "8"}, {"enddateindex", "9"},
                                     {"tzjeindex", "10"},     {"tzytindex", "11"}};

// A reply's columns less the named keys, the rest in their order. A name that matches no key
// removes nothing, so a misspelt one leaves the full set and the case no longer tests an absence.
ScreenFields planQueryWithout(std::initializer_list<const char*> keys) {
    ScreenFields out;
    for (const auto& f : kPlanQueryColumns)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return f.first == k; })) out.push_back(f);
    return out;
}

// Puts a recording dispatcher in place of the trade dispatcher, so a test reads what went out from
// sent, while replies are fed in by hand through offerTradeReply.
class FundPlanQueryTest : public fundtest::FundListTest {
protected:
    void SetUp() override {
        FundListTest::SetUp();
        // The raw pointer is taken before the move, because the global owns the dispatcher from
        // then on; sent is good only while this dispatcher stays installed.
        auto dispatcher = std::make_unique<reqtest::RecordingDispatcher>();
        sent = dispatcher.get();
        g_pExchangeComm = std::move(dispatcher);
    }
    // The actions of what went out from the from-th text on (under those
    // keys alone, when named).
    std::vector<std::string> sentActions(std::size_t from = 0, const std::vector<std::int32_t>& keys = {}) const {
        std::vector<std::string> actions;
        // Callers note sent->sent.size() before an action and pass it as from, so texts recorded
        // earlier are not counted.
        for (std::size_t i = from; i < sent->sent.size(); ++i) {
            const std::string& text = sent->sent[i];
            // Keys are compared as decimal text. A text without the field gets an empty key, which
            // matches no number, so it is left out when keys are named and kept when none are.
            const std::string key = tradetest::requestField(text, "IphoneKey").value_or("");
            if (!keys.empty() && std::none_of(keys.begin(), keys.end(),
                                              [&key](std::int32_t k) { return std::to_string(k) == key; }))
                continue;
            // A text without an action still adds an empty entry, so it shows up as a mismatch in
            // the comparison instead of vanishing.
            actions.push_back(tradetest::requestField(text, "Action").value_or(""));
        }
        return actions;
    }
    // Reports the connection to whichever dispatcher is installed; the tests call it once a delete
    // waits, to see what then goes out and in which order.
    static void connectionUp() { mgrtest::connectionUp(*g_pExchangeComm); }

    // The whole delete request, compared byte for byte, so field order counts. For the second row
    // it is Action=552, JJDJGSDM=16, SENDSN=D0002, FUNDCODE=160001, ENTRUSTDATE=20261211,
    // SNO=S1002, then the header under the given key.
    static std::string planDeleteText(std::int32_t key, const std::vector<std::string>& plan) {
        return "Action=552\r\nJJDJGSDM=" + plan[3] + "\r\nSENDSN=" + plan[1] + "\r\nFUNDCODE=" + plan[4] +
               "\r\nENTRUSTDATE=" + plan[0] + "\r\nSNO=" + plan[2] + "\r\n" + headerOf(key);
    }
    // A list with the three plans loaded. The delegate is set before the reply is offered, because
    // the reply selects row 0 and that first pick has to be recorded too.
    std::shared_ptr<VQJJExtendDingTouQueryApplyView> plans(const ScreenFields& columns = kPlanQueryColumns) {
        auto screen = makeScreen<VQJJExtendDingTouQueryApplyView>(CGRectMake(0, 350, 899, 354), 4033);
        screen->delegate = &rowPicks;
        tradetest::offerTradeReply(
            screenReply(*screen->m_pComm(), columns, titled(kPlanQueryTitles, kPlanQueryRows), "553"));
        return screen;
    }

    // Borrowed from g_pExchangeComm, which owns it.
    reqtest::RecordingDispatcher* sent = nullptr;
    // Each title is followed by a space, the last one too, so the expected text ends in a space.
    // An item of another type makes the reference cast throw, which fails the test.
    static std::string planQueryButtons(QMBUIBaseSearchView& screen) {
        std::string out;
        for (const auto& item : screen.m_pToolbar()->items())
            out += dynamic_cast<QMBBarButtonItem&>(*item).GetTitleString() + " ";
        return out;
    }
};

TEST_F(FundPlanQueryTest, TheListAsksForThePlansWithItsToolbar) {
    logIn();
    auto screen = makeScreen<VQJJExtendDingTouQueryApplyView>(CGRectMake(0, 350, 899, 354), 4033);
    EXPECT_EQ(planQueryButtons(*screen), "刷新 上页 下页 修改 删除 ");
    expectFirstPageAsked(*screen, "553");
}

TEST_F(FundPlanQueryTest, RowDataFollowsTheReplysColumns) {
    logIn();
    // The data for row 0, read through the column numbers: kkrq is "15" from column 6 and tzje
    // "500.00" from column 10. The description is not part of it.
    const fundplan::PageData first{{"gsdm", "50"},       {"jjdm", "510051"},    {"order", "20261210"}, {"sendsn", "D0001"},
                                   {"sno", "S1001"},     {"enddate", "20271201"}, {"begdate", "20261201"},
                                   {"kkrq", "15"},       {"kkzq", "0"},         {"tzje", "500.00"}};
    // The rows have cells 0 to 11, so column 12 is the first one past the end.
    ScreenFields beyond = planQueryWithout({"SnoIndex"});
    beyond.push_back({"SnoIndex", "12"});
    // The key is present but its value is no number, which has to end like a missing key.
    ScreenFields emptyKey = planQueryWithout({"kgrqindex"});
    emptyKey.push_back({"kgrqindex", ""});
    struct PlanRowCase {
        const char* name;
        ScreenFields columns;
        int row;
        fundplan::PageData data;
    };
    // The row data is all or nothing: one needed column missing or out of range empties the whole
    // result, not just its own entry. The description column is not needed, so its absence changes
    // nothing.
    const PlanRowCase cases[] = {
        {"every column", kPlanQueryColumns, 0, first},
        {"no description column: the data is whole", planQueryWithout({"tzytindex"}), 0, first},
        {"a missing row", kPlanQueryColumns, 3, {}},
        {"a negative row", kPlanQueryColumns, -1, {}},
        {"no company column", planQueryWithout({"jjgsdm"}), 0, {}},
        {"no amount column", planQueryWithout({"tzjeindex"}), 0, {}},
        {"no serial number column", planQueryWithout({"SendSnIndex"}), 0, {}},
        {"an empty column key counts as absent", emptyKey, 0, {}},
        {"a column beyond the row", beyond, 0, {}},
    };
    for (const PlanRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so that columns read from one reply cannot serve the next.
        auto screen = plans(c.columns);
        EXPECT_EQ(screen->getPageDataByIndex(c.row), c.data);
        screen->removeFromSuperview();
    }
    // A later first page without a column forgets it.
    auto screen = plans();
    // Shows that the columns were known before the second reply; without this the empty result
    // below would prove little.
    ASSERT_FALSE(screen->getPageDataByIndex(1).empty());
    ScreenRows table{kPlanQueryTitles, kPlanQueryRows[1]};
    tradetest::offerTradeReply(screenReply(*screen->m_pComm(), planQueryWithout({"FundCodeIndex"}), table, "553"));
    // -1 stands for an absent column. Had the earlier 4 been kept, row 0 of the new reply would
    // still yield a full set of data.
    EXPECT_EQ(screen->FundCodeIndex, -1);
    EXPECT_TRUE(screen->getPageDataByIndex(0).empty());
}

// The picks build up in order: 0 from the reply, then 2 and 1 from the taps, with the list itself
// as the sender.
TEST_F(FundPlanQueryTest, TappedRowsGoToTheFormByNumber) {
    logIn();
    auto screen = plans();
    // Each reply selects its first row.
    EXPECT_EQ(rowPicks.rows, std::vector<int>{0});
    tapRow(*screen, 2);
    tapRow(*screen, 1);
    EXPECT_EQ(rowPicks.rows, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(rowPicks.lastSender, screen.get());
    EXPECT_EQ(screen->m_nSelectRow(), 1);
}

TEST_F(FundPlanQueryTest, TheListsModifySendsNothing) {
    struct ModifyCase {
        const char* name;
        bool loggedIn;
        std::vector<int> posted;
    };
    const ModifyCase cases[] = {
        {"logged in", true, {}},
        {"without a trade login the login opens", false, {3801}},
    };
    for (const ModifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Login state is global, so each case starts by clearing what the one before left.
        QMBServerListDeal::InitAllState(0);
        logIn();
        auto screen = plans();
        const std::string before = tradetest::requestText(*screen->m_pComm());
        // The plans are loaded while logged in and the login is dropped afterwards, so the tap
        // alone meets the missing login.
        if (!c.loggedIn) QMBServerListDeal::InitAllState(0);
        posted.clear();
        tap(centreOf(toolbarButton(*screen, "修改")));
        // Gives anything the tap put off time to run before the checks that nothing was written.
        loop->advance(0.5);
        EXPECT_EQ(tradetest::requestText(*screen->m_pComm()), before);
        EXPECT_EQ(posted, c.posted);
        EXPECT_FALSE(openConfirmation());
        screen->removeFromSuperview();
    }
}

// "删除" by real taps: the confirmation or nothing (a word for a plan that
// cannot go out), "确定" or "取消", the delete waiting for the connection
// at once under the list's query's key, the list's own text untouched.
TEST_F(FundPlanQueryTest, TheListDeletesTheSelectedPlan) {
    // The description is passed apart from the row, because a missing or unreachable description
    // column must show as empty although the row's own cell holds one, such as "教育".
    const auto confirmation = [](const std::vector<std::string>& plan, const std::string& description) {
        return "您确定要删除所选定投基金吗？\r\n基金代码:" + plan[4] + "\r\n委托金额:" + plan[10] + "\r\n委托日期:" +
               plan[0] + "\r\n投资描述:" + description;
    };
    // Column 20 lies past the twelve cells. For the description this means empty words and a
    // delete that still goes out, unlike a missing plan number, which stops it.
    ScreenFields beyondDescription = planQueryWithout({"tzytindex"});
    beyondDescription.push_back({"tzytindex", "20"});
    // An empty confirm means that no confirmation may open; then alerts is what is checked, and
    // button and sends are not used. Button 0 is "确定" and 1 is "取消".
    struct DeleteCase {
        const char* name;
        ScreenFields columns;
        int row;
        bool loggedIn;
        std::optional<std::string> confirm;
        int button;
        bool sends;
        std::function<void(VQJJExtendDingTouQueryApplyView&)> spoil = nullptr;
        std::vector<std::string> alerts = {};  // instead of a confirmation
    };
    // The line break would make the rest of the token a second Action line in the request header,
    // so the delete must be turned down before the user is asked.
    const auto brokenLogin = [](VQJJExtendDingTouQueryApplyView&) { std::strcpy(g_pJYLoginData->m_token, "T1\nAction=1"); };
    // Changes the loaded cell itself, the plan number of row 1, so the case using it has to select
    // row 1.
    const auto brokenCell = [](VQJJExtendDingTouQueryApplyView& screen) {
        (*screen.m_ayGridData())[1][2] = "S1002\r\nAction=551";
    };
    const DeleteCase cases[] = {
        {"the first plan", kPlanQueryColumns, 0, true, confirmation(kPlanQueryRows[0], "养老"), 0, true},
        {"a tapped plan", kPlanQueryColumns, 1, true, confirmation(kPlanQueryRows[1], "教育"), 0, true},
        {"an empty description", kPlanQueryColumns, 2, true, confirmation(kPlanQueryRows[2], ""), 0, true},
        {"no description column", planQueryWithout({"tzytindex"}), 1, true, confirmation(kPlanQueryRows[1], ""), 0,
         true},
        {"a description column beyond the row", beyondDescription, 1, true, confirmation(kPlanQueryRows[1], ""), 0,
         true},
        {"取消 sends nothing", kPlanQueryColumns, 1, true, confirmation(kPlanQueryRows[1], "教育"), 1, false},
        {"no plan number column: nothing", planQueryWithout({"SnoIndex"}), 0, true, std::nullopt, 0, false},
        {"no order date column: nothing", planQueryWithout({"OrderDateIndex"}), 0, true, std::nullopt, 0, false},
        {"without a trade login: nothing", kPlanQueryColumns, 0, false, std::nullopt, 0, false},
        {"a login record that cannot make the header", kPlanQueryColumns, 1, true, std::nullopt, 0, false, brokenLogin,
         {fundpanel::kUnsendable}},
        {"a plan number with a line break", kPlanQueryColumns, 1, true, std::nullopt, 0, false, brokenCell,
         {fundpanel::kUnsendable}},
    };
    // A spoiled token sits in a global record; this copy is put back after each tap so that it
    // does not reach the later cases.
    const JYServiceLoginData saved = *g_pJYLoginData;
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::InitAllState(0);
        logIn();
        auto screen = plans(c.columns);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        // The reply has already selected row 0, so that case also covers a delete without any tap
        // on a row.
        if (c.row != 0) tapRow(*screen, c.row);
        ASSERT_EQ(screen->m_nSelectRow(), c.row);
        if (!c.loggedIn) QMBServerListDeal::InitAllState(0);
        // Runs after loading and selecting and before the tap, so the damage meets the delete and
        // not the list's own request.
        if (c.spoil) c.spoil(*screen);
        // Clears earlier alerts, so that the check below sees those of the tap alone.
        takeAlerts();
        const std::string before = tradetest::requestText(query);
        tap(centreOf(toolbarButton(*screen, "删除")));
        *g_pJYLoginData = saved;
        EXPECT_EQ(openConfirmation(), c.confirm);
        if (!c.confirm) {
            EXPECT_EQ(takeAlerts(), c.alerts);
            // When no confirmation opens, the list's request text must be untouched and no delete
            // may be left waiting.
            EXPECT_EQ(tradetest::requestText(query), before);
            EXPECT_FALSE(query.ConfirmedWaiting());
            screen->removeFromSuperview();
            continue;
        }
        const auto* shown = comm.alerts.openAlerts().back();
        EXPECT_EQ(shown->content.tag, VQJJExtendDingTouQueryApplyView::kDeleteAlertTag);
        EXPECT_EQ(shown->content.alignment, 0);
        // Written from the first request number on, as planDeleteText's header.
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        // The delete waits under a key of its own, which is looked up here because both its text
        // and its answer carry it. After "取消" nothing waits, and the expected text is empty.
        const std::int32_t key = c.sends ? testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()) : 0;
        const std::string expected = c.sends ? planDeleteText(key, kPlanQueryRows[static_cast<std::size_t>(c.row)]) : "";
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), expected);
        EXPECT_EQ(tradetest::requestText(query), before) << "the list's own text stays";
        EXPECT_EQ(screen->m_pTimerView != nullptr, c.sends) << "the overlay while the delete waits";
        const std::size_t from = sent->sent.size();
        connectionUp();
        if (c.sends) {
            EXPECT_EQ(sentActions(from, {key}), std::vector<std::string>{"552"});
            // The text at from is the first one out after the connection's report, so this checks
            // both the order and that the delete was not rewritten while it waited.
            EXPECT_EQ(sent->sent.at(from), expected) << "the delete goes first, as it waited";
        }
        // The connection's report also sends the list's own page request when there is one; a
        // second action under that key would mean the delete had been written into the list's
        // query.
        EXPECT_EQ(sentActions(from, {query.GetRequesterKey()}),
                  before.empty() ? std::vector<std::string>{} : std::vector<std::string>{"553"})
            << "nothing else under the list's key";
        EXPECT_FALSE(query.ConfirmedWaiting());
        screen->removeFromSuperview();
    }
}

// The delete's answer reaches the list's query: an accepted delete shows
// the server's words and asks for the first page again, so the plan is
// gone from the list; a refusal shows its words and keeps the rows.
TEST_F(FundPlanQueryTest, AnAcceptedDeleteReloadsTheList) {
    // An ErrorNo of "0" accepts and "-1" refuses. The case without words shows that the reload
    // depends on the number and not on there being a message to show.
    struct AnswerCase {
        const char* name;
        const char* errorNo;
        const char* message;
        bool reloads;
    };
    const AnswerCase cases[] = {
        {"accepted", "0", "定投计划已删除", true},
        {"accepted without words", "0", "", true},
        {"refused", "-1", "定投计划不存在", false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        auto screen = plans();
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        tapRow(*screen, 1);
        tap(centreOf(toolbarButton(*screen, "删除")));
        ASSERT_TRUE(comm.alerts.pressLast(0));
        ASSERT_EQ(tradetest::requestField(testsupport::waitingText(query.Confirmed()), "Action"), "552");
        const std::int32_t key = testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey());
        const std::size_t from = sent->sent.size();
        connectionUp();
        ASSERT_EQ(sentActions(from, {key}), std::vector<std::string>{"552"});
        // One answer is outstanding once the delete has gone out; the count must be back at 0
        // after the reply, whether it accepts or refuses.
        ASSERT_EQ(query.Confirmed().AwaitingAnswers(), 1u);
        takeAlerts();
        // Moves the list off its first page, so that a reload shows as StartPos going back to 0
        // and a refusal as an unchanged request text.
        query.setM_StartPos(11);
        const std::string before = tradetest::requestText(query);
        // The answer under the delete's own key, handed on to the list.
        testserver::ReplyText reply;
        reply.field("Action", "552")
            .field("IphoneKey", std::to_string(key))
            .field("ErrorNo", c.errorNo)
            .field("ErrorMessage", testserver::account::gbk(c.message));
        tradetest::offerTradeReply(reply.text());
        // An empty message must raise no alert at all, not an empty one.
        const std::vector<std::string> words = *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(takeAlerts(), words);
        const std::string after = tradetest::requestText(query);
        if (c.reloads) {
            EXPECT_EQ(tradetest::requestField(after, "Action"), "553");
            EXPECT_EQ(tradetest::requestField(after, "StartPos"), "0");
        } else {
            EXPECT_EQ(after, before) << "no page asked";
        }
        // The reload has been asked for but no reply to it is offered, so the three rows stay in
        // both outcomes.
        EXPECT_EQ(screen->m_ayGridData()->size(), kPlanQueryRows.size());
        EXPECT_EQ(query.Confirmed().AwaitingAnswers(), 0u);
        screen->removeFromSuperview();
    }
}

// A reply that lands while the confirmation is open selects row 0 again;
// "确定" still deletes the plan the confirmation named.
TEST_F(FundPlanQueryTest, TheConfirmedPlanIsDeletedAfterALateReply) {
    logIn();
    auto screen = plans();
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    tapRow(*screen, 2);
    tap(centreOf(toolbarButton(*screen, "删除")));
    ASSERT_TRUE(openConfirmation());
    tradetest::offerTradeReply(screenReply(query, kPlanQueryColumns, titled(kPlanQueryTitles, kPlanQueryRows), "553"));
    // Makes sure that the late reply did move the selection; otherwise the test would pass without
    // trying anything.
    ASSERT_EQ(screen->m_nSelectRow(), 0);
    QMBExchangeDealRequest::ResetWriterState(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(testsupport::waitingText(query.Confirmed()),
              planDeleteText(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()), kPlanQueryRows[2]));
}

// A delete confirmed and waiting for the connection keeps its place: "刷新"
// and "下页" write their pages beside it, a second "删除" is refused with a
// word; the connection's report sends the delete, then the page, each once.
TEST_F(FundPlanQueryTest, ADeleteWaitingForTheConnectionKeepsItsPlace) {
    // sent lists the actions in the order they must go out, the delete's 552 ahead of the page's
    // 553. The second "删除" adds no action, only the word that one is already waiting.
    struct WaitCase {
        const char* name;
        const char* button;  // tapped while the delete waits
        std::vector<std::string> sent;
        std::vector<std::string> alerts;
    };
    const WaitCase cases[] = {
        {"刷新", "刷新", {"552", "553"}, {}},
        {"下页", "下页", {"552", "553"}, {}},
        {"another 删除", "删除", {"552"}, {kConfirmedWaiting}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        // Not made by plans(), because this reply needs a MaxCount beyond its three rows for "下页"
        // to have a page to ask for.
        auto screen = makeScreen<VQJJExtendDingTouQueryApplyView>(CGRectMake(0, 350, 899, 354), 4033);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        // Thirty plans on the server: there is a next page.
        tradetest::offerTradeReply(screenReply(query, [] {
            ScreenFields fields = kPlanQueryColumns;
            fields.push_back({"MaxCount", "30"});
            return fields;
        }(), titled(kPlanQueryTitles, kPlanQueryRows), "553"));
        tapRow(*screen, 1);
        tap(centreOf(toolbarButton(*screen, "删除")));
        // The request number as the expected text counts it.
        QMBExchangeDealRequest::ResetWriterState(0);
        // The request is written when "确定" is pressed, so the reset of the request number has to
        // come before this line.
        ASSERT_TRUE(comm.alerts.pressLast(0));
        const std::int32_t key = testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey());
        const std::string deletion = planDeleteText(key, kPlanQueryRows[1]);
        ASSERT_EQ(testsupport::waitingText(query.Confirmed()), deletion);
        takeAlerts();
        // The user gives up waiting, and picks another plan.
        ASSERT_TRUE(screen->m_pTimerView);
        // Cancelling ends the overlay but not the delete, which is still expected to wait with the
        // same text below.
        tap(centreOf(screen->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag)));
        loop->advance(0.02);
        // Another row is selected on purpose: a waiting text built again from the selection would
        // name S1003 instead of S1002.
        tapRow(*screen, 2);
        tap(centreOf(toolbarButton(*screen, c.button)));
        EXPECT_EQ(takeAlerts(), c.alerts);
        EXPECT_FALSE(openConfirmation());
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), deletion) << "the delete waits as confirmed";
        const std::size_t from = sent->sent.size();
        connectionUp();
        // Both keys are passed, as the delete goes out under its own and the page under the
        // list's.
        ASSERT_EQ(sentActions(from, {key, query.GetRequesterKey()}), c.sent);
        EXPECT_EQ(sent->sent[from], deletion);
        // The page that goes out is the one asked for during the wait: "下页" starts at 11, "刷新" at
        // 0. With a refused second delete there is no page text to look at.
        if (c.sent.size() > 1) {
            EXPECT_EQ(tradetest::requestField(sent->sent[from + 1], "StartPos"),
                      std::string(c.button) == "下页" ? "11" : "0");
        }
        // A repeated connection report must find nothing left to send, or the same plan would be
        // put up for deletion twice.
        connectionUp();
        EXPECT_EQ(sentActions(from, {key, query.GetRequesterKey()}), c.sent) << "nothing twice";
        screen->removeFromSuperview();
    }
}

}  // namespace
