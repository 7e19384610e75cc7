// The fund query pages: each asks its own query; the day's fund orders show
// their flag as 是/否 and cancel the chosen order by real taps (the
// confirmation with tag 4, the cancel handed to the query's confirmed-
// request service 0.1 s after "确定" on the virtual clock, its text, the
// reload after its reply, the pages asked while it waits); the shares
// query's columns; cancels against the loopback test server, one the
// session refuses and one that waits for the server; and the picture of
// the orders with the confirmation. What goes out is recorded at the trade
// dispatcher, which takes everything, where no server is used.
#include "support/ConfirmedProbe.h"
#include "trade/SearchScreenTestSupport.h"

#include "comm/ConnectionCutTestSupport.h"
#include "comm/RequestTextSupport.h"
#include "funds/FundPanelSupport.h"
#include "funds/FundQueryScreens.h"
#include "platform/ui/WindowAlertPresenter.h"
#include "testserver/FundScript.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <typeinfo>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::SearchViewLoopbackTest;
using searchtest::SearchViewTest;
using searchtest::screenBeijingClock;
using searchtest::screenReply;

namespace {

// The nine titles stand in the order of the cells below them, and kFundOrderColumns numbers those
// positions from 0. 可撤标志 is therefore column 5, the cell the flag checks read, so moving a title
// means moving the cells and the indices too.
const std::vector<std::string> kFundOrderTitles{"委托日期", "合同编号", "基金代码", "基金名称",  "委托金额",
                                                "可撤标志", "基金账号", "公司代码", "金额委托"};
// The three rows carry the flags 1, 0 and 2. The third also differs in date, account and company,
// so a cancel built from the wrong row shows in its ENTRUSTDATE and JJDJGSDM as well as in its
// contract.
const ScreenRows kFundOrderRows{{"20261215", "2001", "510051", "中华稳健债券", "2000.00", "1", "5010880001", "50", "1"},
                                {"20261215", "2002", "510052", "中华平衡混合", "500.00", "0", "5010880001", "50", "1"},
                                {"20261214", "2003", "160001", "示例精选股票", "800.00", "2", "1610880001", "16", "1"}};
// Each pair is a reply field and the column it names, written as text. Tests drop an entry, empty
// it or point it past the row to see what the screen does without a usable index.
const ScreenFields kFundOrderColumns{{"DateIndex", "0"},      {"ContactIndex", "1"}, {"JJDMIndex", "2"},
                                     {"JJMCIndex", "3"},      {"AmountIndex", "4"},  {"DrawIndex", "5"},
                                     {"JJAccountIndex", "6"}, {"JJGSDMIndex", "7"},  {"IsJERG", "8"}};

// The cancel's confirmation as the orders titles name the columns.
std::string fundConfirmation(const std::string& name, const std::string& code) {
    // The confirmation is compared as a whole, so the blank before each label and the closing line
    // break with its blank belong to the expected text.
    return " 基金名称:" + name + "\r\n 基金代码:" + code + "\r\n ";
}

// Puts a recorder in place of the trade dispatcher, so a test reads what went out instead of
// needing a server. Replies are fed in by hand with offerTradeReply, and time moves when the test
// advances the loop.
class FundQueryScreenTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        auto dispatcher = std::make_unique<reqtest::RecordingDispatcher>();
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        sent = dispatcher.get();
        g_pExchangeComm = std::move(dispatcher);
    }
    // The actions of what query's key sent from the sent-th text on.
    // The actions of what went out from the from-th text on under those keys.
    std::vector<std::string> sentBy(const std::vector<std::int32_t>& keys, std::size_t from) const {
        // Walks the recorded texts in the order they went out and keeps that order, so a caller
        // can check that a cancel left before a page. A matching text without an Action adds an
        // empty string instead of being dropped.
        std::vector<std::string> actions;
        for (std::size_t i = from; i < sent->sent.size(); ++i) {
            const std::string& text = sent->sent[i];
            const std::string key = tradetest::requestField(text, "IphoneKey").value_or("");
            // Keys are compared as decimal text, since that is how the request carries them. A
            // text without IphoneKey reads as an empty string, which no number matches, so it is
            // left out.
            if (std::none_of(keys.begin(), keys.end(), [&key](std::int32_t k) { return std::to_string(k) == key; }))
                continue;
            actions.push_back(tradetest::requestField(text, "Action").value_or(""));
        }
        return actions;
    }
    static void connectionUp() { mgrtest::connectionUp(*g_pExchangeComm); }
    void TearDown() override {
        // These globals outlive a single test, so they are released before the base fixture takes
        // down its own part.
        g_navigationController.reset();
        g_pCurrentShowVC.reset();
        SearchViewTest::TearDown();
    }
    static std::string fundHeaderOf(std::int32_t key) {
        // The writer's state runs on from one request to the next. Resetting it first gives the
        // header of a first request; resetting it again at the end lets the request a test
        // triggers next come out with that same header. Without the second reset the screen's text
        // would be one request further on than the expected one.
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddHeader(key, &header);
        QMBExchangeDealRequest::ResetWriterState(0);
        // The length comes from the buffer's own count, so the text does not depend on a
        // terminating zero.
        return std::string(header.data(), static_cast<std::size_t>(header.GetLength()));
    }
    // Builds the whole cancel request to compare byte for byte: Action, contract, date, company,
    // then the header for the cancel's own key. Through fundHeaderOf it also leaves the writer
    // reset, which matters if a request is written after the call.
    static std::string fundCancelText(std::int32_t key, const std::string& contract, const std::string& date,
                                      const std::string& company) {
        return "Action=141\r\nContactID=" + contract + "\r\nENTRUSTDATE=" + date + "\r\nJJDJGSDM=" + company + "\r\n" +
               fundHeaderOf(key);
    }
    // Gives a screen that already holds the three orders. Page 4008 needs the derived screen and a
    // reply to Action 157; another page number gets the day's orders with 134. Passing other
    // columns changes what the reply says about the cells and leaves the cells themselves alone.
    std::shared_ptr<QMBUIFundSearchDRWTView> fundOrders(std::int32_t page, const ScreenFields& columns = kFundOrderColumns,
                                                        CGRect frame = CGRectMake(0, 0, 1024, 335)) {
        std::shared_ptr<QMBUIFundSearchDRWTView> screen;
        if (page == 4008)
            screen = makeScreen<QMBUIFundSearchWithdrawView>(frame, page);
        else
            screen = makeScreen<QMBUIFundSearchDRWTView>(frame, page);
        // The title row has to come first in the table, with the data rows after it.
        ScreenRows table{kFundOrderTitles};
        table.insert(table.end(), kFundOrderRows.begin(), kFundOrderRows.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), columns, table, page == 4008 ? "157" : "134"));
        return screen;
    }
    // Writes each button as title/tag followed by a blank, so the expected strings end in a blank
    // too. The cast is to a reference: an item of another type throws and fails the test instead
    // of being passed over.
    static std::string buttonsOf(QMBUIBaseSearchView& screen) {
        std::string out;
        for (const auto& item : screen.m_pToolbar()->items()) {
            out += dynamic_cast<QMBBarButtonItem&>(*item).GetTitleString() + "/" +
                   std::to_string(item->customView()->tag()) + " ";
        }
        return out;
    }

    // Borrowed from g_pExchangeComm, which owns the recorder; it is good for as long as that
    // dispatcher stays in place.
    reqtest::RecordingDispatcher* sent = nullptr;
};

