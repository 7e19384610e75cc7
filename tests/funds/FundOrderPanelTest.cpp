// The fund order pages with their panels, made by the page factory and
// shown in a window: the look-up, money, shares and positions replies into
// the fields, the input checks, each order's confirmation and request, the
// exchange-listed panels' shareholder accounts, and the code a row of the
// fund shares hands over. Replies are offered to the trade dispatcher by
// hand; requests are read where they wait for the connection.
#include "support/ConfirmedProbe.h"
#include "comm/ManagerTestSupport.h"
#include "core/FreshDocuments.h"
#include "core/QMBServerListDeal.h"
#include "funds/FundPanelSupport.h"
#include "funds/FundUiTestSupport.h"
#include "funds/FundsShellHooks.h"
#include "funds/QMBUIFundBaseINView.h"
#include "funds/QMBUIFundBaseOUTView.h"
#include "funds/QMBUIFundOrderPanel.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/QtViews.h"
#include "shell/QMBBarButtonItem.h"
#include "shell/QMBConfirmedRequests.h"
#include "shell/QMBUIBaseMessage.h"
#include "shell/QMBUIBaseNavController.h"
#include "shell/ShellGlobals.h"
#include "shell/VQUIDropPickerView.h"
#include "testserver/AccountScript.h"
#include "testserver/Wire.h"
#include "trade/FormSupport.h"
#include "trade/QMBUIBaseJYClientList.h"
#include "trade/TradeTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testserver::account::gbk;

// Each test here drives one page through the same loop: type a fund code, read the look-up it
// writes from the panel's pending buffer, offer a reply under that look-up's key, advance the loop
// for the follow-up request, then press "确定" and answer the alert. The confirmed order is kept
// apart from the pending buffer, so pending() and ordered() read two different places. open() has
// to come first, since out() and in() dereference the page it makes. Replies and time are both
// given by hand, so nothing moves between two steps unless the test advances the loop.
class FundOrderPanelTest : public fundtest::FundTradeTest {
protected:
    // The page was put up last, so it is closed first, while the base fixture's window and loop
    // are still in place.
    void TearDown() override {
        closePage(screen);
        FundTradeTest::TearDown();
    }

    // The page as the factory makes it, shown as the workspace shows it.
    void open(std::uint32_t page) {
        // Table-driven tests call open() once per row, so the page of the row before has to go or
        // two pages would share the window. On the first call `screen` is still null, which
        // closePage has to accept.
        closePage(screen);
        // A page number that yields some other kind of view gives null here. The assertion after
        // it returns from open() alone, not from the test, so a caller that must stop wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        screen = std::dynamic_pointer_cast<QMBUIFundPanelSearchView>(
            QMBUIBaseJYClientList::GetBaseSearchView(page, CGRectMake(0, 0, 899, 335)));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
        screen->viewDidAppear(true);
        // The look-up 0.5 s after appearing finds no code yet.
        loop->advance(0.5);
    }
    // The cast is to a reference, so asking for the wrong kind of panel throws std::bad_cast
    // instead of handing back null. Pages 4001 to 4003 are reached through out(), 4004 to 4006
    // through in().
    QMBUIFundBaseOUTView& out() { return *dynamic_cast<QMBUIFundBaseOUTSearchView&>(*screen).m_pDateView(); }
    QMBUIFundBaseINView& in() { return *dynamic_cast<QMBUIFundBaseINSearchView&>(*screen).m_pDateView(); }

    // The common head of the replies; a caller adds its own fields and grid. The key decides who
    // takes the reply: look-up answers go out under sentKey(), money, shares and order answers
    // under the panel's GetRequesterKey(), and the grid's rows under the key of the page's own
    // m_pComm().
    testserver::ReplyText replyFor(const char* action, std::int32_t key) {
        testserver::ReplyText reply;
        reply.field("Action", action).field("IphoneKey", std::to_string(key)).field("ErrorNo", "0");
        return reply;
    }
    void offer(const testserver::ReplyText& reply) { tradetest::offerTradeReply(reply.text()); }
    // Reading also empties the record, so a second call returns just what was shown since the
    // first. It also drops an open confirmation from the record; a test that still has to press
    // one by its id counts the alerts instead.
    std::vector<std::string> takeAlerts() {
        std::vector<std::string> shown = comm.alertMessages();
        comm.alerts.clear();
        return shown;
    }
    // The requester key of the request waiting to go out, as a server reads it.
    static std::int32_t sentKey(const QMBUIBaseTradeView& view) {
        // The key is read from the request text itself, so this has to be called before
        // m_strSending is emptied or overwritten by the next look-up. A request without the field
        // gives 0.
        return std::atoi(tradetest::requestField(tradetest::requestText(view.m_strSending), "IphoneKey")
                             .value_or("0")
                             .c_str());
    }
    // The look-up waiting to go out answered with one fund.
    void answerOutLookup(const char* company = "98") {
        // The index fields hold column numbers as text and the grid's first row is its heading.
        // JJGSDM "0" therefore points at the cell under "gs", which is `company`, and PriceIndex
        // "3" at "1.2340".
        offer(replyFor("145", sentKey(out()))
                  .field("JJGSDM", "0").field("JJMCIndex", "1").field("JJStateIndex", "2").field("PriceIndex", "3")
                  .grid({{"gs", "mc", "zt", "jz"}, {company, gbk("华夏成长"), gbk("正常"), "1.2340"}}));
    }
    // The look-up answered, then the available amount it asks for.
    void answerOutFully(const char* company = "98") {
        // The panel writes its follow-up request 0.1 s after the look-up's answer, hence the pause
        // before that request is answered. A redemption asks for fund shares (137), where the row
        // is found by its code in column 0; the other orders ask for money (132) with the amount
        // named by UsableIndex. Both read "800" from column 1.
        answerOutLookup(company);
        loop->advance(0.1);
        const bool redeem = out().IsRedeem();
        offer(replyFor(redeem ? "137" : "132", out().GetRequesterKey())
                  .field(redeem ? "JJDMIndex" : "UsableIndex", redeem ? "0" : "1").field("JJKYIndex", "1")
                  .grid({{"a", "b"}, {out().m_ntfCode()->text(), "800"}}));
        // The follow-up request was answered by hand but still sits in the buffer. Dropping it
        // lets a later pending() show what the next step wrote and nothing older.
        out().m_strSending.Empty();
    }
    // A finger on the button, then on row `row` of the list it opens and its OK.
    void choose(platform::UIView* button, int row, const char* title) {
        // The tap goes through the window at the button's centre, so the button has to be
        // uncovered: a waiting overlay must be cancelled before this is called. The list is then
        // looked for in the window, not in the panel.
        tap(centreOf(button));
        VQUIDropPickerView* list = fundtest::openList(window.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->titleView()->getText(), title);
        // Selecting a row does not settle the choice; the field takes it over after the list's own
        // OK is tapped.
        list->pickerView()->selectRow(row, 0, false);
        tap(centreOf(list->toolBar()->buttonSelect()));
        loop->advance(0.15);
    }
    // The header, with the requester key in it, is cut off, so tests can compare the whole body as
    // a fixed string. An empty buffer gives "", which is how the tests say that nothing was asked.
    std::string pending(const QMBUIBaseTradeView& view) { return fundtest::requestBody(tradetest::requestText(view.m_strSending)); }
    // The confirmed order waiting for the connection, before its header.
    static std::string ordered(QMBUIBaseTradeView& view) { return fundtest::requestBody(testsupport::waitingText(view.Confirmed())); }

    // Members go in reverse order of declaration, so `screen` is released before the connection
    // and the documents its page works with.
    FreshDocuments docs{FreshDocuments::Bundle::Shipped};
    mgrtest::ScopedComm comm;
    std::shared_ptr<QMBUIFundPanelSearchView> screen;
};

