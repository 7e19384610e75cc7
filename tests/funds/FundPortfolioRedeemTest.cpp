// The positions pane of the portfolio redemption page with replies written
// as the trade server writes them: the positions request (611) with and
// without a portfolio, the batch share query (625) 0.1 s after a build on
// the virtual clock, the lowering of the available shares as decimals, the
// one-key redemption (623) by real taps with its confirmation and text, the
// lists that do not fit their fields, and the 0.2 s reload after a
// redemption. Plain requests are read where they wait for the connection,
// a confirmed redemption in the pane's confirmed-request service.
#include "support/ConfirmedProbe.h"
#include "trade/SearchScreenTestSupport.h"

#include "funds/FundPanelSupport.h"
#include "funds/VQJJExtendZuHeListView.h"
#include "funds/VQJJExtendZuHePositionView.h"
#include "funds/VQJJExtendZuHeRedeemView.h"

#include "comm/QMBCSession.h"
#include "comm/JYServiceLoginData.h"
#include "comm/QMBExchangeDealRequest.h"
#include "core/QMBServerListDeal.h"
#include "shell/CMyTimerView.h"
#include "shell/QMBConfirmedRequests.h"

#include <cstring>
#include <functional>
#include <map>

using searchtest::ScreenFields;
using searchtest::ScreenRows;
using searchtest::SearchViewTest;
using searchtest::screenReply;

namespace {

const std::vector<std::string> kRedeemTitles{"基金代码", "基金名称", "持有份额", "可用份额", "组合代码", "组合标记"};
const ScreenFields kRedeemColumns{
    {"JJDMIndex", "0"}, {"KYIndex", "3"}, {"PfCodeIndex", "4"}, {"ExKeyIndex", "5"}};

class FundPortfolioRedeemTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        logIn();
        pane = makeScreen<VQJJExtendZuHePositionView>(CGRectMake(0, 0, 1024, 335), VQJJExtendZuHePositionView::kPageType);
        // The pane hears its own requests' replies.
        g_pExchangeComm->Add(pane.get());
    }
    static std::string redeemHeaderOf(std::int32_t key) {
        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        QMBExchangeDealRequest::AddHeader(key, &header);
        QMBExchangeDealRequest::ResetWriterState(0);
        return std::string(header.data(), static_cast<std::size_t>(header.GetLength()));
    }
    // The positions of funds as code -> available shares, in the
    // portfolio ZH01 with the mark MK01.
    void offerPositions(const std::vector<std::pair<std::string, std::string>>& funds,
                        const ScreenFields& columns = kRedeemColumns) {
        ScreenRows table{kRedeemTitles};
        for (const auto& [code, shares] : funds) table.push_back({code, "基金" + code, "999", shares, "ZH01", "MK01"});
        tradetest::offerTradeReply(screenReply(*pane->m_pComm(), columns, table, "611"));
    }
    // A reply under key (the pane's own, unless another is named).
    void offerToPane(const std::string& action, const ScreenFields& fields, const ScreenRows& grid,
                     std::optional<std::int32_t> key = std::nullopt) {
        testserver::ReplyText reply;
        reply.field("Action", action).field("IphoneKey", std::to_string(key ? *key : pane->GetRequesterKey()));
        for (const auto& [k, v] : fields) reply.field(k, testserver::account::gbk(v.c_str()));
        ScreenRows rows;
        for (const auto& row : grid) {
            std::vector<std::string> cells;
            for (const auto& cell : row) cells.push_back(testserver::account::gbk(cell.c_str()));
            rows.push_back(cells);
        }
        if (!rows.empty()) reply.grid(rows);
        tradetest::offerTradeReply(reply.text());
    }
    std::string paneRequest() const { return tradetest::requestText(pane->m_strSending); }
    // The confirmed redemption waiting for the connection, and the key it
    // waits under (its own, never the pane's; 0 for none). No connection
    // takes it here: it is let go after, as leaving the page would (which
    // says so), and the next step starts with nothing waiting.
    struct Waiting {
        std::string text;
        std::int32_t key = 0;
    };
    Waiting takeConfirmed() {
        Waiting waiting;
        waiting.text = testsupport::waitingText(pane->Confirmed());
        if (!waiting.text.empty()) waiting.key = testsupport::waitingKey(pane->Confirmed(), pane->GetRequesterKey());
        pane->Confirmed().EmptyPage();
        return waiting;
    }
    std::vector<std::string> availableShares() const {
        std::vector<std::string> out;
        for (const auto& row : *pane->m_ayGridData()) out.push_back(row.at(3));
        return out;
    }
    // The available column as the grid shows it (the code is the first column).
    std::vector<std::string> shownShares() const {
        std::vector<std::string> out;
        for (const auto& row : pane->m_ayScrollerData()) out.push_back(row.at(2));
        return out;
    }
    std::string shareQuery(const std::string& codes) const {
        return "Action=625\r\nCommBatchEntrustInfo=" + codes + "\r\n" + redeemHeaderOf(pane->GetRequesterKey());
    }
    // The redemption of the items, under key.
    static std::string redemption(std::int32_t key, const std::string& items, const std::string& mark = "MK01") {
        return "Action=623\r\nCommBatchEntrustInfo=" + items + "\r\nExKeyID=" + mark + "\r\n" + redeemHeaderOf(key);
    }

    std::shared_ptr<VQJJExtendZuHePositionView> pane;
};

