// The fund collection list (3814) and the transfer flow (197): the list's
// query and its column numbers, "归集" by real taps with its confirmation,
// the collection request waiting in the query's confirmed slot, the
// incomplete-row message, the reload after the reply, and what becomes of a
// confirmed collection while it waits.
#include "support/ConfirmedProbe.h"
#include "trade/SearchScreenTestSupport.h"

#include "transfer/QMBUIFundTransform.h"

#include "comm/JYServiceLoginData.h"
#include "shell/CMyTimerView.h"

#include <cstring>
#include <functional>

#include <typeinfo>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::SearchViewTest;
using searchtest::screenReply;

namespace {

const std::vector<std::string> kUnionTitles{"资金帐号", "帐户类型", "币种", "可用资金"};
const ScreenRows kUnionRows{{"10880001", "主", "0", "50000.00"},
                            {"10880002", "辅", "0", "1200.50"},
                            {"10880003", "辅", "1", "300.00"}};
const ScreenFields kUnionColumns{{"AccountCode", "0"}, {"AccountType", "1"}, {"MoneyType", "2"}};

class FundTransformUnionTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        RegisterFundTransformScreens();
    }
    static std::string headerOf(std::int32_t key) {
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddHeader(key, &header);
        QMBExchangeDealRequest::ResetWriterState(0);
        return std::string(header.data(), static_cast<std::size_t>(header.GetLength()));
    }
    std::shared_ptr<QMBUIFundTransformUnion> unionScreen(const ScreenFields& columns = kUnionColumns,
                                                         const ScreenRows& rows = kUnionRows) {
        auto screen = makeScreen<QMBUIFundTransformUnion>(CGRectMake(0, 0, 1024, 335), 3814);
        ScreenRows table{kUnionTitles};
        table.insert(table.end(), rows.begin(), rows.end());
        tradetest::offerTradeReply(screenReply(*screen->m_pComm(), columns, table, "194"));
        return screen;
    }
    // The confirmation naming the account.
    static std::string confirmationOf(const char* account) {
        return std::string(QMBUIFundTransformUnion::kConfirmUnion) + "\r\n 资金帐号:" + account;
    }
    // A finger on the list's row, then on "归集"; what was said before is
    // taken first.
    void collectRow(QMBUIFundTransformUnion& screen, int row) {
        tapRow(screen, row);
        takeAlerts();
        tap(centreOf(toolbarButton(screen, "归集")));
    }
    // Row 1 collected, then row 2 while row 1's confirmation is still open:
    // the id of that older confirmation.
    platform::AlertId collectRowsOneThenTwo(QMBUIFundTransformUnion& screen) {
        collectRow(screen, 1);
        const platform::AlertId older = comm.alerts.openAlerts().back()->id;
        tapRow(screen, 2);
        tap(centreOf(toolbarButton(screen, "归集")));
        return older;
    }
    static void offerUnionReply(std::int32_t key, const char* errorNo, const char* message) {
        testserver::ReplyText reply;
        reply.field("Action", "343").field("IphoneKey", std::to_string(key)).field("ErrorNo", errorNo);
        if (message) reply.field("ErrorMessage", testserver::account::gbk(message));
        tradetest::offerTradeReply(reply.text());
    }
};