TEST_F(FundOrderPanelTest, EachPageHasItsPanelAtTheLeftAndItsQuery) {
    // `listed` picks the panel class and with it the accessor to use. The page number and the
    // panel's function number are the same in each row, and later tests rely on that when they
    // compare an alert's tag with the page.
    struct PageRow {
        std::uint32_t page;
        std::uint32_t function;
        const char* head;
        const char* amount;
        const char* canUse;
        bool listed;
    };
    const PageRow rows[] = {
        {4001, 4001, "基金认购", "认购金额", "可用资金", false},
        {4002, 4002, "基金申购", "申购金额", "可用资金", false},
        {4003, 4003, "基金赎回", "赎回份额", "可用份额", false},
        {4004, 4004, "场内基金认购", "认购金额", "可用资金", true},
        {4005, 4005, "场内基金申购", "申购金额", "可用资金", true},
        {4006, 4006, "场内基金赎回", "赎回份额", "可用份额", true},
    };
    for (const PageRow& r : rows) {
        SCOPED_TRACE(r.page);
        open(r.page);
        EXPECT_EQ(g_nPageType, static_cast<std::int32_t>(r.page));
        EXPECT_EQ(screen->m_nTradeType, static_cast<std::int32_t>(r.page));
        // Just the x of the grid is compared: it starts at 320, where the 320 wide panel ends.
        EXPECT_EQ(testsupport::rectText(screen->m_pGridView()->frame()).substr(0, 4), "320,");
        // This query is the grid's and waits in the page's own m_pComm(), not in the panel's
        // buffer. Listed pages ask for positions (117), the others for fund shares (137).
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(*screen->m_pComm()), "Action"),
                  std::string(r.listed ? "117" : "137"));
        QMBUIBaseTradeView* panel = r.listed ? static_cast<QMBUIBaseTradeView*>(&in()) : &out();
        EXPECT_EQ(testsupport::rectText(panel->frame()), "0,0 320x335");
        EXPECT_EQ(screen->delegate.get(), screen->RowPanel()) << "picked rows go to the panel";
        if (r.listed) {
            EXPECT_EQ(in().m_nFunctionID, r.function);
            EXPECT_EQ(in().m_headString, r.head);
            EXPECT_EQ(in().m_lblCount()->text(), r.amount);
            EXPECT_EQ(in().m_lblCanUse()->text(), r.canUse);
            EXPECT_EQ(in().m_btfPrice()->isHidden(), r.page != 4004) << "only subscribing shows the price";
            // The toolbar is 44 high and sits at the bottom of the 335 high page, so its top is at
            // 291.
            EXPECT_EQ(in().m_pToolBar()->frame().origin.y, 335 - 44);
        } else {
            EXPECT_EQ(out().m_nFunctionID, r.function);
            EXPECT_EQ(out().m_headString, r.head);
            EXPECT_EQ(out().m_lblCount()->text(), r.amount);
            EXPECT_EQ(out().m_lblCanUse()->text(), r.canUse);
            // The field for the redemption choice is not merely hidden on the two buying pages, it
            // is null. Code that reads it has to check the page first, as the next lines do.
            EXPECT_EQ(out().m_btfRedeemType() != nullptr, r.page == 4003);
            if (r.page == 4003) {
                EXPECT_EQ(out().m_btfRedeemType()->text(), "取消");
            }
        }
    }
}

// Every field of every panel shows whole above the toolbar, apart from the
// others (the redemption panel has a row more than the others).
TEST_F(FundOrderPanelTest, EveryFieldShowsAboveTheToolbar) {
    for (std::uint32_t page : {4001u, 4002u, 4003u, 4004u, 4005u, 4006u}) {
        SCOPED_TRACE(page);
        open(page);
        // The two panel classes are brought to their common base so that one walk over the
        // subviews serves all six pages.
        QMBUIBaseTradeView* panel = page >= 4004 ? static_cast<QMBUIBaseTradeView*>(&in()) : &out();
        platform::UIToolbar* toolbar = page >= 4004 ? in().m_pToolBar() : out().m_pToolBar();
        ASSERT_NE(toolbar, nullptr);
        // Text fields are collected from the view tree instead of being named, so a field added to
        // a panel later is checked as well. Hidden ones, such as the price on 4005, take no
        // visible room and are left out.
        std::vector<CGRect> fields;
        for (const auto& view : panel->subviews())
            if (dynamic_cast<platform::UITextField*>(view.get()) && !view->isHidden()) fields.push_back(view->frame());
        // Without a lower bound an empty list would pass the loop below without a single check.
        ASSERT_GE(fields.size(), 5u);
        // Subviews come in the order they were added, which need not be their order on the screen.
        // Once sorted by their top edge, comparing each field with the one before it is enough to
        // find an overlap in this single column.
        std::sort(fields.begin(), fields.end(), [](const CGRect& a, const CGRect& b) { return a.origin.y < b.origin.y; });
        for (std::size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(fields[i].origin.y, 0);
            EXPECT_LE(fields[i].origin.y + fields[i].size.height, toolbar->frame().origin.y);
            if (i > 0) {
                EXPECT_GE(fields[i].origin.y, fields[i - 1].origin.y + fields[i - 1].size.height);
            }
        }
        // The redemption choice is opened by a button laid over its field. If the extra row moved
        // one without the other, a finger on the field would miss the button.
        if (page == 4003) {
            testsupport::saveScreenshot(platform::grabScreen(), "fund_redeem_panel.png");
            EXPECT_EQ(testsupport::rectText(out().m_btnRedeemType()->frame()),
                      testsupport::rectText(out().m_btfRedeemType()->frame()))
                << "the button still lies over its field";
        }
    }
}

TEST_F(FundOrderPanelTest, TheSixthCharacterLooksTheFundUpAndTheRowsFillTheFields) {
    open(4001);
    QMBUIFundBaseOUTView& panel = out();
    EXPECT_EQ(panel.m_ntfCode()->textColor(), tradeform::labelColour()) << "typed text in the labels' colour";
    // Five characters are set first and the sixth is sent as a real key press, so the step from
    // five to six goes through the line edit just as a user's typing does.
    type(panel.m_ntfCode(), "00001");
    EXPECT_EQ(pending(panel), "") << "five characters ask nothing";
    QTest::keyClicks(platform::lineEditOf(panel.m_ntfCode()), "0");
    // JJDJGSDM is sent empty because the company is what the look-up is meant to find out.
    EXPECT_EQ(pending(panel), "Action=145\r\nFUNDCODE=000010\r\nJJDJGSDM=\r\n");

    // `keys` are the reply's index fields and `grid` its rows with the heading first. `asksMoney`
    // tells whether a company came out of the reply, which is what makes the panel go on to ask
    // for the money.
    struct LookupRow {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        std::vector<std::vector<std::string>> grid;
        const char* fund;
        const char* state;
        const char* value;
        bool asksMoney;
    };
    const std::vector<std::vector<std::string>> twoRows = {
        {"gs", "mc", "zt", "jz"}, {"11", "first", "a", "1.0"}, {"22", "second", "", "2.0"}};
    // With twoRows the panel runs through both data rows and keeps the second: company "22", name
    // "second", value "2.0". The second row's state cell is "", and that replaces the first row's
    // "a". An index of 7 in rows of four cells leaves the name alone, while PriceIndex 3 in the
    // same reply is still read.
    const LookupRow rows[] = {
        {"the last row wins, an empty cell empties",
         {{"JJGSDM", "0"}, {"JJMCIndex", "1"}, {"JJStateIndex", "2"}, {"PriceIndex", "3"}}, twoRows, "second", "", "2.0",
         true},
        {"a missing column is skipped", {{"JJGSDM", "0"}, {"JJMCIndex", "1"}}, twoRows, "second", "", "", true},
        {"a column beyond the row is skipped", {{"JJGSDM", "0"}, {"JJMCIndex", "7"}, {"PriceIndex", "3"}}, twoRows, "",
         "", "2.0", true},
        {"no data rows", {{"JJGSDM", "0"}, {"JJMCIndex", "1"}}, {{"gs", "mc"}}, "", "", "", false},
    };
    for (const LookupRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Asking again also clears the fields of the last answer. The third case depends on it: it
        // expects an empty name although the case before left "second" there.
        panel.OnInquireFundCode();
        // The key has to be saved before the buffer is emptied on the next line, or the reply
        // below would go out under key 0.
        const std::int32_t lookupKey = sentKey(panel);
        panel.m_strSending.Empty();
        auto reply = replyFor("145", lookupKey);
        for (const auto& [key, value] : r.keys) reply.field(key, value);
        offer(reply.grid(r.grid));
        EXPECT_EQ(panel.m_btfName()->text(), r.fund);
        EXPECT_EQ(panel.m_btfState()->text(), r.state);
        EXPECT_EQ(panel.m_btfPrice()->text(), r.value);
        // Each reply that has data rows puts the company in column 0, so the last row gives "22".
        // With a heading alone the company stays empty and no money is asked for.
        EXPECT_EQ(panel.m_nsGSDM, r.asksMoney ? "22" : "");
        loop->advance(0.1);
        EXPECT_EQ(pending(panel), r.asksMoney ? "Action=132\r\nStartPos=0\r\nMaxCount=200\r\n" : "");
        // The money request is dropped so that the next case finds in the buffer what its own
        // look-up writes.
        panel.m_strSending.Empty();
    }
}

TEST_F(FundOrderPanelTest, MoneyAndSharesRepliesFillTheAvailableField) {
    open(4001);
    QMBUIFundBaseOUTView& buy = out();
    // UsableIndex 1 reads "1000.00", then "20.00"; the row {"short"} has no column 1 and is passed
    // over, so "20.00" stays. The currency in column 0 plays no part in the choice.
    offer(replyFor("132", buy.GetRequesterKey()).field("UsableIndex", "1")
              .grid({{"bz", "ky"}, {"RMB", "1000.00"}, {"USD", "20.00"}, {"short"}}));
    EXPECT_EQ(buy.m_btfCanUse()->text(), "20.00") << "the last row that has the column";

    open(4003);
    // Opening 4003 closed the page `buy` refers to, so the new panel needs a reference of its own
    // and `buy` must not be used from here on.
    QMBUIFundBaseOUTView& redeem = out();
    // The shares reply lists many funds and the panel picks its own by the code in the field, so
    // the code has to be there before the reply comes.
    type(redeem.m_ntfCode(), "000011");
    struct SharesRow {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        const char* shown;
    };
    // The two code columns disagree on purpose. Searched by column 1, 000011 is in the first data
    // row and gives "5". Searched by column 0 it is in the second and third, and the first match,
    // "7", wins over "9". That is the reverse of the money reply, where the last row wins.
    const std::vector<std::vector<std::string>> grid = {
        {"dm", "xx", "ky"}, {"000010", "000011", "5"}, {"000011", "000010", "7"}, {"000011", "x", "9"}};
    // The first case names both code columns, which shows that FundCodeIndex is preferred when a
    // reply carries it. Without JJKYIndex there is no cell to show, so the field stays empty.
    const SharesRow rows[] = {
        {"by FundCodeIndex", {{"FundCodeIndex", "1"}, {"JJDMIndex", "0"}, {"JJKYIndex", "2"}}, "5"},
        {"by JJDMIndex without FundCodeIndex", {{"JJDMIndex", "0"}, {"JJKYIndex", "2"}}, "7"},
        {"no available column", {{"JJDMIndex", "0"}}, ""},
    };
    for (const SharesRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared between cases, so that a number seen below comes from this reply and not from
        // the one before.
        redeem.m_btfCanUse()->setText("");
        auto reply = replyFor("137", redeem.GetRequesterKey());
        for (const auto& [key, value] : r.keys) reply.field(key, value);
        offer(reply.grid(grid));
        EXPECT_EQ(redeem.m_btfCanUse()->text(), r.shown);
    }
    type(redeem.m_ntfCode(), "000099");
    offer(replyFor("137", redeem.GetRequesterKey()).field("JJDMIndex", "0").field("JJKYIndex", "2").grid(grid));
    EXPECT_EQ(redeem.m_btfCanUse()->text(), "") << "a list without the fund shows nothing";
}