TEST_F(FundQueryScreenTest, EachPageAsksItsQuery) {
    // The dated queries take their range from the clock. With 15 December 2026 set here, the
    // expected range runs from 20261115 to 20261214, ending the day before.
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    // GetBaseSearchView is given nothing but a page number, so the fund screens are registered
    // before it is asked. Tests that name the screen class through makeScreen do without this.
    RegisterFundQueryScreens();
    logIn();
    struct GoldenCase {
        std::uint32_t page;
        const std::type_info* screen;
        const std::type_info* query;
        const char* action;
        bool dated;
        const char* buttons;
    };
    // Stands for pages whose query is the common base class itself and not a class derived from
    // it.
    const std::type_info* plain = &typeid(QMBUIBaseSearchComm);
    const char* orderButtons = "刷新/3 上页/4 下页/5 撤单/6 ";
    const char* shareButtons = "刷新/3 上页/4 下页/5 ";
    const char* pageButtons = "上页/2 刷新/3 下页/4 ";  // the tags' low four bits
    const GoldenCase cases[] = {
        {4007, &typeid(QMBUIFundSearchDRWTView), &typeid(QMBUIFundSearchDRWTComm), "134", false, orderButtons},
        {4008, &typeid(QMBUIFundSearchWithdrawView), &typeid(QMBUIFundSearchDRWTComm), "157", false, orderButtons},
        {4010, &typeid(QMBUIFundSearchLSCJView), plain, "136", true, pageButtons},
        {4011, &typeid(QMBUIFundSearchGuFenView), &typeid(QMBUIFundSearchGuFenComm), "137", false, shareButtons},
        {4012, &typeid(QMBUIFundSearchAccountView), plain, "149", false, pageButtons},
        {4020, &typeid(QMBUIFundSearchLSWTView), plain, "135", true, pageButtons},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.page);
        // The page type is a global, so it is put back for each case and no case starts from what
        // the one before left there.
        g_nPageType = 0;
        auto screen = std::dynamic_pointer_cast<QMBUIBaseSearchView>(
            QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 1024, 335)));
        ASSERT_TRUE(screen);
        // typeid of the object gives its exact class. A mere cast would let 4008's screen pass for
        // 4007's, as the one derives from the other.
        EXPECT_EQ(typeid(*screen), *c.screen);
        EXPECT_EQ(screen->pageType(), static_cast<std::int32_t>(c.page));
        window->addSubview(screen);
        screens.push_back(screen);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        EXPECT_EQ(typeid(query), *c.query);
        EXPECT_EQ(query.m_nSearchT, c.dated ? QMBUIBaseSearchComm::kFormDated : QMBUIBaseSearchComm::kFormSimple);
        EXPECT_EQ(buttonsOf(*screen), c.buttons);

        // The header is made before the tap because fundHeaderOf resets the writer: the tap then
        // writes its request from the same starting state, and the two texts can be equal.
        const std::string header = fundHeaderOf(query.GetRequesterKey());
        tap(centreOf(toolbarButton(*screen, "刷新")));
        // The two date lines stand between Action and StartPos for a dated query. An undated one
        // has neither line, not even an empty one.
        const std::string dates = c.dated ? "BeginDate=20261115\r\nEndDate=20261214\r\n" : "";
        EXPECT_EQ(tradetest::requestText(query),
                  std::string("Action=") + c.action + "\r\n" + dates + "StartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + header);
        screen->removeFromSuperview();
    }
    // Checked once after the loop, so an alert raised by any of the pages fails the test.
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(FundQueryScreenTest, OrdersShowTheirFlagAsYesOrNoAndLearnTheirColumns) {
    logIn();
    struct FlagCase {
        const char* name;
        ScreenFields columns;
        std::vector<std::string> flags;  // column 5 of the three rows as shown
        std::int32_t draw;
        std::int32_t code;
    };
    ScreenFields noDraw = kFundOrderColumns;
    // remove_if moves the kept pairs to the front and erase cuts off the rest, so the other
    // columns stay in their order.
    noDraw.erase(std::remove_if(noDraw.begin(), noDraw.end(), [](const auto& f) { return f.first == "DrawIndex"; }),
                 noDraw.end());
    // Here the field is present but has no number, which has to end like the missing field: index
    // -1 and the raw flags 1, 0 and 2 left in the cells.
    ScreenFields emptyDraw = noDraw;
    emptyDraw.push_back({"DrawIndex", ""});
    const FlagCase cases[] = {
        {"0 is 否, 1 and 2 are 是", kFundOrderColumns, {"是", "否", "是"}, 5, 2},
        {"without DrawIndex the cells stay", noDraw, {"1", "0", "2"}, -1, 2},
        {"an empty DrawIndex counts as absent", emptyDraw, {"1", "0", "2"}, -1, 2},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = fundOrders(4007, c.columns);
        std::vector<std::string> flags;
        // Reads the grid's data after the reply was taken in, so 1, 0, 2 has become 是, 否, 是 where
        // DrawIndex is known. at() throws if a row has fewer than six cells.
        for (const auto& row : *screen->m_ayGridData()) flags.push_back(row.at(5));
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(screen->m_nDrawIndex, c.draw);
        EXPECT_EQ(screen->m_nJJDMIndex, c.code);
        // The query keeps a code column of its own, and it has to agree with the one the screen
        // learned from JJDMIndex.
        EXPECT_EQ(screen->m_pComm()->m_nCodeIndex(), c.code);
        EXPECT_EQ(screen->m_nContactIndex, 1);
        EXPECT_EQ(screen->m_nDateIndex, 0);
        EXPECT_EQ(screen->m_nJJGSDMIndex, 7);
        EXPECT_EQ(screen->m_nJJAccountIndex, 6);
        EXPECT_EQ(screen->m_nAmountIndex, 4);
        EXPECT_EQ(screen->m_nIsJERG, 8);
        // No column set here names this field, so it stays at -1, the value for a column the reply
        // did not give.
        EXPECT_EQ(screen->m_nFEAmountIndex, -1);
        screen->removeFromSuperview();
    }
    // An empty flag cell reads 否.
    auto screen = makeScreen<QMBUIFundSearchDRWTView>(CGRectMake(0, 0, 1024, 335), 4007);
    tradetest::offerTradeReply(screenReply(*screen->m_pComm(), kFundOrderColumns,
                                           {kFundOrderTitles, {"20261215", "2004", "510051", "中华稳健债券", "1.00", "",
                                                               "5010880001", "50", "1"}},
                                           "134"));
    // The count is asserted first because front() needs at least one row.
    ASSERT_EQ(screen->m_ayGridData()->size(), 1U);
    EXPECT_EQ(screen->m_ayGridData()->front().at(5), "否");
}