// The page factory makes the collection screen for 3814; its list is the
// simple query 194 with ten rows a page, and its toolbar pages and collects.
TEST_F(FundTransformUnionTest, ThePageAsksTheFundAccountList) {
    auto screen = QMBUIBaseJYClientList::GetBaseSearchView(3814, CGRectMake(0, 0, 1024, 335));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(typeid(*screen), typeid(QMBUIFundTransformUnion));
    EXPECT_EQ(g_nPageType, 3814);
    auto* collect = static_cast<QMBUIFundTransformUnion*>(screen.get());
    ASSERT_NE(dynamic_cast<QMBUISearchFundList*>(collect->m_pComm()), nullptr);
    std::vector<std::pair<std::string, int>> buttons;
    for (const auto& item : collect->m_pToolbar()->items())
        if (auto* button = dynamic_cast<QMBBarButtonItem*>(item.get()))
            buttons.emplace_back(button->GetTitleString(), button->customView()->tag());
    EXPECT_EQ(buttons, (std::vector<std::pair<std::string, int>>{{"刷新", 2}, {"上页", 3}, {"下页", 4}, {"归集", 5}}));

    logIn();
    window->addSubview(screen);
    collect->m_pComm()->viewDidAppear(false);
    const QMBUIBaseSearchComm& query = *collect->m_pComm();
    const std::string header = headerOf(query.GetRequesterKey());
    collect->LoadPage();
    EXPECT_EQ(tradetest::requestText(query), "Action=194\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + header);
    screen->removeFromSuperview();
}

// The first page names the columns (absent ones take 0, 1 and 2; an absent
// or empty stock column is -1); a later page keeps them.
TEST_F(FundTransformUnionTest, TheFirstPageNamesTheColumns) {
    struct ColumnCase {
        const char* name;
        ScreenFields fields;
        std::int32_t account, type, money, stock;
    };
    const ColumnCase cases[] = {
        {"named", {{"AccountCode", "3"}, {"AccountType", "2"}, {"MoneyType", "0"}, {"StockIndex", "1"}}, 3, 2, 0, 1},
        {"absent: the defaults", {}, 0, 1, 2, -1},
        {"empty: the defaults", {{"AccountCode", ""}, {"AccountType", ""}, {"MoneyType", ""}, {"StockIndex", ""}}, 0,
         1, 2, -1},
        {"an account type of -1", {{"AccountType", "-1"}}, 0, -1, 2, -1},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = unionScreen(c.fields);
        EXPECT_EQ(screen->m_nAccountCode, c.account);
        EXPECT_EQ(screen->m_nAccountType, c.type);
        EXPECT_EQ(screen->m_nMoneyType, c.money);
        EXPECT_EQ(screen->m_nStockIndex, c.stock);
        // A later page with other numbers does not move them.
        auto& list = static_cast<QMBUISearchFundList&>(*screen->m_pComm());
        list.setM_StartPos(11);
        ScreenRows later{kUnionRows.front()};
        tradetest::offerTradeReply(
            screenReply(list, {{"AccountCode", "2"}, {"AccountType", "3"}, {"MoneyType", "1"}}, later, "194"));
        EXPECT_EQ(list.m_nAccountCode, c.account);
        EXPECT_EQ(screen->m_nAccountCode, c.account);
        EXPECT_EQ(screen->m_nAccountType, c.type);
    }
}

// "归集" by real taps: the gate, the confirmation, "确定" or "取消", the
// request of the chosen row, and the reply that shows its text and reloads
// the list. A row that cannot make the request says why instead of opening
// the confirmation, and nothing is sent.
TEST_F(FundTransformUnionTest, CollectTheChosenFundAccount) {
    const ScreenRows emptyAccount{{" ", "辅", "0", "10.00"}, {"10880002", "辅", "0", "1200.50"}};
    const ScreenRows brokenAccount{{"10880\n001", "辅", "0", "10.00"}};
    const ScreenRows brokenMoney{{"10880001", "辅", "0\n1", "10.00"}};
    const ScreenFields farColumn{{"AccountCode", "7"}, {"AccountType", "1"}, {"MoneyType", "2"}};
    const ScreenFields noType{{"AccountCode", "0"}, {"AccountType", "-1"}, {"MoneyType", "2"}};
    const ScreenFields swapped{{"AccountCode", "0"}, {"AccountType", "1"}, {"MoneyType", "3"}};
    const std::string incomplete = QMBUIFundTransformUnion::kIncomplete;
    const std::string unsendable = QMBUIFundTransformUnion::kUnsendable;
    struct CollectCase {
        const char* name;
        const ScreenFields* columns;
        const ScreenRows* rows;
        bool loggedIn;
        int row;                          // tapped; -1 leaves the first row selected
        std::vector<std::string> refused;  // shown instead of the confirmation
        const char* named;                 // the account the confirmation names; none: it does not open
        int button;                        // pressed in it
        const char* money;                 // the currency collected with the named account; none: nothing
        std::vector<int> posted;
    };
    const CollectCase cases[] = {
        {"the first row without a touch", &kUnionColumns, &kUnionRows, true, -1, {}, "10880001", 0, "0", {}},
        {"a touched row", &kUnionColumns, &kUnionRows, true, 2, {}, "10880003", 0, "1", {}},
        {"the currency column as named", &swapped, &kUnionRows, true, 1, {}, "10880002", 0, "1200.50", {}},
        {"取消 sends nothing", &kUnionColumns, &kUnionRows, true, 1, {}, "10880002", 1, nullptr, {}},
        {"an empty account cell", &kUnionColumns, &emptyAccount, true, 0, {incomplete}, nullptr, 0, nullptr, {}},
        {"a column past the row", &farColumn, &kUnionRows, true, 0, {incomplete}, nullptr, 0, nullptr, {}},
        {"an account type of -1", &noType, &kUnionRows, true, 0, {incomplete}, nullptr, 0, nullptr, {}},
        {"an account that would break its line", &kUnionColumns, &brokenAccount, true, 0, {unsendable}, nullptr, 0,
         nullptr, {}},
        {"a currency that would break its line", &kUnionColumns, &brokenMoney, true, 0, {unsendable}, nullptr, 0,
         nullptr, {}},
        {"an empty list: nothing to say", &kUnionColumns, nullptr, true, -1, {}, nullptr, 0, nullptr, {}},
        {"without the stock login the login opens", &kUnionColumns, &kUnionRows, false, 0, {}, nullptr, 0, nullptr,
         {3801}},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBServerListDeal::SetTradeLogState(c.loggedIn ? 1 : 0, JY_LOGIN_STOCK);
        auto screen = unionScreen(*c.columns, c.rows ? *c.rows : ScreenRows{});
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        if (c.row >= 0) tapRow(*screen, c.row);
        posted.clear();
        takeAlerts();
        const std::string before = tradetest::requestText(query);
        tap(centreOf(toolbarButton(*screen, "归集")));
        EXPECT_EQ(posted, c.posted);
        if (!c.named) {
            EXPECT_EQ(openConfirmation(), std::nullopt);
            EXPECT_EQ(takeAlerts(), c.refused);
            EXPECT_EQ(tradetest::requestText(query), before);
            EXPECT_EQ(screen->m_pTimerView, nullptr) << "no overlay without a request";
            continue;
        }
        const std::string shownConfirm = confirmationOf(c.named);
        ASSERT_EQ(openConfirmation(), shownConfirm);
        EXPECT_EQ(comm.alerts.openAlerts().back()->content.title, "系统提示");
        // Written from the first request number on, as headerOf's header.
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{shownConfirm}) << "nothing else is said";
        const std::string expected =
            c.money ? std::string("Action=343\r\nOUTFUNDACCOUNT=") + c.named + "\r\nMONEYTYPE=" +
                          std::string(c.money).substr(0, 3) + "\r\nCASHCHECK=0\r\n" +
                          headerOf(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()))
                    : std::string();
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), expected) << "the collection waits for the connection";
        EXPECT_EQ(tradetest::requestText(query), before) << "the list's own text stays";
        if (!c.money) {
            EXPECT_FALSE(query.ConfirmedWaiting());
            EXPECT_EQ(screen->m_pTimerView, nullptr) << "no overlay without a request";
            continue;
        }
        EXPECT_EQ(screen->m_sAccount, c.named);
        EXPECT_NE(screen->m_pTimerView, nullptr) << "the overlay while the collection is out";

        // It goes; its result, under its own key, is handed to the query (as
        // another action than the list's): its text, then the first page
        // again.
        EXPECT_TRUE(query.ConfirmedWaiting());
        const std::int32_t key = testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey());
        mgrtest::connectionUp(*g_pExchangeComm);
        ASSERT_EQ(query.Confirmed().AwaitingAnswers(), 1u);
        query.setM_StartPos(11);
        offerUnionReply(key, "0", "资金归集成功");
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"资金归集成功"});
        const std::string reload = tradetest::requestText(query);
        EXPECT_EQ(tradetest::requestField(reload, "Action"), "194");
        EXPECT_EQ(tradetest::requestField(reload, "StartPos"), "0");
    }
}