TEST_F(FundOrderPanelTest, TheChecksRefuseBeforeAnythingIsSent) {
    struct CheckRow {
        const char* name;
        const char* code;
        const char* amount;
        bool answered;
        const char* alert;
    };
    // Each row breaks one rule and keeps the others as far as it can, so the alert names the check
    // that stopped the order. In the last row the code and the amount are both good, which leaves
    // the company code as the reason.
    const CheckRow rows[] = {
        {"five characters", "00001", "100", true, "输入基金代码不正确！"},
        {"amount 0", "000011", "0", true, "输入数据不正确！"},
        {"no amount", "000011", "", true, "输入数据不正确！"},
        {"no look-up answered", "000011", "100", false, "基金公司代码错误，请重新查询！"},
    };
    for (const CheckRow& r : rows) {
        SCOPED_TRACE(r.name);
        open(4002);
        QMBUIFundBaseOUTView& panel = out();
        type(panel.m_ntfCode(), r.code);
        // Answering removes the waiting state by itself. Without an answer the look-up's overlay
        // is still up and has to be cancelled, or it would lie between the finger and the toolbar.
        if (r.answered) {
            answerOutFully();
        } else {
            cancelOverlay(panel);
        }
        type(panel.m_ntfCount(), r.amount);
        // Typing the code left a look-up in the buffer and earlier steps may have left alerts.
        // Both are cleared so that what is read afterwards comes from the button.
        panel.m_strSending.Empty();
        takeAlerts();
        press(panel.m_pToolBar(), "确定");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert});
        // An accepted order is written 0.1 s after its confirmation, so 0.2 s is long enough for
        // one to show up if a check had let it through.
        loop->advance(0.2);
        EXPECT_EQ(pending(panel), "");
        EXPECT_FALSE(panel.ConfirmedWaiting());
    }
}

TEST_F(FundOrderPanelTest, ANewLookUpForgetsTheOldCompanyAtOnce) {
    open(4002);
    QMBUIFundBaseOUTView& panel = out();
    type(panel.m_ntfCode(), "000011");
    answerOutFully("98");
    type(panel.m_ntfCount(), "500");
    // The first order is complete at this point: code, company 98 and amount. Changing the code
    // alone must undo that, because an order with the new code and the old company would name a
    // pair that was never looked up.
    type(panel.m_ntfCode(), "000022");
    EXPECT_EQ(panel.m_nsGSDM, "") << "the old fund's company is gone with the new look-up";
    cancelOverlay(panel);
    type(panel.m_ntfCount(), "500");
    takeAlerts();
    press(panel.m_pToolBar(), "确定");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"基金公司代码错误，请重新查询！"});

    // The look-up of the new code answers: its company goes with it.
    answerOutFully("77");
    // The company is there now, so the same button opens the confirmation instead of the alert
    // above. The confirmation carries the function number, 4002, as its tag, which sets it apart
    // from a plain message; button 0 is "确定" and button 1 "取消".
    press(panel.m_pToolBar(), "确定");
    ASSERT_NE(comm.alerts.last(), nullptr);
    EXPECT_EQ(comm.alerts.last()->content.tag, 4002);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    loop->advance(0.1);
    EXPECT_EQ(ordered(panel), "Action=139\r\nFUNDCODE=000022\r\nJJDJGSDM=77\r\nMONEY=500\r\n");
}

// Replies as the server shapes them name no fund: only the key a look-up
// went out under tells its answer from an earlier one's.
TEST_F(FundOrderPanelTest, OnlyTheAnswerToTheLastLookUpIsTaken) {
    open(4002);
    QMBUIFundBaseOUTView& panel = out();
    type(panel.m_ntfCode(), "000011");
    // This key exists just in the waiting text, and the next look-up replaces that text, so it is
    // taken now to be used for the late answer.
    const std::int32_t first = sentKey(panel);
    type(panel.m_ntfCode(), "000022");
    const std::int32_t last = sentKey(panel);
    // The second look-up took the place of the first in the buffer and was not added behind it:
    // two requests in a row would not match this string.
    EXPECT_EQ(pending(panel), "Action=145\r\nFUNDCODE=000022\r\nJJDJGSDM=\r\n");
    panel.m_strSending.Empty();

    // The answer about 000011 comes late.
    offer(replyFor("145", first)
              .field("JJGSDM", "0").field("JJMCIndex", "1").field("JJStateIndex", "2").field("PriceIndex", "3")
              .grid({{"gs", "mc", "zt", "jz"}, {"98", gbk("华夏成长"), gbk("正常"), "1.2340"}}));
    EXPECT_EQ(panel.m_nsGSDM, "") << "000011's company is not 000022's";
    EXPECT_EQ(panel.m_btfName()->text(), "");
    EXPECT_EQ(panel.m_btfPrice()->text(), "");
    EXPECT_TRUE(panel.m_pTimerView) << "still waiting for the answer to the last look-up";
    loop->advance(0.1);
    EXPECT_EQ(pending(panel), "") << "no money asked for it";
    // The look-up is still unanswered here, so its overlay is up. With the code and the amount in
    // place, the refusal below can come from nothing but the empty company.
    cancelOverlay(panel);
    type(panel.m_ntfCount(), "500");
    takeAlerts();
    press(panel.m_pToolBar(), "确定");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"基金公司代码错误，请重新查询！"});

    // The right answer arrives after the late one and after a refused order, and neither has used
    // up the key. The reply leaves out the state and the price, and the company alone is enough to
    // go on.
    offer(replyFor("145", last)
              .field("JJGSDM", "0").field("JJMCIndex", "1")
              .grid({{"gs", "mc"}, {"77", gbk("南方稳健")}}));
    EXPECT_EQ(panel.m_nsGSDM, "77");
    EXPECT_EQ(panel.m_btfName()->text(), "南方稳健");
    EXPECT_FALSE(panel.m_pTimerView);
    loop->advance(0.1);
    EXPECT_EQ(pending(panel), "Action=132\r\nStartPos=0\r\nMaxCount=200\r\n");
    panel.m_strSending.Empty();
    // The money request goes under the panel's general key, not under the look-up's, so its answer
    // is offered with GetRequesterKey().
    offer(replyFor("132", panel.GetRequesterKey()).field("UsableIndex", "1").grid({{"bz", "ky"}, {"RMB", "800"}}));
    type(panel.m_ntfCount(), "500");
    press(panel.m_pToolBar(), "确定");
    ASSERT_TRUE(comm.alerts.pressLast(0));
    loop->advance(0.1);
    EXPECT_EQ(ordered(panel), "Action=139\r\nFUNDCODE=000022\r\nJJDJGSDM=77\r\nMONEY=500\r\n");
}