// "撤单" by real taps: the confirmation (tag 4) or the refusal (a row that
// cannot make the cancel says why), "确定" or "取消", the cancel waiting
// for the connection 0.1 s after "确定", sent at its report, then the reply
// that reloads.
TEST_F(FundQueryScreenTest, CancelTheChosenFundOrder) {
    // Gives the order columns less the named ones, in their order. The names are compared by
    // content, since one side is a std::string.
    auto without = [](std::initializer_list<const char*> keys) {
        ScreenFields out;
        for (const auto& f : kFundOrderColumns)
            if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return f.first == k; }) == keys.end())
                out.push_back(f);
        return out;
    };
    // One tap on 撤单 and what must follow. With confirm set, the case goes on to press a button;
    // without it, alerts lists the messages expected instead, and an empty list there means that
    // nothing may happen at all.
    struct CancelCase {
        const char* name;
        std::int32_t page;
        ScreenFields columns;
        int row;
        std::optional<std::string> confirm;
        std::vector<std::string> alerts;  // instead of a confirmation
        // The position in the button list: 0 is 确定 and 1 is 取消.
        int button;
        const char* contract;  // cancelled; none: nothing is sent
        const char* date;
        const char* company;
        // Runs after the row is chosen and before 撤单 is tapped, so the screen loads normally and
        // finds the broken value when it comes to make the cancel.
        std::function<void(QMBUIFundSearchDRWTView&)> spoil = nullptr;
    };
    const char* notCancellable = QMBUIFundSearchDRWTView::kNotCancellable;
    // A request is made of lines, so a line break inside a value would begin another field. Such a
    // login record must stop the cancel before the confirmation is shown.
    const auto brokenLogin = [](QMBUIFundSearchDRWTView&) { std::strcpy(g_pJYLoginData->m_token, "T1\nAction=1"); };
    // Cell 1 of row 0 is the contract number, so this break bears on cases that choose row 0.
    const auto brokenCell = [](QMBUIFundSearchDRWTView& screen) {
        (*screen.m_ayGridData())[0][1] = "2001\r\nAction=139";
    };
    const CancelCase cases[] = {
        {"a cancellable order", 4007, kFundOrderColumns, 0, fundConfirmation("中华稳健债券", "510051"), {}, 0, "2001",
         "20261215", "50"},
        {"the day's orders let a 否 row pass", 4007, kFundOrderColumns, 1, fundConfirmation("中华平衡混合", "510052"), {},
         0, "2002", "20261215", "50"},
        {"the cancellable page refuses a 否 row", 4008, kFundOrderColumns, 1, std::nullopt, {"该委托不可撤！"}, 0,
         nullptr, nullptr, nullptr},
        {"the cancellable page cancels a 是 row", 4008, kFundOrderColumns, 2, fundConfirmation("示例精选股票", "160001"),
         {}, 0, "2003", "20261214", "16"},
        {"取消 sends nothing", 4007, kFundOrderColumns, 2, fundConfirmation("示例精选股票", "160001"), {}, 1, nullptr,
         nullptr, nullptr},
        {"no DrawIndex: every row may be cancelled", 4008, without({"DrawIndex"}), 1,
         fundConfirmation("中华平衡混合", "510052"), {}, 0, "2002", "20261215", "50"},
        {"no name column: nothing happens", 4007, without({"JJMCIndex"}), 0, std::nullopt, {}, 0, nullptr, nullptr,
         nullptr},
        {"no code column: nothing happens", 4007, without({"JJDMIndex"}), 0, std::nullopt, {}, 0, nullptr, nullptr,
         nullptr},
        {"no company column: not cancellable", 4007, without({"JJGSDMIndex"}), 0, std::nullopt, {notCancellable}, 0,
         nullptr, nullptr, nullptr},
        {"no date column: not cancellable", 4007, without({"DateIndex"}), 0, std::nullopt, {notCancellable}, 0, nullptr,
         nullptr, nullptr},
        {"no account column: not cancellable", 4007, without({"JJAccountIndex"}), 0, std::nullopt, {notCancellable}, 0,
         nullptr, nullptr, nullptr},
        {"a column beyond the row: not cancellable", 4007,
         [&] {
             // A row has the columns 0 to 8, so index 12 names a cell that does not exist. It has
             // to give the same refusal as a missing company column.
             ScreenFields f = without({"JJGSDMIndex"});
             f.push_back({"JJGSDMIndex", "12"});
             return f;
         }(),
         0, std::nullopt, {notCancellable}, 0, nullptr, nullptr, nullptr},
        {"a contract with a line break: unsendable", 4007, kFundOrderColumns, 0, std::nullopt, {fundpanel::kUnsendable},
         0, nullptr, nullptr, nullptr, brokenCell},
        {"a login record that cannot make the header: unsendable", 4007, kFundOrderColumns, 0, std::nullopt,
         {fundpanel::kUnsendable}, 0, nullptr, nullptr, nullptr, brokenLogin},
    };
    // A copy of the good login record, put back right after the tap on 撤单 so that a spoiled token
    // reaches that one tap and nothing later.
    const JYServiceLoginData saved = *g_pJYLoginData;
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        auto screen = fundOrders(c.page, c.columns);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        tapRow(*screen, c.row);
        // Asserted before anything is spoiled: if the tap had chosen another row, the rest of the
        // case would be judging the wrong order.
        ASSERT_EQ(screen->m_nSelectRow(), c.row);
        if (c.spoil) c.spoil(*screen);
        // Drops what was gathered while the screen was loading, so that the later comparison sees
        // just the messages of 撤单.
        takeAlerts();
        // The page's own request as it stood before the cancel. It is compared again after a
        // refusal and after the hand-over, to show that the cancel is written elsewhere.
        const std::string before = tradetest::requestText(query);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        *g_pJYLoginData = saved;
        // Both sides are optional, so this one comparison covers the right text as well as no
        // confirmation at all.
        EXPECT_EQ(openConfirmation(), c.confirm);
        // A refusal ends here: exactly the listed messages, the page's request unchanged and
        // nothing waiting in the confirmed service.
        if (!c.confirm) {
            EXPECT_EQ(takeAlerts(), c.alerts);
            EXPECT_EQ(tradetest::requestText(query), before);
            EXPECT_FALSE(query.ConfirmedWaiting());
            screen->removeFromSuperview();
            continue;
        }
        const auto* shown = comm.alerts.openAlerts().back();
        EXPECT_EQ(shown->content.tag, QMBUIFundSearchDRWTView::kWithdrawAlertTag);
        EXPECT_EQ(shown->content.buttons, (std::vector<std::string>{"确定", "取消"}));
        EXPECT_EQ(shown->content.alignment, 0);
        // Written from the first request number on, as fundCancelText's header.
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        // Nothing goes before the 0.1 s are up.
        loop->advance(0.09);
        // 0.09 s is still short of the 0.1 s delay, so nothing may wait yet. The next step of 0.02
        // s brings the clock to 0.11 s, just past it, and the cancel must then be there.
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), "");
        loop->advance(0.02);
        // The cancel travels under a key of its own, read from the waiting text. Where nothing is
        // to be sent there is no key to read, and the 0 is not used in a comparison.
        const std::int32_t key = c.contract ? testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()) : 0;
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()),
                  c.contract ? fundCancelText(key, c.contract, c.date, c.company) : "");
        EXPECT_EQ(tradetest::requestText(query), before) << "the page's own text stays";
        // Marks the end of the record before the connection is reported, so that only what the
        // report sets off is counted.
        const std::size_t from = sent->sent.size();
        connectionUp();
        // After 取消 the connection's report must not send anything under the page's key.
        if (!c.contract) {
            EXPECT_EQ(sentBy({query.GetRequesterKey()}, from), std::vector<std::string>{});
            screen->removeFromSuperview();
            continue;
        }
        EXPECT_EQ(sentBy({key}, from), std::vector<std::string>{"141"});
        EXPECT_EQ(sentBy({query.GetRequesterKey()}, from), std::vector<std::string>{}) << "nothing under the page's key";
        // The answer comes under the cancel's own key, and is handed to the
        // query as another action than its list's: its message, then the
        // first page again.
        takeAlerts();
        // Puts the query on a later page on purpose. Only then does StartPos=0 in the reload prove
        // that it went back to the first page; left at the start, it would read 0 anyway.
        query.setM_StartPos(11);
        testserver::ReplyText reply;
        reply.field("Action", "141")
            .field("IphoneKey", std::to_string(key))
            .field("ErrorNo", "0")
            .field("ErrorMessage", testserver::account::gbk("撤单成功"));
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"撤单成功"});
        const std::string reload = tradetest::requestText(query);
        // The reload has to be the page's own list query again, 157 on the cancellable page and
        // 134 on the day's orders, and not a repeat of the cancel.
        EXPECT_EQ(tradetest::requestField(reload, "Action"), c.page == 4008 ? "157" : "134");
        EXPECT_EQ(tradetest::requestField(reload, "StartPos"), "0");
        screen->removeFromSuperview();
    }
}