// The confirmation names the account and holds it: a list page that lands
// while it is open selects the first row again, and "确定" still collects
// the confirmed account; "取消" collects nothing.
TEST_F(FundTransformUnionTest, APageWhileTheConfirmationIsOpenChangesNothingOfIt) {
    const ScreenRows moved{{"10880009", "辅", "2", "1.00"}, {"10880001", "主", "0", "50000.00"}};
    struct LandingCase {
        const char* name;
        ScreenFields columns;  // of the page that lands
        const ScreenRows* rows;
        int button;
        bool sent;
    };
    const LandingCase cases[] = {
        {"the same page", kUnionColumns, &kUnionRows, 0, true},
        {"a page with other rows", kUnionColumns, &moved, 0, true},
        {"a page with other columns", {{"AccountCode", "2"}, {"AccountType", "1"}, {"MoneyType", "0"}}, &kUnionRows, 0,
         true},
        {"an empty page", kUnionColumns, nullptr, 0, true},
        {"取消", kUnionColumns, &kUnionRows, 1, false},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        auto screen = unionScreen();
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        collectRow(*screen, 2);
        ASSERT_EQ(openConfirmation(), confirmationOf("10880003"));

        ScreenRows page{kUnionTitles};
        if (c.rows) page.insert(page.end(), c.rows->begin(), c.rows->end());
        query.setM_StartPos(0);
        tradetest::offerTradeReply(screenReply(query, c.columns, page, "194"));
        if (c.rows) {
            EXPECT_EQ(screen->m_nSelectRow(), 0) << "the page selects its first row";
        }

        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{confirmationOf("10880003")});
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()),
                  c.sent ? "Action=343\r\nOUTFUNDACCOUNT=10880003\r\nMONEYTYPE=1\r\nCASHCHECK=0\r\n" +
                               headerOf(testsupport::waitingKey(query.Confirmed(), query.GetRequesterKey()))
                         : std::string());
    }
}