TEST_F(FundPortfolioRedeemTest, PositionsAskWithThePortfolioAfterTheHeader) {
    VQJJExtendZuHePositionComm& query = *pane->positionComm();
    const std::string page = "Action=611\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n";
    const auto header = [&] { return redeemHeaderOf(query.GetRequesterKey()); };
    // "刷新" before any choice asks without a portfolio.
    tap(centreOf(toolbarButton(*pane, "刷新")));
    EXPECT_EQ(tradetest::requestText(query), page + header());

    struct CodeCase {
        const char* name;
        std::string code;
        bool request;  // else "刷新"
    };
    const CodeCase cases[] = {
        {"a portfolio follows the header", "ZH01", true},
        {"the stored code goes with the next page", "ZH02", false},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer takes the loading overlay off the toolbar.
        offerPositions({});
        query.SendingText().Empty();
        query.setVqCode(c.code, c.request);
        EXPECT_EQ(query.vqCode, c.code);
        if (!c.request) {
            EXPECT_EQ(tradetest::requestText(query), "");
            tap(centreOf(toolbarButton(*pane, "刷新")));
        }
        EXPECT_EQ(tradetest::requestText(query), page + header() + "fundpfcode=" + c.code + "\r\n");
    }
    // The toolbar: "刷新" and "赎回" only.
    std::vector<std::string> buttons;
    for (const auto& item : pane->m_pToolbar()->items())
        buttons.push_back(dynamic_cast<QMBBarButtonItem&>(*item).GetTitleString() + "/" +
                          std::to_string(item->customView()->tag()));
    // The buttons carry the tags' low four bits (66 and 68).
    EXPECT_EQ(buttons, (std::vector<std::string>{"刷新/2", "赎回/4"}));
}