// A reply that lands while the confirmation is open selects row 0 again;
// "确定" still cancels the order the confirmation named.
TEST_F(FundQueryScreenTest, TheConfirmedOrderIsCancelledAfterALateReply) {
    logIn();
    auto screen = fundOrders(4007);
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    // Row 2 is contract 2003 of 20261214 with company 16, which differs from row 0 in all three
    // values the cancel carries.
    tapRow(*screen, 2);
    tap(centreOf(toolbarButton(*screen, "撤单")));
    ASSERT_EQ(openConfirmation(), fundConfirmation("示例精选股票", "160001"));
    ScreenRows table{kFundOrderTitles};
    table.insert(table.end(), kFundOrderRows.begin(), kFundOrderRows.end());
    tradetest::offerTradeReply(screenReply(query, kFundOrderColumns, table, "134"));
    // Shows that the late reply really moved the selection. Reading the selected row at 确定 would
    // now give 2001, so finding 2003 below proves that the order was held from the confirmation
    // on.
    ASSERT_EQ(screen->m_nSelectRow(), 0);
    // Comes after the late reply and before 确定, so that the cancel is written from the state that
    // fundCancelText assumes.
    QMBExchangeDealRequest::ResetWriterState(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    loop->advance(0.1);
    EXPECT_EQ(testsupport::waitingText(query.Confirmed()),
              fundCancelText(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()), "2003", "20261214",
                             "16"));
}