// Only what a confirmation holds goes out: a confirmation answered after
// the page was emptied (the workspace empties it for another login), or
// one answered after a newer one took its place and was sent, sends
// nothing and says so.
TEST_F(FundTransformUnionTest, NothingHeldNothingSent) {
    logIn();
    const std::string stale = QMBUIFundTransformUnion::kStale;
    auto screen = unionScreen();
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    collectRow(*screen, 1);
    ASSERT_EQ(openConfirmation(), confirmationOf("10880002"));
    screen->EmptyInterface();
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{confirmationOf("10880002"), stale}));
    EXPECT_EQ(testsupport::waitingText(query.Confirmed()), "");
    EXPECT_EQ(screen->m_pTimerView, nullptr);

    screen = unionScreen();
    QMBUIBaseSearchComm& again = *screen->m_pComm();
    const platform::AlertId older = collectRowsOneThenTwo(*screen);
    ASSERT_EQ(openConfirmation(), confirmationOf("10880003"));
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(tradetest::requestField(testsupport::waitingText(again.Confirmed()), "OUTFUNDACCOUNT"), "10880003");
    ASSERT_TRUE(comm.alerts.press(older, 0));
    EXPECT_EQ(takeAlerts(),
              (std::vector<std::string>{confirmationOf("10880002"), confirmationOf("10880003"), stale}));
    EXPECT_EQ(tradetest::requestField(testsupport::waitingText(again.Confirmed()), "OUTFUNDACCOUNT"), "10880003")
        << "no second collection";
}

// A confirmed collection waiting for the connection is never written over:
// "归集" says that it has not gone yet instead of opening a confirmation, a
// confirmation it superseded sends nothing, a list page landing leaves it,
// and a page asked for meanwhile is written behind it (it goes after it at
// the connected report), asking for the connection again.
TEST_F(FundTransformUnionTest, AWaitingCollectionIsNeverWrittenOver) {
    logIn();
    ScreenFields columns = kUnionColumns;
    columns.emplace_back("MaxCount", "30");
    auto screen = unionScreen(columns);
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    const platform::AlertId older = collectRowsOneThenTwo(*screen);
    ASSERT_EQ(openConfirmation(), confirmationOf("10880003"));
    ASSERT_TRUE(comm.alerts.pressLast(0));
    const std::string collection = testsupport::waitingText(query.Confirmed());
    ASSERT_EQ(tradetest::requestField(collection, "OUTFUNDACCOUNT"), "10880003");
    ASSERT_TRUE(query.ConfirmedWaiting());
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> said;
        const char* page;  // the StartPos of the page written behind it; none: no page
    };
    const Case cases[] = {
        {"the older confirmation's 确定", [&] { ASSERT_TRUE(comm.alerts.press(older, 0)); },
         {QMBUIFundTransformUnion::kStale}, nullptr},
        {"归集 again", [&] { tap(centreOf(toolbarButton(*screen, "归集"))); }, {QMBUIFundTransformUnion::kWaiting},
         nullptr},
        {"a list page landing",
         [&] {
             ScreenRows page{kUnionTitles};
             page.insert(page.end(), kUnionRows.begin(), kUnionRows.end());
             tradetest::offerTradeReply(screenReply(query, columns, page, "194"));
         },
         {}, nullptr},
        {"下页", [&] { tap(centreOf(toolbarButton(*screen, "下页"))); }, {}, "11"},
        {"刷新", [&] { tap(centreOf(toolbarButton(*screen, "刷新"))); }, {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (screen->m_pTimerView) {
            ASSERT_NO_FATAL_FAILURE(tradetest::cancelOverlay(*window, *screen));
        }
        ASSERT_EQ(screen->m_pTimerView, nullptr);
        query.SendingText().Empty();
        query.setM_StartPos(0);
        const std::size_t before = comm.alertMessages().size();
        c.act();
        const std::vector<std::string> messages = comm.alertMessages();
        EXPECT_EQ(std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end()),
                  c.said);
        EXPECT_EQ(openConfirmation(), std::nullopt);
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), collection);
        EXPECT_TRUE(query.ConfirmedWaiting());
        const std::string written = tradetest::requestText(query);
        if (!c.page) {
            EXPECT_EQ(written, "");
            continue;
        }
        EXPECT_EQ(tradetest::requestField(written, "Action"), "194");
        EXPECT_EQ(tradetest::requestField(written, "StartPos"), c.page);
        EXPECT_NE(screen->m_pTimerView, nullptr) << "the connection asked for again";
    }
}