TEST_F(FundPortfolioRedeemTest, ShareQueryFollowsEachBuildAfterATenthOfASecond) {
    auto without = [](const char* key) {
        ScreenFields out;
        for (const auto& f : kRedeemColumns)
            if (f.first != key) out.push_back(f);
        return out;
    };
    ScreenFields beyond = without("ExKeyIndex");
    beyond.push_back({"ExKeyIndex", "6"});
    struct QueryCase {
        const char* name;
        std::int32_t requestChiCang;
        std::vector<std::pair<std::string, std::string>> funds;
        ScreenFields columns;
        std::optional<std::string> codes;  // none: nothing is sent
    };
    const QueryCase cases[] = {
        {"two funds", 1, {{"510051", "100"}, {"160001", "20.5"}}, kRedeemColumns, "510051;160001;"},
        {"one fund is never queried", 1, {{"510051", "100"}}, kRedeemColumns, std::nullopt},
        {"no portfolio chosen", 0, {{"510051", "100"}, {"160001", "20.5"}}, kRedeemColumns, std::nullopt},
        {"no code column", 1, {{"510051", "100"}, {"160001", "20.5"}}, without("JJDMIndex"), std::nullopt},
        {"no mark column", 1, {{"510051", "100"}, {"160001", "20.5"}}, without("ExKeyIndex"), std::nullopt},
        {"the mark column beyond the row", 1, {{"510051", "100"}, {"160001", "20.5"}}, beyond, std::nullopt},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        pane->m_strSending.Empty();
        pane->RequestChiCang = c.requestChiCang;
        offerPositions(c.funds, c.columns);
        ASSERT_EQ(pane->m_ayGridData()->size(), c.funds.size());
        loop->advance(0.09);
        EXPECT_EQ(paneRequest(), "");
        loop->advance(0.02);
        EXPECT_EQ(paneRequest(), c.codes ? shareQuery(*c.codes) : std::string());
    }
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(FundPortfolioRedeemTest, ACodeListThatDoesNotFitIsRefused) {
    // 142 codes of six characters and one of five fill the 1,000 bytes the
    // line leaves the list; a sixth character more does not fit.
    struct FitCase {
        const char* name;
        std::string last;
        bool sent;
    };
    const FitCase cases[] = {
        {"exactly 1,000 bytes", "99999", true},
        {"1,001 bytes", "999999", false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        pane->m_strSending.Empty();
        pane->RequestChiCang = 1;
        std::vector<std::pair<std::string, std::string>> funds;
        std::string codes;
        for (int i = 0; i < 142; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 100000 + i);
            funds.push_back({code, "1"});
            codes += std::string(code) + ";";
        }
        funds.push_back({c.last, "1"});
        codes += c.last + ";";
        offerPositions(funds);
        takeAlerts();
        loop->advance(0.11);
        if (c.sent) {
            ASSERT_EQ(codes.size(), 1000U);
            EXPECT_EQ(paneRequest(), shareQuery(codes));
            EXPECT_TRUE(takeAlerts().empty());
        } else {
            EXPECT_EQ(paneRequest(), "");
            EXPECT_EQ(takeAlerts(), std::vector<std::string>{VQJJExtendZuHePositionView::kCodeListTooLong});
        }
    }
}

TEST_F(FundPortfolioRedeemTest, TheFundSideLowersAvailableSharesAsDecimals) {
    const std::vector<std::pair<std::string, std::string>> held{
        {"510051", "100.7"}, {"510052", "100"}, {"160001", "50"}, {"160002", "30"}, {"160003", "0.5"}};
    const ScreenRows sharesTable{{"基金代码", "可用份额", "基金名称"},
                                 {"510051", "100.5", "甲"},
                                 {"510052", "200", "乙"},
                                 {"160002", "", "丁"},
                                 {"160003", "0.50", "戊"}};
    const ScreenFields shareColumns{{"JJDMIndex", "0"}, {"KYIndex", "1"}};
    struct LowerCase {
        const char* name;
        ScreenFields fields;
        ScreenRows grid;
        std::vector<std::string> shares;
    };
    const std::vector<std::string> unchanged{"100.7", "100", "50", "30", "0.5"};
    const LowerCase cases[] = {
        // 100.5 is below 100.7; 200 never raises 100; a fund the side does
        // not name, or names without a figure, has none available.
        {"the side's figures", shareColumns, sharesTable, {"100.5", "100", "0", "0", "0.5"}},
        {"no code column", {{"KYIndex", "1"}}, sharesTable, unchanged},
        {"no shares column", {{"JJDMIndex", "0"}}, sharesTable, unchanged},
        {"both columns the same", {{"JJDMIndex", "1"}, {"KYIndex", "1"}}, sharesTable, unchanged},
        {"short rows are skipped", {{"JJDMIndex", "0"}, {"KYIndex", "3"}}, sharesTable, {"0", "0", "0", "0", "0"}},
    };
    for (const LowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        pane->RequestChiCang = 1;
        offerPositions(held);
        loop->advance(0.11);
        ASSERT_EQ(paneRequest(), shareQuery("510051;510052;160001;160002;160003;"));
        pane->m_strSending.Empty();
        offerToPane("625", c.fields, c.grid);
        EXPECT_EQ(availableShares(), c.shares);
        EXPECT_EQ(shownShares(), c.shares);
        // The rebuild does not ask again, but the next build does.
        loop->advance(0.11);
        EXPECT_EQ(paneRequest(), "");
        EXPECT_EQ(pane->RequestChiCang, 1);
    }
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(FundPortfolioRedeemTest, RedeemSendsWhatTheConfirmationNamed) {
    struct RedeemCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> funds;
        std::optional<std::string> confirmation;
        std::vector<std::string> alerts;  // instead of a confirmation
        int button;
        std::optional<std::string> items;  // sent; none: nothing
    };
    const std::string head = VQJJExtendZuHePositionView::kConfirmHead;
    const RedeemCase cases[] = {
        {"every fund with shares, a half share too",
         {{"510051", "100.5"}, {"510052", "0"}, {"160003", "0.5"}},
         head + "基金代码:510051\r\n可用份额:100.5\r\n\r\n基金代码:160003\r\n可用份额:0.5\r\n\r\n",
         {},
         0,
         "510051,100.5;160003,0.5;"},
        {"one fund", {{"510051", "12"}}, head + "基金代码:510051\r\n可用份额:12\r\n\r\n", {}, 0, "510051,12;"},
        {"取消 sends nothing", {{"510051", "12"}}, head + "基金代码:510051\r\n可用份额:12\r\n\r\n", {}, 1,
         std::nullopt},
        {"nothing held", {{"510051", "0"}, {"510052", "0.00"}, {"510053", ""}}, std::nullopt,
         {VQJJExtendZuHePositionView::kNoShares}, 0, std::nullopt},
        {"no rows", {}, std::nullopt, {}, 0, std::nullopt},
        // A separator in a cell would add or split items of the batch.
        {"a code with a separator", {{"510;51", "12"}, {"510052", "3"}}, std::nullopt, {fundpanel::kUnsendable}, 0,
         std::nullopt},
        {"shares with a separator", {{"510051", "1,200"}}, std::nullopt, {fundpanel::kUnsendable}, 0, std::nullopt},
    };
    for (const RedeemCase& c : cases) {
        SCOPED_TRACE(c.name);
        pane->m_strSending.Empty();
        offerPositions(c.funds);
        takeAlerts();
        tap(centreOf(toolbarButton(*pane, "赎回")));
        EXPECT_EQ(openConfirmation(), c.confirmation);
        if (!c.confirmation) {
            EXPECT_EQ(takeAlerts(), c.alerts);
            EXPECT_EQ(paneRequest(), "");
            continue;
        }
        // A reload while the alert is open does not change what goes.
        offerPositions({{"510051", "1"}, {"510052", "1"}});
        // Written from the first request number on, as redemption's header.
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(c.button));
        const Waiting confirmed = takeConfirmed();
        EXPECT_EQ(confirmed.text, c.items ? redemption(confirmed.key, *c.items) : std::string());
        EXPECT_EQ(paneRequest(), "") << "never the pane's own pending text";
    }
}