// A cancel confirmed and waiting for the connection keeps its place:
// "刷新" and "下页" write their pages beside it, another "撤单" is refused
// with a word, and so is one confirmed while the first is still on its way;
// the connection's report sends the cancel, then the page, each once.
TEST_F(FundQueryScreenTest, ACancelWaitingForTheConnectionKeepsItsPlace) {
    // What is tapped while a confirmed cancel is on its way, which actions the connection's report
    // then sends, in order, and which messages the tap brings.
    struct WaitCase {
        const char* name;
        double handOver;     // from "确定" to the tap
        const char* button;  // tapped meanwhile
        std::vector<std::string> sent;
        std::vector<std::string> alerts;
    };
    const WaitCase cases[] = {
        {"刷新", 0.11, "刷新", {"141", "134"}, {}},
        {"下页", 0.11, "下页", {"141", "134"}, {}},
        {"another 撤单", 0.11, "撤单", {"141"}, {kConfirmedWaiting}},
        {"another 撤单 while the first is on its way", 0.05, "撤单", {"141"}, {kConfirmedWaiting}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        auto screen = makeScreen<QMBUIFundSearchDRWTView>(CGRectMake(0, 0, 1024, 335), 4007);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        ScreenFields fields = kFundOrderColumns;
        fields.push_back({"MaxCount", "30"});  // there is a next page
        ScreenRows table{kFundOrderTitles};
        table.insert(table.end(), kFundOrderRows.begin(), kFundOrderRows.end());
        tradetest::offerTradeReply(screenReply(query, fields, table, "134"));
        tapRow(*screen, 0);
        tap(centreOf(toolbarButton(*screen, "撤单")));
        // The request number as the expected text counts it.
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        // 0.11 s is past the 0.1 s delay, so the cancel already waits in the service. At 0.05 s it
        // is still held by the delay, and a second 撤单 has to be refused in that gap as well.
        loop->advance(c.handOver);
        takeAlerts();
        // The waiting overlay need not be up in each case, so it is closed only where it exists;
        // the taps after this are meant for the page.
        if (screen->m_pTimerView) {
            // The user gives up waiting.
            tap(centreOf(screen->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag)));
            // Even after 0.05 s this makes 0.07 s, so the last case is still within the delay when
            // the second 撤单 is tapped.
            loop->advance(0.02);
        }
        // Another row than the confirmed one. If the second tap replaced the waiting cancel, its
        // text would name 2003 instead of 2001.
        tapRow(*screen, 2);
        tap(centreOf(toolbarButton(*screen, c.button)));
        EXPECT_EQ(takeAlerts(), c.alerts);
        EXPECT_FALSE(openConfirmation());
        // Takes the last case well past the delay, at least 0.25 s after 确定, so that the first
        // cancel waits in the service by now in all cases.
        loop->advance(0.2);
        const std::int32_t key = testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey());
        const std::string cancel = fundCancelText(key, "2001", "20261215", "50");
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), cancel) << "the cancel waits as confirmed";
        const std::size_t from = sent->sent.size();
        connectionUp();
        // Both keys are asked for together, so the order of cancel and page shows. It is an
        // assertion because the lines below index into the record from this mark.
        ASSERT_EQ(sentBy({key, query.GetRequesterKey()}, from), c.sent);
        EXPECT_EQ(sent->sent[from], cancel);
        if (c.sent.size() > 1) {
            // Rows are numbered from the start of the list and a page takes ten, so 下页 asks from
            // 11 while 刷新 goes back to 0.
            EXPECT_EQ(tradetest::requestField(sent->sent[from + 1], "StartPos"),
                      std::string(c.button) == "下页" ? "11" : "0");
        }
        // A second report must find nothing left to send: the list from the same mark has to be
        // unchanged.
        connectionUp();
        EXPECT_EQ(sentBy({key, query.GetRequesterKey()}, from), c.sent) << "nothing twice";
        screen->removeFromSuperview();
    }
}

TEST_F(FundQueryScreenTest, SharesLearnTheDividendColumnsAndLeaveOutTheDrawIndexColumn) {
    logIn();
    // 登记机构 is column 6, the one DrawIndex names in the first case, and the code is given twice, in
    // columns 0 and 7, so that the two code fields can point to different places.
    const std::vector<std::string> titles{"基金代码", "名称", "份额", "可用", "分红", "公司", "登记机构", "代码"};
    const ScreenRows rows{{"510051", "中华稳健债券", "8000.00", "8000.00", "现金", "50", "98", "510051"}};
    struct ShareCase {
        const char* name;
        ScreenFields fields;
        std::int32_t code;      // the query's code column
        std::int32_t notDrawn;  // -1: every column drawn
        std::vector<std::int32_t> columns;  // the seven, as the screen holds them
    };
    // In the first case FundCodeIndex 7 wins over JJDMIndex 0, so the code column is 7.
    // StockIndex, StockNumIndex, JJKYIndex, JJGSDM, CurrentSet, DrawIndex and JJMCIndex then give
    // 1, 2, 3, 5, 4, 6, 1. A field that is missing or empty, like CurrentSet in the last case,
    // gives -1.
    const ShareCase cases[] = {
        {"FundCodeIndex before JJDMIndex",
         {{"JJDMIndex", "0"}, {"FundCodeIndex", "7"}, {"StockIndex", "1"}, {"StockNumIndex", "2"}, {"JJKYIndex", "3"},
          {"CurrentSet", "4"}, {"JJGSDM", "5"}, {"DrawIndex", "6"}, {"JJMCIndex", "1"}},
         7, 6, {1, 2, 3, 5, 4, 6, 1}},
        {"JJDMIndex alone", {{"JJDMIndex", "0"}, {"JJKYIndex", "3"}}, 0, -1, {-1, -1, 3, -1, -1, -1, -1}},
        {"no code column", {{"StockIndex", "1"}, {"CurrentSet", ""}}, -1, -1, {1, -1, -1, -1, -1, -1, -1}},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen<QMBUIFundSearchGuFenView>(CGRectMake(0, 0, 1024, 335), 4011);
        ScreenRows table{titles};
        table.insert(table.end(), rows.begin(), rows.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), c.fields, table, "137"));
        EXPECT_EQ(screen->m_pComm()->m_nCodeIndex(), c.code);
        EXPECT_EQ(screen->m_pComm()->m_nNotDrawIndex(), c.notDrawn);
        // The order has to match the columns lists of the cases: JJGSDM comes before CurrentSet
        // here, although its column number is the higher one.
        const std::vector<std::int32_t> held{screen->m_nStockIndex, screen->m_nStockNumIndex, screen->m_nJJKYIndex,
                                             screen->m_nGSDM,       screen->m_nFHType,        screen->m_nDrawIndex,
                                             screen->m_nJJMCIndex};
        EXPECT_EQ(held, c.columns);
        const auto& header = screen->m_ayHeaderData();
        // Compares two truths: the title is in the header exactly when no column is left out. With
        // DrawIndex 6 both sides are false.
        EXPECT_EQ(std::find(header.begin(), header.end(), "登记机构") != header.end(), c.notDrawn < 0);
        screen->removeFromSuperview();
    }
}