TEST_F(FundOrderPanelTest, EachOverTheCounterOrderIsConfirmedThenWritten) {
    // `redeemChoice` is a row of the redemption list and has a meaning just for page 4003. Row 0
    // is "取消" and sends Continue=0, row 1 is "顺延" and sends Continue=1.
    struct OrderRow {
        std::uint32_t page;
        int redeemChoice;
        const char* confirm;
        const char* request;
    };
    // The amount is sent as it was typed, so "1000.5" keeps its decimal. Buying orders carry it as
    // MONEY, the redemption as Price. The two redemption rows have the same confirmation text,
    // because the choice is not named there; the request alone shows the difference.
    const OrderRow rows[] = {
        {4001, 0, " 基金认购\r\n 基金代码:000011\r\n 认购金额:1000.5\r\n 基金名称:华夏成长\r\n 基金净值:1.2340\r\n",
         "Action=144\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nMONEY=1000.5\r\n"},
        {4002, 0, " 基金申购\r\n 基金代码:000011\r\n 申购金额:1000.5\r\n 基金名称:华夏成长\r\n 基金净值:1.2340\r\n",
         "Action=139\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nMONEY=1000.5\r\n"},
        {4003, 0, " 基金赎回\r\n 基金代码:000011\r\n 赎回份额:1000.5\r\n 基金名称:华夏成长\r\n 基金净值:1.2340\r\n",
         "Action=140\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nPrice=1000.5\r\nContinue=0\r\n"},
        {4003, 1, " 基金赎回\r\n 基金代码:000011\r\n 赎回份额:1000.5\r\n 基金名称:华夏成长\r\n 基金净值:1.2340\r\n",
         "Action=140\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nPrice=1000.5\r\nContinue=1\r\n"},
    };
    for (const OrderRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + " choice " + std::to_string(r.redeemChoice));
        open(r.page);
        QMBUIFundBaseOUTView& panel = out();
        type(panel.m_ntfCode(), "000011");
        answerOutFully();
        EXPECT_EQ(panel.m_btfCanUse()->text(), "800");
        type(panel.m_ntfCount(), "1000.5");
        if (r.page == 4003) {
            choose(panel.m_btnRedeemType(), r.redeemChoice, "选择巨额赎回标记");
            EXPECT_EQ(panel.m_btfRedeemType()->text(), r.redeemChoice ? "顺延" : "取消");
        }
        // The money or shares request and older alerts are removed, so the empty buffer checked
        // after the confirmation opens really speaks of the order.
        panel.m_strSending.Empty();
        comm.alerts.clear();
        press(panel.m_pToolBar(), "确定");
        ASSERT_NE(comm.alerts.last(), nullptr);
        EXPECT_EQ(comm.alerts.last()->content.message, r.confirm);
        EXPECT_EQ(comm.alerts.last()->content.tag, static_cast<int>(r.page));
        EXPECT_EQ(pending(panel), "") << "nothing before the confirmation";
        EXPECT_FALSE(panel.ConfirmedWaiting());
        // "取消" is tried first and the order is then confirmed from the same fields, which shows
        // that a cancelled confirmation leaves the panel ready to ask again.
        ASSERT_TRUE(comm.alerts.pressLast(1));
        loop->advance(0.2);
        EXPECT_EQ(pending(panel), "") << "取消 sends nothing";
        EXPECT_FALSE(panel.ConfirmedWaiting());
        press(panel.m_pToolBar(), "确定");
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.1);
        EXPECT_EQ(ordered(panel), r.request);
        // Adding 7 skips the letters of "Action=", so the reply starts with the request's own
        // action number, with the rest of the request text behind it.
        offer(replyFor(r.request + 7, panel.GetRequesterKey()).field("ErrorMessage", gbk("委托已受理")));
    }
}

TEST_F(FundOrderPanelTest, TheListedPanelsOfferTheShareholderAccountsOfTheLookUp) {
    open(4004);
    QMBUIFundBaseINView& panel = in();
    type(panel.m_ntfCode(), "510050");
    EXPECT_EQ(pending(panel), "Action=150\r\nStockCode=510050\r\nStartPos=0\r\nMaxCount=200\r\n");
    // The row {"onlytwo", "1"} lacks the third cell and is dropped as a whole. The row of B222 has
    // three cells, the last one empty, and is kept.
    offer(replyFor("150", sentKey(panel)).field("price", "2.345").field("Title", gbk("50ETF"))
              .grid({{"gd", "lx", "sl"}, {"A111", "1", "100"}, {"onlytwo", "1"}, {"B222", "2", ""}}));
    // The three lists are read by one index, so a row must go into all of them or none. Index 1
    // stands for B222, type "2", and an empty amount; if the short row had reached just some
    // lists, B222 would be paired with another account's type.
    EXPECT_EQ(panel.m_AccountName, (std::vector<std::string>{"A111", "B222"})) << "rows of two cells are no account";
    EXPECT_EQ(panel.m_AccountCode, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(panel.m_CanUseCount, (std::vector<std::string>{"100", ""}));
    EXPECT_EQ(panel.m_btfAccount()->text(), "A111");
    EXPECT_EQ(panel.m_btfPrice()->text(), "2.345");
    EXPECT_EQ(panel.m_btfName()->text(), "50ETF");
    loop->advance(0.1);
    EXPECT_EQ(pending(panel), "Action=132\r\nStartPos=0\r\nMaxCount=200\r\n");

    // The money request has put up its overlay, which would catch the finger meant for the account
    // button.
    cancelOverlay(panel);
    choose(panel.m_btnAccout(), 1, "选择账户");
    EXPECT_EQ(panel.m_btfAccount()->text(), "B222");
    EXPECT_EQ(panel.m_nSelectAccount, 1);
    // Account 1 is selected when the new look-up starts. The selection has to go back to 0 with
    // the new list, or the panel would point at D444, which nobody chose.
    type(panel.m_ntfCode(), "510060");
    EXPECT_EQ(panel.m_btfAccount()->text(), "") << "a new look-up forgets the accounts";
    offer(replyFor("150", sentKey(panel)).grid({{"gd", "lx", "sl"}, {"C333", "1", "5"}, {"D444", "2", "6"}}));
    EXPECT_EQ(panel.m_nSelectAccount, 0);
    EXPECT_EQ(panel.m_btfAccount()->text(), "C333");
    EXPECT_EQ(panel.m_btfPrice()->text(), "") << "no price in the reply";
    loop->advance(0.1);
    cancelOverlay(panel);

    type(panel.m_ntfCount(), "300");
    panel.m_strSending.Empty();
    takeAlerts();
    press(panel.m_pToolBar(), "确定");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIFundBaseINView::kNoPrice}) << "no subscription without a price";
    loop->advance(0.2);
    EXPECT_EQ(pending(panel), "");
    EXPECT_FALSE(panel.ConfirmedWaiting());

    // Asked again, the look-up gives the price.
    press(panel.m_pToolBar(), "查询");
    offer(replyFor("150", sentKey(panel)).field("price", "1.000")
              .grid({{"gd", "lx", "sl"}, {"C333", "1", "5"}, {"D444", "2", "6"}}));
    loop->advance(0.1);
    cancelOverlay(panel);
    type(panel.m_ntfCount(), "300");
    panel.m_strSending.Empty();
    comm.alerts.clear();
    press(panel.m_pToolBar(), "确定");
    ASSERT_NE(comm.alerts.last(), nullptr);
    // This reply had no Title, so the name is empty in the confirmation, and that does not stop
    // the order. The price is not named in the text but does go into the request.
    EXPECT_EQ(comm.alerts.last()->content.message,
              " 场内基金认购\r\n 基金代码:510060\r\n 股东账户:C333\r\n 认购金额:300\r\n 基金名称:\r\n");
    EXPECT_EQ(comm.alerts.last()->content.tag, 4004);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    loop->advance(0.1);
    // WTAccountType is the second cell of the chosen account's row, "1" for C333. Of the three
    // listed orders tested here, the subscription is the one that sends a PRICE line, which is why
    // it alone needs a price from the look-up.
    EXPECT_EQ(ordered(panel),
              "Action=146\r\nFUNDCODE=510060\r\nWTAccountType=1\r\nWTAccount=C333\r\nPRICE=1.000\r\nVOLUME=300\r\n");
}

// Two look-ups on a listed panel, the second asked before the first was
// answered: the first's answer lands late and shows nothing of its fund, nor
// does a reply of the other look-up action under the second's key; the
// second's answer is taken, once: the same answer again neither adds
// accounts nor takes back the account chosen since.
TEST_F(FundOrderPanelTest, AListedPanelTakesOnlyTheAnswerToItsLastLookUpAndOnlyOnce) {
    struct LookupCase {
        std::uint32_t page;
        const char* action;
        const char* otherAction;  // the look-up of the other kind of panel
        const char* asked;        // what the answer asks for next
    };
    // The two cases differ in their follow-up as well: a buying page asks for money (132), the
    // redemption page for the positions (117), where the available shares are found.
    const LookupCase cases[] = {
        {4004, "150", "151", "Action=132\r\nStartPos=0\r\nMaxCount=200\r\n"},
        {4006, "151", "150", "Action=117\r\nStartPos=0\r\nMaxCount=100\r\nVolume=100\r\n"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.page);
        open(c.page);
        QMBUIFundBaseINView& panel = in();
        type(panel.m_ntfCode(), "510050");
        const std::int32_t first = sentKey(panel);
        type(panel.m_ntfCode(), "510060");
        const std::int32_t last = sentKey(panel);
        ASSERT_EQ(pending(panel),
                  std::string("Action=") + c.action + "\r\nStockCode=510060\r\nStartPos=0\r\nMaxCount=200\r\n");
        // The look-up of 510060 has gone out.
        panel.m_strSending.Empty();

        // The answer about 510050 lands.
        testserver::ReplyText early = replyFor(c.action, first);
        early.field("price", "2.345").field("Title", gbk("50ETF")).grid({{"gd", "lx", "sl"}, {"A111", "1", "100"}});
        offer(early);
        // This one has the right key and the wrong action number, the early one the right action
        // and an old key. The panel has to compare both before it takes anything from a reply.
        testserver::ReplyText otherKind = replyFor(c.otherAction, last);
        otherKind.field("Title", gbk("other")).grid({{"gd", "lx", "sl"}, {"X999", "1", "1"}});
        offer(otherKind);
        EXPECT_TRUE(panel.m_AccountName.empty()) << "510050's accounts are not 510060's";
        EXPECT_EQ(panel.m_btfAccount()->text(), "");
        EXPECT_EQ(panel.m_btfName()->text(), "");
        EXPECT_EQ(panel.m_btfPrice()->text(), "");
        EXPECT_TRUE(panel.m_pTimerView) << "still waiting for the answer to the last look-up";
        loop->advance(0.1);
        EXPECT_EQ(pending(panel), "") << "nothing asked for it";

        testserver::ReplyText answer = replyFor(c.action, last);
        answer.field("price", "1.000").field("Title", gbk("60ETF"))
            .grid({{"gd", "lx", "sl"}, {"C333", "1", "5"}, {"D444", "2", "6"}});
        offer(answer);
        EXPECT_EQ(panel.m_AccountName, (std::vector<std::string>{"C333", "D444"}));
        EXPECT_EQ(panel.m_btfAccount()->text(), "C333");
        EXPECT_EQ(panel.m_btfName()->text(), "60ETF");
        EXPECT_EQ(panel.m_btfPrice()->text(), "1.000");
        EXPECT_FALSE(panel.m_pTimerView);
        loop->advance(0.1);
        EXPECT_EQ(pending(panel), c.asked);
        panel.m_strSending.Empty();
        cancelOverlay(panel);
        // The second account is chosen so that a repeated answer would be noticed: taking it again
        // would put the selection back to 0 and show C333.
        choose(panel.m_btnAccout(), 1, "选择账户");
        ASSERT_EQ(panel.m_btfAccount()->text(), "D444");

        // Both answers once more.
        offer(answer);
        offer(early);
        EXPECT_EQ(panel.m_AccountName, (std::vector<std::string>{"C333", "D444"})) << "no account added";
        EXPECT_EQ(panel.m_nSelectAccount, 1);
        EXPECT_EQ(panel.m_btfAccount()->text(), "D444") << "the account chosen stays";
        EXPECT_EQ(panel.m_btfName()->text(), "60ETF");
        loop->advance(0.1);
        EXPECT_EQ(pending(panel), "") << "nothing asked again";
    }
}