// A confirmed collection that waits belongs to its page and its login: the
// stock login ending, the page emptied for another login, or the page left
// drops it with a word and ends the overlay; a later "归集" confirms anew.
TEST_F(FundTransformUnionTest, AWaitingCollectionIsDroppedWithAWord) {
    struct DropCase {
        const char* name;
        std::function<void(QMBUIFundTransformUnion&)> drop;
        const char* said;
    };
    const DropCase cases[] = {
        {"the stock login ends", [](QMBUIFundTransformUnion&) { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); },
         QMBConfirmedRequests::kLoginChanged},
        {"the stock login made anew", [](QMBUIFundTransformUnion&) { logIn(); }, QMBConfirmedRequests::kLoginChanged},
        {"the page emptied", [](QMBUIFundTransformUnion& s) { s.EmptyInterface(); }, QMBUIFundTransformUnion::kStale},
        {"the page left", [](QMBUIFundTransformUnion& s) { s.viewDidDisappear(true); }, QMBUIFundTransformUnion::kStale},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        auto screen = unionScreen();
        QMBUIBaseSearchComm& query = *screen->m_pComm();
        collectRow(*screen, 1);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        ASSERT_TRUE(query.ConfirmedWaiting());
        ASSERT_NE(screen->m_pTimerView, nullptr);
        takeAlerts();
        c.drop(*screen);
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.said});
        EXPECT_FALSE(query.ConfirmedWaiting());
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), "");
        EXPECT_EQ(screen->m_pTimerView, nullptr) << "nothing waits any more";

        logIn();
        ScreenRows table{kUnionTitles};
        table.insert(table.end(), kUnionRows.begin(), kUnionRows.end());
        tradetest::offerTradeReply(screenReply(query, kUnionColumns, table, "194"));
        tap(centreOf(toolbarButton(*screen, "归集")));
        EXPECT_TRUE(openConfirmation()) << "nothing refuses the next one";
        ASSERT_TRUE(comm.alerts.pressLast(1));
        takeAlerts();
    }
}

// A session whose header cannot be written: the confirmation does not open;
// when that comes about while it is open, "确定" says so and sends nothing.
TEST_F(FundTransformUnionTest, AHeaderThatCannotBeWrittenIsSaid) {
    logIn();
    const std::string notWritten = QMBUIFundTransformUnion::kNotWritten;
    auto screen = unionScreen();
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    const std::string before = tradetest::requestText(query);
    // No writer puts such a token there; the header refuses it all the same.
    std::strcpy(g_pJYLoginData->m_token, "T1\nAction=1");
    takeAlerts();
    tap(centreOf(toolbarButton(*screen, "归集")));
    EXPECT_EQ(openConfirmation(), std::nullopt);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{notWritten});
    EXPECT_EQ(tradetest::requestText(query), before);

    JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "T1");
    tap(centreOf(toolbarButton(*screen, "归集")));
    ASSERT_EQ(openConfirmation(), confirmationOf("10880001"));
    std::strcpy(g_pJYLoginData->m_token, "T1\nAction=1");
    ASSERT_TRUE(comm.alerts.pressLast(0));
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{confirmationOf("10880001"), notWritten}));
    EXPECT_EQ(tradetest::requestText(query), before);
    EXPECT_FALSE(query.ConfirmedWaiting());
    EXPECT_EQ(screen->m_pTimerView, nullptr);
}