// Rows that cannot make a redemption say why instead of opening the
// confirmation, and nothing is sent; an empty pane has nothing to say.
TEST_F(FundPortfolioRedeemTest, RowsThatCannotMakeARedemptionAreSaid) {
    struct RowsCase {
        const char* name;
        ScreenFields columns;
        ScreenRows rows;  // after the titles
        std::vector<std::string> said;
    };
    const std::string incomplete = VQJJExtendZuHePositionView::kIncompleteColumns;
    const ScreenRows usual{{"510051", "基金甲", "999", "12", "ZH01", "MK01"}};
    const RowsCase cases[] = {
        {"no available-shares column", {{"JJDMIndex", "0"}, {"PfCodeIndex", "4"}, {"ExKeyIndex", "5"}}, usual,
         {incomplete}},
        {"no mark column", {{"JJDMIndex", "0"}, {"KYIndex", "3"}, {"PfCodeIndex", "4"}}, usual, {incomplete}},
        {"a column past the rows", {{"JJDMIndex", "0"}, {"KYIndex", "3"}, {"PfCodeIndex", "4"}, {"ExKeyIndex", "9"}},
         usual, {incomplete}},
        {"a code that would break its line", kRedeemColumns, {{"5100\n51", "基金甲", "999", "12", "ZH01", "MK01"}},
         {fundpanel::kUnsendable}},
        {"a mark that would break its line", kRedeemColumns, {{"510051", "基金甲", "999", "12", "ZH01", "MK\n01"}},
         {fundpanel::kUnsendable}},
        {"no rows", kRedeemColumns, {}, {}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        pane->m_strSending.Empty();
        ScreenRows table{kRedeemTitles};
        table.insert(table.end(), c.rows.begin(), c.rows.end());
        tradetest::offerTradeReply(screenReply(*pane->m_pComm(), c.columns, table, "611"));
        takeAlerts();
        tap(centreOf(toolbarButton(*pane, "赎回")));
        EXPECT_EQ(openConfirmation(), std::nullopt);
        EXPECT_EQ(takeAlerts(), c.said);
        EXPECT_EQ(paneRequest(), "");
        EXPECT_EQ(pane->m_pTimerView, nullptr);
    }
}

// After "确定" nothing ends without a word, and only what the confirmation
// held goes out: positions whose columns vanished meanwhile still redeem
// what was confirmed; a confirmation answered after its page was emptied
// (the workspace empties it for another login) or after the trade login
// ended sends nothing and says why, as does a session whose header can no
// longer be written; a redemption waiting on a connect that hangs is said
// not to have gone when the connect is given up, before the overlay's own
// end. The pane emptying its own rows (a reload) drops nothing.
TEST_F(FundPortfolioRedeemTest, AfterTheConfirmationNothingEndsSilently) {
    struct AfterCase {
        const char* name;
        std::function<void()> meanwhile;  // while the confirmation is open
        double waited;                     // after "确定", on the virtual clock
        std::optional<std::string> items;  // what waits to go out; none: nothing
        std::vector<std::string> said;     // after the confirmation
    };
    const AfterCase cases[] = {
        {"the columns vanished", [this] { offerPositions({{"510051", "1"}}, {}); }, 0, "510051,12;", {}},
        {"the pane cleared its rows", [this] { pane->ClearInterface(); }, 0, "510051,12;", {}},
        {"the page emptied", [this] { pane->EmptyInterface(); }, 0, std::nullopt,
         {VQJJExtendZuHePositionView::kStale}},
        {"the trade login ended", [] { QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK); }, 0, std::nullopt,
         {QMBConfirmedRequests::kLoggedOut}},
        // No writer puts such a token there; the header refuses it all the same.
        {"a header that cannot be written", [] { std::strcpy(g_pJYLoginData->m_token, "T1\nAction=1"); }, 0,
         std::nullopt, {VQJJExtendZuHePositionView::kNotWritten}},
        {"a connect that hangs", [] {}, QMBCSession::kConnectLimitSeconds, std::nullopt,
         {VQJJExtendZuHePositionView::kNotConnected}},
    };
    for (const AfterCase& c : cases) {
        SCOPED_TRACE(c.name);
        logIn();
        JYServiceLoginData::CopyField(g_pJYLoginData->m_token, "T1");
        pane->m_strSending.Empty();
        pane->m_cBeSending = 0;
        offerPositions({{"510051", "12"}});
        takeAlerts();
        tap(centreOf(toolbarButton(*pane, "赎回")));
        ASSERT_TRUE(openConfirmation());
        c.meanwhile();
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        loop->advance(c.waited);
        std::vector<std::string> said = comm.alertMessages();
        ASSERT_FALSE(said.empty());
        said.erase(said.begin());  // the confirmation
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(testsupport::waitingText(pane->Confirmed()),
                  c.items ? redemption(testsupport::waitingKey(pane->Confirmed(), pane->GetRequesterKey()), *c.items)
                          : std::string());
        EXPECT_EQ(paneRequest(), "");
        EXPECT_EQ(pane->ConfirmedWaiting(), c.items.has_value());
        EXPECT_EQ(pane->m_pTimerView != nullptr, c.items && c.waited == 0) << "the overlay while it waits, and only so";
        takeConfirmed();
        pane->OnRecvDataState();
        takeAlerts();
    }
}