// Texts of the server's replies go back in its encoding, cut between
// characters: the company code of the over-the-counter order, the
// shareholder account and its type of the listed one.
TEST_F(FundOrderPanelTest, ServerTextsGoBackInGbkCutBetweenCharacters) {
    std::string manyChars;
    // Each of these characters takes three bytes in UTF-8 and two in GBK, so 31 * 3 bytes of the
    // string are exactly 31 whole characters.
    for (int i = 0; i < 40; ++i) manyChars += "基";
    const std::string thirtyOne = manyChars.substr(0, 31 * 3);
    struct TextRow {
        const char* name;
        std::uint32_t page;
        std::string text;         // the reply's cell, as UTF-8
        std::string sent;         // its bytes in the order; empty: refused
        bool notText = false;     // the panel holds bytes that are not UTF-8
    };
    // The leading "A" shifts the characters by one byte. "A" and 31 characters make 1 + 31 * 2 =
    // 63 bytes in GBK, and a 32nd would end at byte 65. A cut at byte 64 would therefore leave
    // half a character behind, and the expected text ends at 63.
    const TextRow rows[] = {
        {"a company in Chinese", 4002, "基金公司甲", gbk("基金公司甲")},
        {"a company cut between characters", 4002, "A" + manyChars, "A" + gbk(thirtyOne.c_str())},
        {"a company that is not text", 4002, "98", "", true},
        {"an account in Chinese", 4005, "甲账户", gbk("甲账户")},
        {"an account cut between characters", 4005, "A" + manyChars, "A" + gbk(thirtyOne.c_str())},
        {"an account that is not text", 4005, "B222", "", true},
    };
    for (const TextRow& r : rows) {
        SCOPED_TRACE(r.name);
        open(r.page);
        const bool listed = r.page >= 4004;
        // RowPanel() gives either kind of panel, and the common class is enough for the code, the
        // amount and the toolbar. What only one kind has is reached through in() or out().
        auto& panel = *dynamic_cast<QMBUIFundOrderPanel*>(screen->RowPanel());
        type(panel.m_ntfCode(), listed ? "510050" : "000011");
        if (listed) {
            offer(replyFor("150", sentKey(panel)).grid({{"gd", "lx", "sl"}, {gbk(r.text.c_str()), gbk("甲"), "1"}}));
            // The byte is put straight into the panel, since the reply's texts are converted on
            // their way in. 0xC3 opens a two-byte sequence in UTF-8, and alone it is not valid
            // text, so it cannot be turned into GBK.
            if (r.notText) in().m_AccountName[0] = "\xC3";
            loop->advance(0.1);
            offer(replyFor("132", panel.GetRequesterKey()).field("UsableIndex", "1").grid({{"bz", "ky"}, {"RMB", "800"}}));
        } else {
            answerOutFully(gbk(r.text.c_str()).c_str());
            if (r.notText) out().m_nsGSDM = "\xC3";
        }
        panel.m_strSending.Empty();
        type(panel.m_ntfCount(), "500");
        takeAlerts();
        press(panel.m_pToolBar(), "确定");
        // An empty `sent` marks a row that has to be refused. The whole order is turned down; the
        // bad text is neither left out nor sent as something else, and no confirmation opens.
        if (r.sent.empty()) {
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{fundpanel::kUnsendable}) << "refused before the confirmation";
            loop->advance(0.1);
            EXPECT_EQ(pending(panel), "");
            EXPECT_FALSE(panel.ConfirmedWaiting());
            continue;
        }
        ASSERT_TRUE(comm.alerts.pressLast(0));
        takeAlerts();
        loop->advance(0.1);
        if (listed) {
            // The account type takes the same way back to GBK as the account. The company code and
            // the account share one rule although two panel classes write them.
            EXPECT_EQ(ordered(panel), "Action=147\r\nFUNDCODE=510050\r\nWTAccountType=" + gbk("甲") +
                                          "\r\nWTAccount=" + r.sent + "\r\nVOLUME=500\r\n");
        } else {
            EXPECT_EQ(ordered(panel), "Action=139\r\nFUNDCODE=000011\r\nJJDJGSDM=" + r.sent + "\r\nMONEY=500\r\n");
        }
    }
}

TEST_F(FundOrderPanelTest, ListedOrdersAndTheirChecks) {
    struct ListedRow {
        std::uint32_t page;
        const char* lookup;
        const char* request;
    };
    const ListedRow rows[] = {
        {4005, "150", "Action=147\r\nFUNDCODE=510050\r\nWTAccountType=2\r\nWTAccount=B222\r\nVOLUME=300\r\n"},
        {4006, "151", "Action=148\r\nFUNDCODE=510050\r\nWTAccountType=2\r\nWTAccount=B222\r\nVOLUME=300\r\n"},
    };
    for (const ListedRow& r : rows) {
        SCOPED_TRACE(r.page);
        open(r.page);
        QMBUIFundBaseINView& panel = in();
        type(panel.m_ntfCode(), "510050");
        // The first ten characters are "Action=" and the three digits, which is enough to tell
        // that a purchase looks up with 150 and a redemption with 151.
        EXPECT_EQ(pending(panel).substr(0, 10), std::string("Action=") + r.lookup);
        cancelOverlay(panel);
        // An amount is needed before this press, or the check of the amount could answer in place
        // of the check of the account.
        type(panel.m_ntfCount(), "300");
        takeAlerts();
        press(panel.m_pToolBar(), "确定");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"没有可用资金账号进行交易！"}) << "no look-up, no account";
        // The refused order wrote nothing over the buffer, so the look-up is still there and its
        // key can be read this late. The single account of the reply is selected without a finger
        // on the list.
        offer(replyFor(r.lookup, sentKey(panel)).grid({{"gd", "lx", "sl"}, {"B222", "2", "1"}}));
        loop->advance(0.1);
        cancelOverlay(panel);
        type(panel.m_ntfCount(), "300");
        press(panel.m_pToolBar(), "确定");
        ASSERT_NE(comm.alerts.last(), nullptr);
        EXPECT_EQ(comm.alerts.last()->content.tag, static_cast<int>(r.page));
        // The follow-up request is cleared while the confirmation is open. That does not touch the
        // order, which is held elsewhere until it is confirmed.
        panel.m_strSending.Empty();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.1);
        EXPECT_EQ(ordered(panel), r.request);
    }
}

TEST_F(FundOrderPanelTest, TheRedeemPanelsPositionsGiveTheFirstRowOfTheFund) {
    open(4006);
    QMBUIFundBaseINView& panel = in();
    type(panel.m_ntfCode(), "510050");
    offer(replyFor("151", sentKey(panel)).grid({{"gd", "lx", "sl"}, {"B222", "2", "1"}}));
    loop->advance(0.1);
    // No connection: the positions query waits for it, with the overlay up.
    EXPECT_EQ(pending(panel), "Action=117\r\nStartPos=0\r\nMaxCount=100\r\nVolume=100\r\n");
    EXPECT_EQ(panel.m_cWaitRecvData, 1);
    EXPECT_EQ(panel.m_cBeSending, 1);

    struct PositionsRow {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        std::vector<std::vector<std::string>> grid;
        const char* shown;
    };
    // In the first case 600000 is passed over, 510050 gives "300", and the search stops before
    // "900". In the third the row {"600000"} has no column 1, and the search ends there, so the
    // good row behind it is not reached and "-" stays.
    const PositionsRow rows[] = {
        {"the first row of the fund", {{"StockIndex", "0"}, {"KYIndex", "1"}},
         {{"dm", "ky"}, {"600000", "1"}, {"510050", "300"}, {"510050", "900"}}, "300"},
        {"an empty cell shows empty", {{"StockIndex", "0"}, {"KYIndex", "2"}},
         {{"dm", "x", "ky"}, {"510050", "1", ""}}, ""},
        {"a short row ends the search", {{"StockIndex", "0"}, {"KYIndex", "1"}},
         {{"dm", "ky"}, {"600000"}, {"510050", "300"}}, "-"},
        {"no available column", {{"StockIndex", "0"}}, {{"dm", "ky"}, {"510050", "300"}}, "-"},
    };
    for (const PositionsRow& r : rows) {
        SCOPED_TRACE(r.name);
        // A dash is set because an empty field would not tell two outcomes apart: a cell that is
        // empty and was shown, and a reply from which nothing was shown.
        panel.m_btfCanUse()->setText("-");
        auto reply = replyFor("117", panel.GetRequesterKey());
        for (const auto& [key, value] : r.keys) reply.field(key, value);
        offer(reply.grid(r.grid));
        EXPECT_EQ(panel.m_btfCanUse()->text(), r.shown);
        EXPECT_EQ(panel.m_cWaitRecvData, 0) << "the reply ends the waiting";
    }
}

}  // namespace