// A result without a text shows nothing and still reloads; a refusal shows
// the server's reason and leaves the list where it is.
TEST_F(FundTransformUnionTest, TheCollectionResult) {
    logIn();
    auto screen = unionScreen();
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    takeAlerts();
    query.setM_StartPos(11);
    offerUnionReply(query.GetRequesterKey(), "0", nullptr);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{});
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "StartPos"), "0");

    query.setM_StartPos(11);
    const std::string before = tradetest::requestText(query);
    offerUnionReply(query.GetRequesterKey(), "-1", "该帐户不能归集");
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"该帐户不能归集"});
    EXPECT_EQ(query.m_StartPos(), 11);
    EXPECT_EQ(tradetest::requestText(query), before);
}

// Bytes that do not decode: the list shows the rest of the account with
// U+FFFD in their place, but the account has no value and is not collected;
// the result's message shows the same way.
TEST_F(FundTransformUnionTest, UndecodableBytesAreShownButNeverCollected) {
    using testserver::account::gbk;
    const std::string fffd = "\xEF\xBF\xBD";
    logIn();
    auto screen = makeScreen<QMBUIFundTransformUnion>(CGRectMake(0, 0, 1024, 335), 3814);
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    testserver::ReplyText list;
    list.field("Action", "194").field("IphoneKey", std::to_string(query.GetRequesterKey()));
    for (const auto& [key, value] : kUnionColumns) list.field(key, value);
    list.grid({{gbk("资金帐号"), gbk("帐户类型"), gbk("币种"), gbk("可用资金")},
               {"10880001", gbk("主"), "0", "50000.00"},
               {"1088\xFF" "0002", gbk("辅") + "\x81\x20", "0", "1200.50"}});
    tradetest::offerTradeReply(list.text());
    EXPECT_EQ(screen->m_pGridView()->m_pINTitleView()->ayTitleString,
              (std::vector<std::string>{"10880001", "1088" + fffd + "0002"}));
    EXPECT_EQ(screen->m_pGridView()->m_pINGridView()->stringArray[1].front(), "辅" + fffd + " ");

    collectRow(*screen, 1);
    EXPECT_EQ(openConfirmation(), std::nullopt);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBUIFundTransformUnion::kIncomplete});
    EXPECT_FALSE(query.ConfirmedWaiting());

    struct UnionMessageCase {
        const char* error;
        std::string message;  // GBK
        std::string shown;
    };
    const UnionMessageCase cases[] = {
        {"0", gbk("资金归集") + "\xFF" + gbk("成功"), "资金归集" + fffd + "成功"},
        {"-1", gbk("该帐户") + "\x80" + gbk("不能归集"), "该帐户" + fffd + "不能归集"},
    };
    for (const UnionMessageCase& c : cases) {
        SCOPED_TRACE(c.error);
        testserver::ReplyText reply;
        reply.field("Action", "343").field("IphoneKey", std::to_string(query.GetRequesterKey()));
        reply.field("ErrorNo", c.error).field("ErrorMessage", c.message);
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.shown});
    }
}

// The transfer flow is the simple query 197 of the query screen, its rows
// shown in the grid.
TEST_F(FundTransformUnionTest, TheTransferFlowListsQuery197) {
    logIn();
    auto screen = makeScreen<QMBUIFundTransformLS>(CGRectMake(0, 0, 1024, 335), 3814);
    QMBUIBaseSearchComm& query = *screen->m_pComm();
    const std::string header = headerOf(query.GetRequesterKey());
    screen->LoadPage();
    EXPECT_EQ(tradetest::requestText(query), "Action=197\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + header);
    const ScreenRows flow{{"日期", "转出帐户", "转入帐户", "金额"},
                          {"20261215", "10880002", "10880001", "500.00"},
                          {"20261214", "10880001", "10880003", "12.5"}};
    tradetest::offerTradeReply(screenReply(query, {{"MaxCount", "2"}}, flow, "197"));
    ASSERT_EQ(screen->m_ayGridData()->size(), 2u);
    EXPECT_EQ(screen->m_ayGridData()->at(1), (std::vector<std::string>{"20261214", "10880001", "10880003", "12.5"}));
    EXPECT_EQ(*screen->m_ayTitleData(), flow.front());
}

}  // namespace