// A confirmed redemption waiting for the connection is never written over
// and never holds the pane's own requests back: once the user gives up on
// the overlay, "赎回" says that it has not gone yet instead of opening a
// confirmation, and a page ("刷新") and the share query after a build are
// written as usual and wait behind it. The end of the trade login drops it
// and says so; the share query, written under that login, goes with the
// connection the logout ends, unsaid.
TEST_F(FundPortfolioRedeemTest, AWaitingRedemptionIsNeverWrittenOver) {
    VQJJExtendZuHePositionComm& query = *pane->positionComm();
    offerPositions({{"510051", "12"}, {"160003", "5"}});
    takeAlerts();
    tap(centreOf(toolbarButton(*pane, "赎回")));
    ASSERT_TRUE(openConfirmation());
    QMBExchangeDealRequest::ResetWriterState(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    const std::string redeem =
        redemption(testsupport::waitingKey(pane->Confirmed(), pane->GetRequesterKey()), "510051,12;160003,5;");
    ASSERT_EQ(testsupport::waitingText(pane->Confirmed()), redeem);
    ASSERT_TRUE(pane->ConfirmedWaiting());
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> said;
        bool page;        // the query's pending text afterwards: the first page
        bool shareQuery;  // the pane's: the share query
    };
    const Case cases[] = {
        {"赎回 again", [this] { tap(centreOf(toolbarButton(*pane, "赎回"))); },
         {VQJJExtendZuHePositionView::kWaiting}, false, false},
        {"刷新", [this] { tap(centreOf(toolbarButton(*pane, "刷新"))); }, {}, true, false},
        {"the share query after a build",
         [this] {
             pane->RequestChiCang = 1;
             offerPositions({{"510051", "12"}, {"160003", "5"}});
             loop->advance(VQJJExtendZuHePositionView::kShareQueryDelay + 0.01);
         },
         {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query.SendingText().Empty();
        pane->m_strSending.Empty();
        if (pane->m_pTimerView) {
            tap(centreOf(pane->m_pTimerView->viewWithTag(CMyTimerView::kCancelButtonTag)));
            loop->advance(0.02);
            ASSERT_EQ(pane->m_pTimerView, nullptr);
        }
        takeAlerts();
        // The request numbers from the start, as the expected texts have them.
        QMBExchangeDealRequest::ResetWriterState(0);
        c.act();
        EXPECT_EQ(takeAlerts(), c.said);
        EXPECT_EQ(openConfirmation(), std::nullopt);
        EXPECT_EQ(tradetest::requestText(query),
                  c.page ? "Action=611\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" +
                               redeemHeaderOf(query.GetRequesterKey())
                         : std::string());
        EXPECT_EQ(paneRequest(), c.shareQuery ? shareQuery("510051;160003;") : std::string());
        EXPECT_EQ(testsupport::waitingText(pane->Confirmed()), redeem) << "still the one confirmed";
        EXPECT_TRUE(pane->ConfirmedWaiting());
    }
    // The trade login ends: the redemption is dropped and said; the share
    // query goes with the connection the logout ends, without a word.
    ASSERT_NE(paneRequest(), "");
    QMBServerListDeal::SetTradeLogState(0, JY_LOGIN_STOCK);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{QMBConfirmedRequests::kLoginChanged});
    EXPECT_EQ(testsupport::waitingText(pane->Confirmed()), "");
    EXPECT_FALSE(pane->ConfirmedWaiting());
    EXPECT_EQ(paneRequest(), "");
    EXPECT_EQ(pane->m_cBeSending, 0);
}

TEST_F(FundPortfolioRedeemTest, AnItemListThatDoesNotFitIsRefused) {
    // "000000,1;" is nine bytes: 112 of them and "999999,1234567;" fill the
    // 1,023 bytes of the field; one digit more does not fit.
    struct FitCase {
        const char* name;
        std::string lastShares;
        std::string mark;
        std::vector<std::string> alerts;
    };
    const FitCase cases[] = {
        {"exactly 1,023 bytes", "1234567", "MK01", {}},
        {"1,024 bytes", "12345678", "MK01", {VQJJExtendZuHePositionView::kItemListTooLong}},
        {"a mark of 31 bytes", "1", std::string(31, 'M'), {}},
        {"a mark of 32 bytes", "1", std::string(32, 'M'), {VQJJExtendZuHePositionView::kMarkTooLong}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        pane->m_strSending.Empty();
        ScreenRows table{kRedeemTitles};
        std::string items;
        for (int i = 0; i < 112; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", i);
            table.push_back({code, "甲", "1", "1", "ZH01", c.mark});
            items += std::string(code) + ",1;";
        }
        table.push_back({"999999", "乙", "1", c.lastShares, "ZH01", c.mark});
        items += "999999," + c.lastShares + ";";
        tradetest::offerTradeReply(screenReply(*pane->m_pComm(), kRedeemColumns, table, "611"));
        takeAlerts();
        tap(centreOf(toolbarButton(*pane, "赎回")));
        if (!c.alerts.empty()) {
            EXPECT_EQ(openConfirmation(), std::nullopt);
            EXPECT_EQ(takeAlerts(), c.alerts);
            EXPECT_EQ(paneRequest(), "");
            continue;
        }
        if (c.mark == "MK01") {
            ASSERT_EQ(items.size(), 1023U);
        }
        ASSERT_TRUE(openConfirmation());
        QMBExchangeDealRequest::ResetWriterState(0);
        ASSERT_TRUE(comm.alerts.pressLast(0));
        const Waiting confirmed = takeConfirmed();
        EXPECT_EQ(confirmed.text, redemption(confirmed.key, items, c.mark));
    }
}

TEST_F(FundPortfolioRedeemTest, ARedemptionZeroesTheSharesAndReloadsAfterTwoTenths) {
    pane->positionComm()->setVqCode(std::string("ZH01"), false);
    pane->RequestChiCang = 1;
    offerPositions({{"510051", "100.5"}, {"160003", "0.5"}});
    loop->advance(0.11);
    ASSERT_EQ(paneRequest(), shareQuery("510051;160003;"));
    pane->m_strSending.Empty();
    offerToPane("625", {{"JJDMIndex", "0"}, {"KYIndex", "1"}}, {{"基金代码", "可用份额"}, {"510051", "100.5"}, {"160003", "0.5"}});
    tap(centreOf(toolbarButton(*pane, "赎回")));
    QMBExchangeDealRequest::ResetWriterState(0);
    ASSERT_TRUE(comm.alerts.pressLast(0));
    const std::int32_t key = testsupport::waitingKey(pane->Confirmed(), pane->GetRequesterKey());
    ASSERT_EQ(testsupport::waitingText(pane->Confirmed()), redemption(key, "510051,100.5;160003,0.5;"));
    takeAlerts();

    // It goes; its answer, under its own key, is handed to the pane.
    VQJJExtendZuHePositionComm& query = *pane->positionComm();
    query.SendingText().Empty();
    pane->m_strSending.Empty();
    mgrtest::connectionUp(*g_pExchangeComm);
    ASSERT_EQ(pane->Confirmed().AwaitingAnswers(), 1u);
    offerToPane("623", {}, {{"基金代码", "委托编号"}, {"510051", "A1"}, {"160003", "A2"}}, key);
    EXPECT_EQ(takeAlerts(),
              std::vector<std::string>{"基金代码:510051\r\n委托编号:A1\r\n\r\n基金代码:160003\r\n委托编号:A2\r\n\r\n"});
    EXPECT_EQ(pane->Confirmed().AwaitingAnswers(), 0u);
    EXPECT_EQ(availableShares(), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(shownShares(), (std::vector<std::string>{"0", "0"}));
    loop->advance(0.19);
    EXPECT_EQ(tradetest::requestText(query), "");
    loop->advance(0.02);
    EXPECT_EQ(tradetest::requestText(query), "Action=611\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" +
                                                 redeemHeaderOf(query.GetRequesterKey()) + "fundpfcode=ZH01\r\n");
    // The share query follows the reload's positions.
    offerPositions({{"510051", "0"}, {"160003", "0"}});
    EXPECT_EQ(paneRequest(), "");
    loop->advance(0.11);
    EXPECT_EQ(paneRequest(), shareQuery("510051;160003;"));

    struct MessageCase {
        const char* name;
        ScreenFields fields;
        ScreenRows grid;
        std::vector<std::string> alerts;
    };
    const MessageCase messages[] = {
        {"only titles", {{"ErrorMessage", "已受理"}}, {{"基金代码", "委托编号"}}, {"基金代码:\r\n委托编号:\r\n"}},
        {"no grid: the message", {{"ErrorMessage", "已受理"}}, {}, {"已受理"}},
        {"an error: the message only", {{"ErrorNo", "-1"}, {"ErrorMessage", "赎回失败"}}, {}, {"赎回失败"}},
    };
    for (const MessageCase& c : messages) {
        SCOPED_TRACE(c.name);
        takeAlerts();
        offerToPane("623", c.fields, c.grid);
        EXPECT_EQ(takeAlerts(), c.alerts);
    }
}

TEST_F(FundPortfolioRedeemTest, PositionErrorsRetryTheShareQueryOrEndTheSession) {
    pane->RequestChiCang = 1;
    offerPositions({{"510051", "100.5"}, {"160003", "0.5"}});
    loop->advance(0.11);
    ASSERT_EQ(paneRequest(), shareQuery("510051;160003;"));
    struct ErrorCase {
        const char* name;
        const char* error;
        bool retried;
        std::vector<int> posted;
    };
    const ErrorCase cases[] = {
        {"a refusal retries the share query", "-1", true, {}},
        {"an ended session logs out and in", "-207001", false, {3802, 3801}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        pane->m_strSending.Empty();
        posted.clear();
        takeAlerts();
        testserver::ReplyText reply;
        reply.field("Action", "611")
            .field("IphoneKey", std::to_string(pane->m_pComm()->GetRequesterKey()))
            .field("ErrorNo", c.error)
            .field("ErrorMessage", testserver::account::gbk("查询失败"));
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(takeAlerts(), std::vector<std::string>{"查询失败"});
        loop->advance(0.09);
        EXPECT_EQ(paneRequest(), "");
        loop->advance(0.02);
        EXPECT_EQ(paneRequest(), c.retried ? shareQuery("510051;160003;") : std::string());
        EXPECT_EQ(posted, c.posted);
    }
}

TEST_F(FundPortfolioRedeemTest, AListRowChoosesThePortfolioWhoseCodeIsLettersAndDigits) {
    auto page = platform::New<VQJJExtendZuHeRedeemView>(CGRectMake(0, 0, 1024, 700));
    window->addSubview(page);
    VQJJExtendZuHePositionView& positions = *page->positionView();
    VQJJExtendZuHeListView& list = *page->listView();
    EXPECT_EQ(positions.frame(), CGRectMake(0, 0, 1024, 335));
    EXPECT_EQ(list.frame(), CGRectMake(0, 335, 1024, 365));
    EXPECT_EQ(positions.pageType(), 4046);
    EXPECT_EQ(list.pageType(), 4041);
    EXPECT_EQ(list.searchZuHeType(), 2U);
    VQJJExtendZuHePositionComm& query = *positions.positionComm();

    QMBCCommDataManager::InitExchangeCommZX(nullptr, 0, false);
    ASSERT_TRUE(g_pExchangeCommZX);
    g_pExchangeCommZX->Add(list.m_pComm());
    const ScreenFields listColumns{{"groupNameIndex", "0"},   {"productIndex", "1"},     {"groupCodeIndex", "2"},
                                   {"groupTypeIndex", "3"},   {"amountIndex", "4"},      {"initDateIndex", "5"},
                                   {"updateDateIndex", "6"},  {"riskWarningIndex", "7"}, {"latestIndex", "8"},
                                   {"groupStockIndex", "9"}};
    const std::vector<std::string> codes{"ZH01", "ZH-01", "ZH02", "ZH 03", "组合4", ""};
    ScreenRows table{{"组合名称", "产品编号", "组合代码", "组合类型", "最小申购金额", "创建日期", "更新日期", "风险提示",
                      "组合概况", "成分基金"}};
    for (const std::string& code : codes)
        table.push_back({"组合" + code, "1001", code, "2", "1000.00", "20260101", "20261201", "风险", "概况",
                         "0&510051&100"});
    std::string payload = screenReply(*list.m_pComm(), listColumns, table, "25024");
    CommNotifyInfo record = mgrtest::completeRecord(payload);
    g_pExchangeCommZX->OnCommNotify(platform::MsgParam(0), &record);
    ASSERT_EQ(list.m_ayGridData()->size(), codes.size());

    const auto asked = [&](const std::string& code) {
        return "Action=611\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n" + redeemHeaderOf(query.GetRequesterKey()) +
               "fundpfcode=" + code + "\r\n";
    };
    // The first row is chosen as the list arrives.
    EXPECT_EQ(query.vqCode, std::optional<std::string>("ZH01"));
    EXPECT_EQ(positions.RequestChiCang, 1);
    EXPECT_EQ(tradetest::requestText(query), asked("ZH01"));

    struct ChoiceCase {
        const char* name;
        int row;
        const char* chosen;  // none: nothing changes
    };
    const ChoiceCase cases[] = {
        {"a hyphen", 1, nullptr},
        {"letters and digits", 2, "ZH02"},
        {"a space", 3, nullptr},
        {"not ASCII", 4, nullptr},
        {"no code", 5, nullptr},
        {"back to the first", 0, "ZH01"},
    };
    std::string current = "ZH01";
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        query.SendingText().Empty();
        positions.RequestChiCang = 0;
        tapRow(list, c.row);
        ASSERT_EQ(list.m_nSelectRow(), c.row);
        if (c.chosen) current = c.chosen;
        EXPECT_EQ(query.vqCode, std::optional<std::string>(current));
        EXPECT_EQ(positions.RequestChiCang, c.chosen ? 1 : 0);
        EXPECT_EQ(tradetest::requestText(query), c.chosen ? asked(c.chosen) : std::string());
    }
    g_pExchangeCommZX->Remove(list.m_pComm());
    page->removeFromSuperview();
}

}  // namespace