namespace {

TEST_F(FundOrderPanelTest, RowsTappedInTheGridAndAppearingLookTheFundUp) {
    open(4003);
    QMBUIFundBaseOUTView& panel = out();
    // These rows are for the grid, so the reply carries the page's key and not the panel's. The
    // panel hears of them through the page, which hands it the picked row.
    offer(replyFor("137", screen->m_pComm()->GetRequesterKey())
              .field("JJDMIndex", "0").field("JJKYIndex", "1")
              .grid({{"dm", "ky"}, {"000011", "10"}, {"00-1*", "20"}}));
    ASSERT_EQ(screen->m_ayGridData()->size(), 2u);
    // The first row is picked as the rows come in.
    EXPECT_EQ(panel.m_ntfCode()->text(), "000011");
    EXPECT_EQ(pending(panel), "Action=145\r\nFUNDCODE=000011\r\nJJDJGSDM=\r\n");
    answerOutFully();

    // The point lies 10 below the top of row n and is converted from the grid's own coordinates to
    // the window's, where taps are given. Rows are counted from 0.
    const auto row = [&](int n) {
        return screen->m_pGridView()->m_pINGridView()->convertPointToView(
            CGPointMake(40, n * QMBUIBaseSearchView::kRowHeight + 10), nullptr);
    };
    tap(row(1));
    // The grid marks the row as selected even though the panel turns its code down, so the marked
    // row and the fund in the panel can differ.
    EXPECT_EQ(screen->m_nSelectRow(), 1);
    EXPECT_EQ(panel.m_ntfCode()->text(), "000011") << "a code cell with other characters is not taken";
    EXPECT_EQ(pending(panel), "");

    // Shown again: the fund in the field is looked up 0.5 s later.
    screen->viewDidDisappear(true);
    screen->viewDidAppear(true);
    // Appearing makes the page ask for its rows again. That request is dropped, since this part is
    // about the panel's own look-up.
    screen->m_pComm()->SendingText().Empty();
    // The delay is tested from both sides: at 0.4 s nothing is written yet, and at 0.4 + 0.1 = 0.5
    // s the look-up is there.
    loop->advance(0.4);
    EXPECT_EQ(pending(panel), "");
    loop->advance(0.1);
    EXPECT_EQ(pending(panel), "Action=145\r\nFUNDCODE=000011\r\nJJDJGSDM=\r\n");
}

TEST_F(FundOrderPanelTest, ClearingTheScreenEmptiesThePanelAndForgetsTheFundsOrderData) {
    struct ClearRow {
        std::uint32_t page;
        const char* code;
        const char* alert;
    };
    // The alerts differ because the two kinds of panel hold different order data: an
    // over-the-counter order needs the company code, a listed one a shareholder account.
    const ClearRow rows[] = {
        {4002, "000011", "基金公司代码错误，请重新查询！"},
        {4005, "510050", "没有可用资金账号进行交易！"},
    };
    for (const ClearRow& r : rows) {
        SCOPED_TRACE(r.page);
        open(r.page);
        const bool listed = r.page >= 4004;
        auto& panel = *dynamic_cast<QMBUIFundOrderPanel*>(screen->RowPanel());
        type(panel.m_ntfCode(), r.code);
        if (listed) {
            offer(replyFor("150", sentKey(panel)).field("price", "2.345").field("Title", gbk("50ETF"))
                      .grid({{"gd", "lx", "sl"}, {"B222", "2", "1"}}));
            loop->advance(0.1);
            offer(replyFor("132", panel.GetRequesterKey()).field("UsableIndex", "1").grid({{"bz", "ky"}, {"RMB", "800"}}));
            EXPECT_EQ(in().m_btfAccount()->text(), "B222");
        } else {
            answerOutFully();
            EXPECT_EQ(out().m_btfState()->text(), "正常");
        }
        type(panel.m_ntfCount(), "300");
        // The fields have to be filled before the screen is cleared, otherwise finding them empty
        // afterwards would prove nothing.
        ASSERT_EQ(panel.m_btfCanUse()->text(), "800");
        ASSERT_FALSE(panel.m_btfName()->text().empty());

        // Another account logged in.
        screen->ClearInterface();
        // These four fields exist on both kinds of panel. The state, the company and the accounts
        // belong to one kind each and are checked after the loop.
        for (QMBUIBaseTextField* field : {static_cast<QMBUIBaseTextField*>(panel.m_ntfCount()), panel.m_btfName(),
                                          panel.m_btfCanUse(), panel.m_btfPrice()})
            EXPECT_EQ(field->text(), "");
        EXPECT_EQ(panel.m_ntfCode()->text(), r.code) << "the code stays for the next look-up";
        if (listed) {
            EXPECT_EQ(in().m_btfAccount()->text(), "");
            EXPECT_TRUE(in().m_AccountName.empty());
        } else {
            EXPECT_EQ(out().m_btfState()->text(), "");
            EXPECT_EQ(out().m_nsGSDM, "");
        }
        // The clearing emptied the amount too. It is typed again so that the order gets past the
        // amount check and is stopped by the data that was forgotten.
        type(panel.m_ntfCount(), "300");
        panel.m_strSending.Empty();
        takeAlerts();
        press(panel.m_pToolBar(), "确定");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{r.alert}) << "no order under the old fund's data";
        loop->advance(0.2);
        EXPECT_EQ(pending(panel), "");
        EXPECT_FALSE(panel.ConfirmedWaiting());
    }
}

TEST_F(FundOrderPanelTest, EachPanelShowsTheAnswersToItsOwnOrdersOnly) {
    struct AnswerRow {
        std::uint32_t page;
        const char* action;
        bool shown;
    };
    // The key is right in every row, so the action number alone decides. The last two rows offer a
    // panel the answer to an order of the other kind, which it must leave alone.
    const AnswerRow rows[] = {
        {4001, "144", true},  {4002, "139", true},  {4003, "140", true},  {4004, "146", true},
        {4005, "147", true},  {4006, "148", true},  {4001, "146", false}, {4006, "139", false},
    };
    for (const AnswerRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + " " + r.action);
        open(r.page);
        auto& panel = *dynamic_cast<QMBUIFundOrderPanel*>(screen->RowPanel());
        takeAlerts();
        // The panel did not send an order here. It shows the answer by key and action number,
        // without needing an order of its own to be under way.
        offer(replyFor(r.action, panel.GetRequesterKey()).field("ErrorMessage", gbk("委托已受理")));
        EXPECT_EQ(takeAlerts(), r.shown ? std::vector<std::string>{"委托已受理"} : std::vector<std::string>{});
    }
}

// The fund shares of the over-the-counter pages name the fund's name by
// "StockIndex": the row 0 shown and a row tapped give the panel the code.
TEST_F(FundOrderPanelTest, TheFundSharesHandTheCodeNotTheNameToTheOverTheCounterPanel) {
    for (const std::uint32_t page : {4001u, 4002u, 4003u}) {
        SCOPED_TRACE(page);
        open(page);
        QMBUIFundBaseOUTView& panel = out();
        // In this reply column 1, named by StockIndex, holds the fund's name and column 0 its
        // code. A panel given the cell of StockIndex would receive "华夏成长" where six characters of
        // code belong.
        offer(replyFor("137", screen->m_pComm()->GetRequesterKey())
                  .field("JJDMIndex", "0").field("FundCodeIndex", "0").field("StockIndex", "1").field("JJKYIndex", "2")
                  .grid({{"dm", "mc", "ky"}, {"000011", gbk("华夏成长"), "10"}, {"519001", gbk("银华价值"), "20"}}));
        ASSERT_EQ(screen->m_ayGridData()->size(), 2u);
        EXPECT_EQ(panel.m_ntfCode()->text(), "000011");
        EXPECT_EQ(pending(panel), "Action=145\r\nFUNDCODE=000011\r\nJJDJGSDM=\r\n");
        // The look-up of row 0 has not been answered yet. The tap still brings the new code, and
        // its look-up replaces the waiting one in the buffer.
        tap(screen->m_pGridView()->m_pINGridView()->convertPointToView(
            CGPointMake(40, QMBUIBaseSearchView::kRowHeight + 10), nullptr));
        EXPECT_EQ(screen->m_nSelectRow(), 1);
        EXPECT_EQ(panel.m_ntfCode()->text(), "519001");
        EXPECT_EQ(pending(panel), "Action=145\r\nFUNDCODE=519001\r\nJJDJGSDM=\r\n");
    }
}

}  // namespace