// A result's message with bytes that do not decode shows the rest with
// U+FFFD in their place, on the day's orders and on the shares; the list
// loads again after it.
TEST_F(FundQueryScreenTest, ResultMessagesKeepTheirReadableTextAroundUndecodableBytes) {
    using testserver::account::gbk;
    // U+FFFD written as its three UTF-8 bytes, the form in which the alerts' text is compared.
    const std::string fffd = "\xEF\xBF\xBD";
    struct FundMessageCase {
        const char* name;
        // A function and not a finished screen, so that each screen is made within its own case
        // and the two are not open together.
        std::function<std::shared_ptr<QMBUIBaseSearchView>()> open;
        std::string message;  // GBK
        std::string shown;
    };
    // FF cannot begin a GBK character, so it alone is replaced. 81 can, but its second byte must
    // be 40 or higher; the blank, 20, is not part of it and has to survive, which is why the
    // second text keeps a space after U+FFFD.
    const FundMessageCase cases[] = {
        {"the day's orders, a lone FF",
         [this] { return makeScreen<QMBUIFundSearchDRWTView>(CGRectMake(0, 0, 1024, 335), 4007); },
         gbk("撤单") + "\xFF" + gbk("成功"), "撤单" + fffd + "成功"},
        {"the shares, a lead byte before a blank",
         [this] { return makeScreen<QMBUIFundSearchGuFenView>(CGRectMake(0, 0, 1024, 335), 4011); },
         gbk("设置") + "\x81\x20" + gbk("成功"), "设置" + fffd + " 成功"},
    };
    logIn();
    for (const FundMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<QMBUIBaseSearchView> screen = c.open();
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        takeAlerts();
        testserver::ReplyText reply;
        // The reply comes under the query's own key, but 141 is not the action of either list, so
        // it is taken as a result with a message and not as rows.
        reply.field("Action", "141").field("IphoneKey", std::to_string(query.GetRequesterKey()));
        reply.field("ErrorNo", "0").field("ErrorMessage", c.message);
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.shown});
        // The request text now asks from 0, which shows that the damaged message did not keep the
        // list from loading again.
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "StartPos"), "0");
        screen->removeFromSuperview();
    }
}

TEST_F(FundQueryScreenTest, SharesToolbarOffersTheDividendButtonOnlyOnTheDividendType) {
    logIn();
    struct TypeCase {
        std::int32_t type;
        const char* buttons;
    };
    // The button 设置 with tag 6 belongs to the types 4015 and 4065. Type 4016, right beside 4015,
    // must not get it, so a test by range would fail here.
    const TypeCase cases[] = {{0, "刷新/3 上页/4 下页/5 "},
                              {4015, "刷新/3 上页/4 下页/5 设置/6 "},
                              {4065, "刷新/3 上页/4 下页/5 设置/6 "},
                              {4016, "刷新/3 上页/4 下页/5 "}};
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        auto screen = makeScreen<QMBUIFundSearchGuFenView>(CGRectMake(0, 0, 1024, 335), 4011);
        screen->m_pComm()->setM_nQuestType(c.type);
        // The screen built its toolbar before the type was set, so it is built again for the type
        // to take effect, in the frame of the toolbar already there.
        screen->CreateToolbar(true, screen->m_pToolbar()->frame());
        EXPECT_EQ(buttonsOf(*screen), c.buttons);
        screen->removeFromSuperview();
    }
}

// The stock trading tab's 基金查询 section opens each fund query page, which
// loads its first page as it shows.
TEST_F(FundQueryScreenTest, TradingMenuOpensEachFundQueryPage) {
    RegisterFundQueryScreens();
    logIn();
    auto page = std::make_shared<QMBUIBaseJYClientList>();
    page->setM_nPageType(256);
    auto nav = std::make_shared<QMBUIBaseNavController>(page);
    window->setRootViewController(nav);
    finishAnimations();
    loop->advance(0.3);
    // Hands openMenuEntry the way to tap. After each tap the clock moves on and the animations are
    // finished, so the menu is at rest before the next entry is looked for.
    auto openEntry = [&](const std::string& name) {
        return tradetest::openMenuEntry(*page, name, [&](CGPoint p) {
            tap(p);
            loop->advance(0.3);
            finishAnimations();
        });
    };
    // The section is opened first, as the six entries below are looked for inside it.
    ASSERT_TRUE(openEntry("基金查询"));
    struct MenuCase {
        const char* entry;
        std::int32_t page;
        const char* action;
    };
    const MenuCase cases[] = {{"当日委托", 4007, "134"}, {"基金撤单", 4008, "157"}, {"基金份额", 4011, "137"},
                              {"历史委托", 4020, "135"}, {"历史成交", 4010, "136"}, {"基金账户", 4012, "149"}};
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(openEntry(c.entry)) << "the menu lists the page";
        // The client list holds the open page as its grid view. The cast gives null if the entry
        // opened something that is not a query screen.
        auto* screen = dynamic_cast<QMBUIBaseSearchView*>(page->m_pGridView());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->pageType(), c.page);
        // No button of the page was tapped, so an Action in its request text shows that the page
        // asked by itself when it opened.
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(*screen->m_pComm()), "Action"), c.action);
    }
    // Nothing in the test leaves the page, so its disappearance is reported by hand before the
    // fixture is taken down.
    page->viewDidDisappear(false);
}

// ---- over the loopback test server -------------------------------------------------

class FundQueryLoopbackTest : public SearchViewLoopbackTest {};