namespace {

// A confirmed order waits for the trade connection in the panel's confirmed
// requests until the connection reports that it is up (connectionUp); the
// panels' rows come from the grid beside them.
class FundOrderWaitingTest : public FundOrderPanelTest {
protected:
    // Works for both kinds of page, so the tests below use it wherever the kind does not matter.
    // It reads `screen` afresh on each call and stays right after another open().
    QMBUIFundOrderPanel& panel() { return *dynamic_cast<QMBUIFundOrderPanel*>(screen->RowPanel()); }
    // The grid's rows: the fund shares (137) beside the over-the-counter
    // panels, the positions (117) beside the listed ones; row 0 goes to the panel.
    void listRows(const std::string& first, const std::string& other) {
        // The page's class, not its number, tells which query its grid made. The index fields
        // differ between the two queries, while the cells are laid out alike: code in column 0,
        // amount in column 1.
        const bool listed = dynamic_cast<QMBUIFundBaseINSearchView*>(screen.get()) != nullptr;
        auto reply = replyFor(listed ? "117" : "137", screen->m_pComm()->GetRequesterKey());
        if (listed)
            reply.field("StockIndex", "0").field("KYIndex", "1");
        else
            reply.field("JJDMIndex", "0").field("JJKYIndex", "1");
        offer(reply.grid({{"dm", "ky"}, {first, "10"}, {other, "20"}}));
    }
    void tapGridRow(int row) {
        tap(screen->m_pGridView()->m_pINGridView()->convertPointToView(
            CGPointMake(40, row * QMBUIBaseSearchView::kRowHeight + 10), nullptr));
    }
    // The listed panel's look-up answered with accounts A111 (type 1) and
    // B222 (type 2) and the price, then the money it asks for.
    void answerInFully(const char* price) {
        auto reply = replyFor(in().IsRedeem() ? "151" : "150", sentKey(in())).field("Title", gbk("50ETF"));
        // An empty `price` leaves the field out of the reply altogether, as with a look-up that
        // knows no price. That suits purchases, but page 4004 refuses to order without one.
        if (*price) reply.field("price", price);
        offer(reply.grid({{"gd", "lx", "sl"}, {"A111", "1", "100"}, {"B222", "2", "200"}}));
        loop->advance(0.1);
        offer(replyFor("132", in().GetRequesterKey()).field("UsableIndex", "1").grid({{"bz", "ky"}, {"RMB", "800"}}));
    }
    // The page's rows listed and the fund of row 0 answered with its money,
    // the amount typed.
    void readyToOrder(std::uint32_t page, const char* first, const char* other) {
        open(page);
        listRows(first, other);
        // Listing the rows has already picked row 0 and written its look-up; the answers below are
        // given to that look-up. Since a failure here returns from this helper alone, callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(panel().m_ntfCode()->text(), first);
        // The listed branch passes no price, so this helper can prepare 4005 but not the
        // subscription on 4004.
        if (page >= 4004)
            answerInFully("");
        else
            answerOutFully();
        type(panel().m_ntfCount(), "1000");
        panel().m_strSending.Empty();
    }
    // The confirmation of the order in the fields opened; its id.
    platform::AlertId openConfirmation() {
        comm.alerts.clear();
        press(panel().m_pToolBar(), "确定");
        const auto* shown = comm.alerts.last();
        // A refused order also shows an alert, but without the function number as its tag.
        // ADD_FAILURE is used because a gtest ASSERT cannot return from a function that gives back
        // a value; the caller then gets an empty id.
        if (!shown || shown->content.tag != static_cast<int>(panel().m_nFunctionID)) {
            ADD_FAILURE() << "no confirmation";
            return {};
        }
        return shown->id;
    }
    // The confirmation answered with "确定"; the order is written 0.1 s later.
    void confirm() {
        openConfirmation();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(0.1);
    }
    // Unlike ordered(), this keeps the header. Comparing two results therefore also finds an order
    // that was written a second time with the same body under another header.
    std::string waiting() { return testsupport::waitingText(panel().Confirmed()); }
    static void connectionUp() { mgrtest::connectionUp(*g_pExchangeComm); }
    // The stock login ends as a logout ends it (the message acts only with
    // a navigation controller).
    static void logOut() {
        auto nav = std::make_shared<QMBUIBaseNavController>(std::make_shared<platform::UIViewController>());
        // The global is set to a controller that lives just in this function, so it is reset
        // before the function returns and never points at one that is gone.
        g_navigationController = nav.get();
        QMBUIBaseMessage::OnMsg(MSG_TRADE_LOGOUT, platform::MsgParam(0), platform::MsgParam(0));
        g_navigationController.reset();
    }
};

// A confirmed order waits for the connection; the fund of another row and
// the "查询" button each write their look-up at once, to go out after the
// order at the same connected report; "确定" for another order is refused.
// The order stays as it was written.
TEST_F(FundOrderWaitingTest, ALookUpWhileAnOrderWaitsIsWrittenBehindIt) {
    struct WaitingCase {
        std::uint32_t page;
        const char* first;   // the fund of row 0, ordered
        const char* other;   // the fund of row 1, tapped while the order waits
        const char* order;   // the order that waits
        const char* lookup;  // what goes out after it
    };
    const WaitingCase cases[] = {
        {4002, "000011", "000022", "Action=139\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nMONEY=1000\r\n",
         "Action=145\r\nFUNDCODE=000022\r\nJJDJGSDM=\r\n"},
        {4005, "510050", "510060",
         "Action=147\r\nFUNDCODE=510050\r\nWTAccountType=1\r\nWTAccount=A111\r\nVOLUME=1000\r\n",
         "Action=150\r\nStockCode=510060\r\nStartPos=0\r\nMaxCount=200\r\n"},
    };
    for (const WaitingCase& c : cases) {
        SCOPED_TRACE(c.page);
        // The macro stops the test when the preparation failed, so the steps after it do not run
        // on a panel without a fund.
        ASSERT_NO_FATAL_FAILURE(readyToOrder(c.page, c.first, c.other));
        confirm();
        // The full text is saved once and compared after each later step, so any rewriting of the
        // waiting order is noticed, whichever step did it.
        const std::string order = waiting();
        ASSERT_EQ(fundtest::requestBody(order), c.order);
        EXPECT_EQ(pending(panel()), "") << "the order is not in the pending buffer";
        EXPECT_TRUE(panel().m_pTimerView) << "the overlay while it waits";

        tapGridRow(1);
        EXPECT_EQ(panel().m_ntfCode()->text(), c.other);
        EXPECT_EQ(pending(panel()), c.lookup) << "a tapped row looks its fund up at once";
        EXPECT_EQ(panel().m_cBeSending, 1);
        EXPECT_EQ(waiting(), order) << "a tapped row";
        EXPECT_EQ(panel().m_btfName()->text(), "") << "the panel shows the new fund's look-up to come";
        // The row's look-up is removed from the buffer first. Since "查询" has to produce the same
        // text, leaving it there would hide a button that wrote nothing.
        cancelOverlay(panel());
        panel().m_strSending.Empty();
        press(panel().m_pToolBar(), "查询");
        EXPECT_EQ(pending(panel()), c.lookup) << "查询";
        EXPECT_EQ(waiting(), order) << "查询";
        cancelOverlay(panel());
        type(panel().m_ntfCount(), "500");
        takeAlerts();
        press(panel().m_pToolBar(), "确定");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kOrderWaiting})
            << "no second order before the first has gone";
        loop->advance(0.2);
        EXPECT_EQ(waiting(), order) << "another order";
        EXPECT_EQ(pending(panel()), c.lookup);

        // Both are handed over at the connected report.
        connectionUp();
        EXPECT_EQ(waiting(), "");
        EXPECT_EQ(pending(panel()), "");
        EXPECT_FALSE(panel().ConfirmedWaiting());
    }
}

// "确定" pressed again, first while the order confirmed is on its way to
// the connection, then while it waits for it: each is refused with a word,
// and the order stays as it was written. Once it has gone, the next one is
// confirmed.
TEST_F(FundOrderWaitingTest, ASecondOrderIsRefusedUntilTheFirstHasGone) {
    open(4002);
    type(panel().m_ntfCode(), "000011");
    answerOutFully();
    type(panel().m_ntfCount(), "1000");
    comm.alerts.clear();
    press(panel().m_pToolBar(), "确定");
    ASSERT_TRUE(comm.alerts.pressLast(0));
    // Takes the answered confirmation out of the record, so the next call returns the refusal
    // alone.
    takeAlerts();
    // No time has passed since "确定" in the confirmation, so the order is agreed to but not written
    // yet. This gap of 0.1 s counts as waiting as well, or a quick second press could open another
    // confirmation.
    press(panel().m_pToolBar(), "确定");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kOrderWaiting}) << "on its way";
    loop->advance(0.1);
    const std::string order = waiting();
    ASSERT_EQ(fundtest::requestBody(order), "Action=139\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nMONEY=1000\r\n");
    cancelOverlay(panel());
    press(panel().m_pToolBar(), "确定");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kOrderWaiting}) << "waiting";
    loop->advance(0.2);
    EXPECT_EQ(waiting(), order) << "the first order is not written again";

    connectionUp();
    EXPECT_EQ(waiting(), "") << "the first was handed over";
    // The fields were not touched in between, so the second order has the same text as the first.
    // It shows that the refusal depends on an order waiting and not on the order's contents.
    confirm();
    EXPECT_EQ(ordered(panel()), "Action=139\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nMONEY=1000\r\n")
        << "once the first has gone, the next goes";
}