TEST_F(FundQueryLoopbackTest, EveryFundQueryHasAFirstPageFromTheServer) {
    loop->setWallClock(screenBeijingClock(2026, 12, 15, 10, 0));
    RegisterFundQueryScreens();
    logIn();
    struct ServerCase {
        std::uint32_t page;
        // Action, StartPos, BeginDate and EndDate joined by @. A query without dates leaves the
        // last two empty, as in 134@0@@.
        const char* asked;
        const char* corner;  // the first title
    };
    const ServerCase cases[] = {
        {4007, "134@0@@", "委托日期"}, {4008, "157@0@@", "委托日期"},
        {4010, "136@0@20261115@20261214", "确认日期"}, {4011, "137@0@@", "基金代码"},
        {4012, "149@0@@", "基金账号"}, {4020, "135@0@20261115@20261214", "委托日期"},
    };
    // The cancellable list needs an order.
    controls->funds().orders.push_back(
        {2001, testserver::account::kFundToday, "13:05:00", "510051", 139, 1000000, "5010880001", false, false});
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.page);
        auto screen = std::dynamic_pointer_cast<QMBUIBaseSearchView>(
            QMBUIBaseJYClientList::GetBaseSearchView(c.page, CGRectMake(0, 0, 1024, 335)));
        ASSERT_TRUE(screen);
        window->addSubview(screen);
        screens.push_back(screen);
        // The server's record grows through the whole test, so each case counts from here.
        const std::size_t before = server.tradeRequests().size();
        // The screen is placed in the window directly, so its appearance is reported by hand; that
        // is what makes it ask for its first page.
        screen->viewDidAppear(true);
        QMBUITradeGridView& grid = *screen->m_pGridView();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !grid.m_pINTitleView()->ayTitleString.empty(); }));
        // A list without records fills the titles too, with kNoRecord, so titles alone would not
        // show that the server had rows to give.
        EXPECT_NE(grid.m_pINTitleView()->ayTitleString.front(), QMBUIBaseSearchView::kNoRecord);
        EXPECT_EQ(grid.m_pINTopLeftView()->nsTitle, c.corner);
        // Exactly one request: a page that asked twice as it opened would fail. It also makes sure
        // that back() below is this case's request.
        ASSERT_EQ(server.tradeRequests().size(), before + 1);
        const auto& r = server.tradeRequests().back();
        EXPECT_EQ(r.field("Action") + "@" + r.field("StartPos") + "@" + r.field("BeginDate") + "@" + r.field("EndDate"),
                  c.asked);
        screen->viewDidDisappear(true);
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(server.problems().empty());
    EXPECT_TRUE(takeAlerts().empty());
}

// A purchase the demo account placed, cancelled on the cancellable page by
// taps: the server gives the money back and the reloaded list is empty.
TEST_F(FundQueryLoopbackTest, AFundOrderCancelledByTapsLeavesTheList) {
    RegisterFundQueryScreens();
    logIn();
    // A reference to the server's own book, so an order added here is one the server lists, and
    // its cancelled mark can be read back at the end.
    testserver::account::FundBook& book = controls->funds();
    // Noted before the 2000000 are taken off, so it is the sum that has to be there again after
    // the cancel.
    const std::int64_t money = controls->book().usableFunds;
    // As the purchase (139) left the book: the money held, the order listed.
    controls->book().usableFunds -= 2000000;
    book.orders.push_back({book.nextContract++, testserver::account::kFundToday, "13:05:00", "510051", 139, 2000000,
                           testserver::account::kFundAccountZH, false, false});
    auto screen = showPage<QMBUIFundSearchWithdrawView>(4008);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(titled(*screen));
    ASSERT_EQ(screen->m_ayGridData()->size(), 1U);

    tapRow(*screen, 0);
    tap(centreOf(toolbarButton(*screen, "撤单")));
    ASSERT_EQ(openConfirmation(), fundConfirmation("中华稳健债券", "510051"));
    // Counted before 确定, so that the wait below needs a new message and is not met by an earlier
    // one.
    const std::size_t shown = comm.alertMessages().size();
    ASSERT_TRUE(comm.alerts.pressLast(0));
    // Waits for the message and the empty list together, because the reload follows the message
    // and the rows are still there when it appears.
    ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
        return comm.alertMessages().size() > shown && screen->m_ayGridData()->empty();
    }));
    EXPECT_EQ(comm.alertMessages().back(), "撤单成功");
    const auto& requests = server.tradeRequests();
    const auto sent =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.field("Action") == "141"; });
    // Asserted, because the fields below are read through this iterator.
    ASSERT_NE(sent, requests.end());
    EXPECT_EQ(sent->field("ContactID"), "2001");
    EXPECT_EQ(sent->field("ENTRUSTDATE"), "20261215");
    EXPECT_EQ(sent->field("JJDJGSDM"), "50");
    // Equal to the sum before the purchase, so the held 2000000 came back once, neither left out
    // nor added twice.
    EXPECT_EQ(controls->book().usableFunds, money);
    EXPECT_TRUE(book.orders.back().cancelled);
    EXPECT_TRUE(server.problems().empty());
}

// A confirmed cancel the trade connection cannot take at once: refused by
// the session at the connected report, it is said, the overlay ends and it
// never goes; with its server out of reach it waits, "刷新" asks its page
// beside it and another "撤单" is refused, and once the server is there the
// cancel goes out first, once, and the page after it.
TEST_F(FundQueryLoopbackTest, ACancelTheConnectionCannotTakeIsSaidOrWaits) {
    RegisterFundQueryScreens();
    const mgrtest::ConnectionCut cuts[] = {mgrtest::refusedBySession(), mgrtest::outOfReach(server)};
    // Searches all messages shown so far instead of the last one, as the losing of the connection
    // may bring messages of its own.
    const auto said = [this](const char* text) {
        const auto messages = comm.alertMessages();
        return std::find(messages.begin(), messages.end(), std::string(text)) != messages.end();
    };
    const auto actionsFrom = [this](std::size_t from) {
        std::vector<std::string> actions;
        for (std::size_t i = from; i < server.tradeRequests().size(); ++i)
            actions.push_back(server.tradeRequests()[i].field("Action"));
        return actions;
    };
    for (const mgrtest::ConnectionCut& c : cuts) {
        SCOPED_TRACE(c.name);
        logIn();
        testserver::account::FundBook& book = controls->funds();
        // The book lives on between the two cuts. Without clearing it the second round would not
        // have the two rows it waits for.
        book.orders.clear();
        for (int i = 0; i < 2; ++i)
            book.orders.push_back({book.nextContract++, testserver::account::kFundToday, "13:05:00", "510051", 139,
                                   1000000, testserver::account::kFundAccountZH, false, false});
        auto screen = showPage<QMBUIFundSearchWithdrawView>(4008);
        ASSERT_TRUE(screen);
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return screen->m_ayGridData()->size() == 2; }));
        // Lets traffic still under way come to an end, so that it does not slip into the requests
        // counted after the cut.
        ASSERT_TRUE(testsupport::settle());
        // Does nothing when no overlay is up, so it can be called after each step that may have
        // brought one.
        const auto giveUpWaiting = [&] {
            if (!screen->m_pTimerView) return;
            tap(centreOf(screen->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag)));
            loop->advance(0.02);
        };
        comm.alerts.clear();
        tapRow(*screen, 0);
        // Read from the grid because the book's contract numbers go on rising from one round to
        // the next; a fixed number would fit one round at most.
        const std::string contract = (*screen->m_ayGridData())[0][static_cast<std::size_t>(screen->m_nContactIndex)];
        tap(centreOf(toolbarButton(*screen, "撤单")));
        ASSERT_TRUE(openConfirmation());
        // The cut falls between the confirmation and 确定, so the cancel is confirmed by the user
        // but meets a connection that cannot take it. The macro is needed because a fatal failure
        // inside cut() would otherwise end only cut() and not this test.
        ASSERT_NO_FATAL_FAILURE(c.cut());
        const std::size_t requests = server.tradeRequests().size();
        ASSERT_TRUE(comm.alerts.pressLast(0));
        std::string key;  // the cancel's own, once it waits
        if (c.refused) {
            ASSERT_TRUE(testsupport::processEventsAndClockUntil(
                [&] { return said(QMBUIFundSearchDRWTView::kWithdrawNotSent); }))
                << testing::PrintToString(comm.alertMessages());
            // The refused cancel must leave nothing behind, neither an overlay that goes on
            // waiting nor an entry that would be sent once the connection is mended.
            EXPECT_EQ(screen->m_pTimerView, nullptr) << "no overlay waits for it";
            EXPECT_FALSE(query.ConfirmedWaiting());
            c.mend();
        } else {
            ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] { return !testsupport::waitingText(query.Confirmed()).empty(); }));
            ASSERT_TRUE(testsupport::settle());
            EXPECT_TRUE(query.ConfirmedWaiting()) << "it waits for the server";
            // Kept from the waiting text, to be compared later with the key the server receives.
            key = std::to_string(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()));
            giveUpWaiting();
            tap(centreOf(toolbarButton(*screen, "刷新")));
            giveUpWaiting();
            // The second order, so that a cancel which wrongly took the waiting one's place would
            // reach the server under another contract number.
            tapRow(*screen, 1);
            // Cleared just before the tap, since the check after it wants the refusal as the one
            // and only message.
            comm.alerts.clear();
            tap(centreOf(toolbarButton(*screen, "撤单")));
            EXPECT_EQ(comm.alertMessages(), std::vector<std::string>{kConfirmedWaiting});
            EXPECT_FALSE(openConfirmation());
            c.mend();
            giveUpWaiting();
        }
        // The page again: it brings the connection.
        tap(centreOf(toolbarButton(*screen, "刷新")));
        // Waits until a list query has reached the server and nothing confirmed is left waiting.
        // In the refused round the second part holds from the start, and the page shows that the
        // connection works again.
        ASSERT_TRUE(testsupport::processEventsAndClockUntil([&] {
            const std::vector<std::string> actions = actionsFrom(requests);
            return std::find(actions.begin(), actions.end(), "157") != actions.end() && !query.ConfirmedWaiting();
        })) << testing::PrintToString(actionsFrom(requests));
        // Leaves time for a stray cancel to arrive, so the count below can find one too many.
        ASSERT_TRUE(testsupport::settle());
        const std::vector<std::string> actions = actionsFrom(requests);
        EXPECT_EQ(std::count(actions.begin(), actions.end(), "141"), c.refused ? 0 : 1)
            << testing::PrintToString(actions);
        if (!c.refused) {
            EXPECT_EQ(actions.front(), "141") << "the cancel goes first";
            // Looks through the whole record, not just this round's part. That still finds the
            // right request because a refused cancel never reaches the server.
            const auto cancel = std::find_if(server.tradeRequests().begin(), server.tradeRequests().end(),
                                             [](const auto& r) { return r.field("Action") == "141"; });
            ASSERT_NE(cancel, server.tradeRequests().end());
            EXPECT_EQ(cancel->field("ContactID"), contract);
            EXPECT_EQ(cancel->field("IphoneKey"), key) << "the key it waited with";
            tradetest::expectOwnKey(server, *cancel, query.GetRequesterKey());
        }
        screen->viewDidDisappear(true);
        screen->removeFromSuperview();
    }
    EXPECT_TRUE(server.problems().empty());
}

// ---- the picture ---------------------------------------------------------------------

TEST_F(FundQueryScreenTest, FundOrdersWithTheCancelConfirmation) {
    logIn();
    // Draws the alert in the window, so that it gets into the picture and its button can be
    // tapped. It is a local object, and the global presenter must be set back before it goes.
    platform::WindowAlertPresenter presenter(window.get());
    platform::setAlertPresenter(&presenter);
    window->setBackgroundColor(platform::UIColor::blackColor());
    auto screen = fundOrders(4007, kFundOrderColumns, CGRectMake(0, 0, 1024, 600));
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    tapRow(*screen, 1);
    tap(centreOf(toolbarButton(*screen, "撤单")));
    finishAnimations();
    const platform::AlertId shown = presenter.topAlert();
    // An id of 0 means that no alert is open.
    ASSERT_NE(shown, 0u);
    // Work still queued in the loop is run before the screen is grabbed, so the picture shows the
    // finished state.
    loop->runPending();
    // Taken before 确定 is tapped, while the confirmation is still on the screen.
    const QImage picture = platform::grabScreen();
    testsupport::saveScreenshot(picture, "funds_orders_cancel_confirmation.png");

    platform::UIView* ok = presenter.panel(shown)->viewWithTag(100);
    ASSERT_TRUE(ok);
    QMBExchangeDealRequest::ResetWriterState(0);
    tap(centreOf(ok));
    loop->advance(0.1);
    EXPECT_EQ(testsupport::waitingText(query.Confirmed()),
              fundCancelText(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()), "2002", "20261215",
                             "50"));
    // Set back before the comparison, so that the skip and the failure below both leave the global
    // pointing at the fixture's presenter.
    platform::setAlertPresenter(&comm.alerts);

    bool written = false;
    const std::string failure = testsupport::compareWithReference(picture.copy(0, 0, 1024, 600),
                                                                  "funds_orders_cancel_confirmation.png", &written);
    // A reference written in this very run would match the picture by its making, so the test
    // reports itself as skipped and not as passed.
    if (written) GTEST_SKIP() << "reference written";
    EXPECT_EQ(failure, "");
}

}  // namespace