// The connect the confirmed order waits on fails (the system gives up on
// it): the order is said not to have gone, the waiting ends, and nothing of
// it is left to go out later.
TEST_F(FundOrderWaitingTest, AnOrderWhoseConnectFailsIsSaid) {
    for (const std::uint32_t page : {4002u, 4005u}) {
        SCOPED_TRACE(page);
        ASSERT_NO_FATAL_FAILURE(
            readyToOrder(page, page == 4002 ? "000011" : "510050", page == 4002 ? "000022" : "510060"));
        confirm();
        ASSERT_FALSE(waiting().empty());
        takeAlerts();
        // The confirmed order itself started a connect, and the test holds it open so that its end
        // can be chosen.
        ASSERT_EQ(comm.connects.HeldCount(), 1) << "its connect under way";
        comm.connects.Fail();
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIFundOrderPanel::kFundOrderNotConnected})
            << "its connection could not be made";
        EXPECT_EQ(waiting(), "");
        EXPECT_EQ(panel().m_cWaitRecvData, 0) << "the waiting ends";
        // A connection that comes up later must find nothing to send: the user has been told the
        // order did not go and may have placed it again.
        connectionUp();
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{}) << "said once";
        EXPECT_EQ(waiting(), "") << "nothing of it goes out later";
    }
}

// A confirmation is open when the page is emptied for another login (as the
// workspace does), when the stock login ends, or ends and another begins:
// its "确定" then writes nothing and says why. So does a confirmed order
// still waiting when its page is emptied or left.
TEST_F(FundOrderWaitingTest, AnOrderIsNotSentUnderAnotherLogin) {
    // `change` runs between the opening of the confirmation and its "确定". The expected words
    // differ by cause, so the user learns whether the page was emptied, the login ended, or
    // another one took its place.
    struct LoginCase {
        const char* name;
        std::function<void(QMBUIFundPanelSearchView&)> change;
        const char* said;  // what "确定" says
    };
    const LoginCase changes[] = {
        {"the page emptied for another login", [](QMBUIFundPanelSearchView& page) { page.EmptyInterface(); },
         QMBUIBaseTradeView::kOrderStale},
        {"the stock login ended", [](QMBUIFundPanelSearchView&) { logOut(); }, QMBConfirmedRequests::kLoggedOut},
        {"the stock login ended and another began",
         [](QMBUIFundPanelSearchView&) {
             logOut();
             QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
         },
         QMBConfirmedRequests::kLoginChanged},
    };
    for (const std::uint32_t page : {4002u, 4005u}) {
        for (const LoginCase& c : changes) {
            SCOPED_TRACE(std::to_string(page) + " " + c.name);
            // Set anew for each case, because the cases before may have ended the login.
            QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
            ASSERT_NO_FATAL_FAILURE(
                readyToOrder(page, page == 4002 ? "000011" : "510050", page == 4002 ? "000022" : "510060"));
            ASSERT_TRUE(panel().isDescendantOfView(screen.get())) << "the page's emptying reaches its panel";
            const platform::AlertId confirmation = openConfirmation();
            ASSERT_TRUE(panel().Confirmed().ConfirmationOpen());
            c.change(*screen);
            panel().m_strSending.Empty();
            // The change may show alerts of its own, and the confirmation is in the record too.
            // The record cannot be cleared while the confirmation still has to be pressed, so its
            // length is noted and just the part after it is compared.
            const std::size_t before = comm.alerts.alerts().size();
            // Pressed by id and not as the last alert, since the change may have put another one
            // on top.
            ASSERT_TRUE(comm.alerts.press(confirmation, 0));
            loop->advance(0.2);
            const std::vector<std::string> all = takeAlerts();
            EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                      std::vector<std::string>{c.said});
            EXPECT_FALSE(panel().ConfirmedWaiting());
            EXPECT_EQ(waiting(), "");
            EXPECT_EQ(pending(panel()), "");
        }
    }

    struct WaitingCase {
        const char* name;
        std::function<void(QMBUIFundPanelSearchView&)> end;
    };
    const WaitingCase waits[] = {
        {"the page emptied for another login", [](QMBUIFundPanelSearchView& page) { page.EmptyInterface(); }},
        {"the page left", [](QMBUIFundPanelSearchView& page) { page.viewDidDisappear(true); }},
    };
    // Here the order has been confirmed already and waits for the connection. No button is left to
    // press, so the word has to come from the emptying or the leaving itself.
    for (const WaitingCase& c : waits) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(readyToOrder(4002, "000011", "000022"));
        confirm();
        ASSERT_FALSE(waiting().empty());
        takeAlerts();
        c.end(*screen);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIBaseTradeView::kOrderStale});
        EXPECT_EQ(waiting(), "");
        EXPECT_FALSE(panel().m_pTimerView) << "no overlay waits for it";
    }
}

// What the confirmation names is what "确定" sends: the answer to a look-up
// asked while it is open ("查询" on a listed panel, another code on the
// over-the-counter one) changes the panel, not the order; "取消" lets the
// order go, and with no order held nothing is sent.
TEST_F(FundOrderWaitingTest, TheOrderSentIsTheOrderConfirmed) {
    struct HeldCase {
        const char* name;
        std::uint32_t page;
        int button;
        const char* sent;  // "" nothing
    };
    // Each sent text holds the values from before the second answer: company 98 and not 77,
    // account B222 of type 2 and not C333, price 1.000 and not 9.999. The order must have been
    // copied when the confirmation opened, not read from the fields on "确定".
    const HeldCase cases[] = {
        {"a look-up of another fund answers", 4002, 0,
         "Action=139\r\nFUNDCODE=000011\r\nJJDJGSDM=98\r\nMONEY=1000\r\n"},
        {"a new look-up's answer brings other accounts and chooses the first", 4005, 0,
         "Action=147\r\nFUNDCODE=510050\r\nWTAccountType=2\r\nWTAccount=B222\r\nVOLUME=1000\r\n"},
        {"a new look-up's answer brings another price", 4004, 0,
         "Action=146\r\nFUNDCODE=510050\r\nWTAccountType=2\r\nWTAccount=B222\r\nPRICE=1.000\r\nVOLUME=1000\r\n"},
        {"取消", 4002, 1, ""},
        {"取消 on a listed panel", 4005, 1, ""},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.page);
        const bool listed = c.page >= 4004;
        type(panel().m_ntfCode(), listed ? "510050" : "000011");
        if (listed) {
            answerInFully("1.000");
            // The second account is chosen because the later answer selects the first of its own
            // list. An order that kept an index instead of the account would then show a different
            // one.
            choose(in().m_btnAccout(), 1, "选择账户");
            ASSERT_EQ(in().m_btfAccount()->text(), "B222");
        } else {
            answerOutFully("98");
        }
        type(panel().m_ntfCount(), "1000");
        panel().m_strSending.Empty();
        comm.alerts.clear();
        press(panel().m_pToolBar(), "确定");
        ASSERT_NE(comm.alerts.last(), nullptr);
        // The id and the text are kept now, so the right alert can be pressed later and its
        // wording compared with what it said when it opened.
        const platform::AlertId confirmation = comm.alerts.last()->id;
        const std::string named = comm.alerts.last()->content.message;

        // While the confirmation is open.
        if (listed) {
            press(panel().m_pToolBar(), "查询");
            offer(replyFor("150", sentKey(in())).field("price", "9.999")
                      .grid({{"gd", "lx", "sl"}, {"C333", "1", "5"}, {"D444", "2", "6"}}));
            EXPECT_EQ(in().m_btfAccount()->text(), "C333") << "the panel shows the answer";
            EXPECT_EQ(in().m_btfPrice()->text(), "9.999");
        } else {
            // Typing the code is the look-up on this kind of panel, so no button is needed. The
            // fund in the field is now 000022 while the open confirmation still names 000011.
            type(panel().m_ntfCode(), "000022");
            answerOutLookup("77");
            EXPECT_EQ(out().m_nsGSDM, "77") << "the panel shows the answer";
        }
        // The money the answer asks for, out of the way.
        loop->advance(0.1);
        panel().m_strSending.Empty();
        // The answer neither rewrote the confirmation nor put another alert over it, so what the
        // user reads is still what will be sent.
        EXPECT_EQ(comm.alerts.last()->content.message, named);
        ASSERT_TRUE(comm.alerts.press(confirmation, c.button));
        loop->advance(0.1);
        EXPECT_EQ(ordered(panel()), c.sent);
        // The first character of `sent` tells the two outcomes apart: with "" the order was let go
        // and none may be waiting, with a text exactly that order waits for the connection.
        EXPECT_EQ(panel().ConfirmedWaiting(), *c.sent != '\0');
        EXPECT_FALSE(panel().Confirmed().ConfirmationOpen()) << "nothing is held any more";
    }
}

}  // namespace
