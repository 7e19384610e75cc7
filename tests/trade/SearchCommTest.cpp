// The paged trade query: the request forms with the lines the shown trade
// page adds, paging and its limit alerts, the rows and titles taken from a
// reply, the fund-code filter, the two query subclasses, the error path, and
// over the loopback test server the request cycle, paging through the demo
// account's positions, the history trades by date, and the ended session.
#include "comm/ConnectionCutTestSupport.h"
#include "comm/ManagerProbe.h"
#include "comm/ManagerTestSupport.h"
#include "probes/MoneyRequestProbe.h"
#include "comm/QMBCCommDataManager.h"
#include "comm/QMBCExchangeComm.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "comm/TradeCipher.h"
#include "core/FreshDocuments.h"
#include "core/QMBCSystermConfig.h"
#include "core/QMBServerListDeal.h"
#include "platform/TextCodec.h"
#include "shell/QMBUIBaseIPadViewController.h"
#include "shell/QMBUIBaseMessage.h"
#include "support/TestSupport.h"
#include "support/ConfirmedProbe.h"
#include "testserver/AccountScript.h"
#include "testserver/TestServer.h"
#include "trade/QMBUIBaseSearchComm.h"
#include "trade/TradeTestSupport.h"
#include "shell/QMBUIBaseTradeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using testserver::Channel;
using testserver::TestServer;
using testsupport::processEventsUntil;
namespace account = testserver::account;

namespace {

using SearchTestRows = std::vector<std::vector<std::string>>;

// The screen side of a query: both delegates, the shared arrays, and what
// it was told.
class SearchScreenProbe : public CCommMsgPageData, public CCommMsgInterface {
public:
    // The arrays have member initialisers, so they exist before this body hands them over. The
    // query does not keep them alive; the probe owns them and has to outlive the replies it wants
    // to see. Without withFace the second delegate stays unset, and errors take another path.
    explicit SearchScreenProbe(QMBUIBaseSearchComm& query, bool withFace = true) {
        query.setM_delegate(this);
        if (withFace) query.setM_delegateFace(this);
        query.setM_ayGridData(rows);
        query.setM_ayTitleData(titles);
    }
    // Two overloads share the name OnRecvData. The one with a reply is logged as "rows" and means
    // the arrays have been filled; the one without arguments is logged as "recv" and comes
    // earlier, when an answer has arrived.
    void OnRecvData(const QMBCJyDataParse*, QMBUIBaseSearchComm*) override { events.push_back("rows"); }
    void OnDealSearchDataEx(const QMBCJyDataParse*, QMBUIBaseSearchComm*) override { events.push_back("first"); }
    void OnDealOtherData(const QMBCJyDataParse*, QMBUIBaseSearchComm*) override { events.push_back("other"); }
    // The query asks this before it hands an ended session to the screen, so the flag lets a case
    // play a screen that does not take the notice.
    bool AnswersNeedLoginout() const override { return answersLoginout; }
    void OnNeedLoginout(int n) override { events.push_back("loginout " + std::to_string(n)); }
    void OnRecvData() override { events.push_back("recv"); }
    void OnSendData() override { events.push_back("send"); }
    void OnDealError(std::int32_t n) override { events.push_back("error " + std::to_string(n)); }

    std::shared_ptr<QMBSearchRows> rows = std::make_shared<QMBSearchRows>();
    std::shared_ptr<QMBSearchTitles> titles = std::make_shared<QMBSearchTitles>();
    // Calls are logged in the order they come, so comparing the whole list checks order as well as
    // number.
    std::vector<std::string> events;
    bool answersLoginout = false;
};

// A trade view that owns a query and takes the session-lost notice itself,
// as the query screens do.
class SearchHostView : public QMBUIBaseTradeView, public CCommMsgPageData {
public:
    void OnRecvData(const QMBCJyDataParse*, QMBUIBaseSearchComm*) override { ++pages; }
    // Returning true makes the query pass an ended session on to OnNeedLoginout below.
    bool AnswersNeedLoginout() const override { return true; }
    // The query calls this through its delegate, and the qualified call hands the notice to the
    // trade view side, which posts the logout and login messages for its page type.
    void OnNeedLoginout(int n) override { QMBUIBaseTradeView::OnNeedLoginout(n); }
    int pages = 0;
};

std::string searchReplyKeyLine(std::int32_t key) { return "IphoneKey=" + std::to_string(key); }

// A reply text as the trade server writes it (GBK, rows of cells).
std::string searchReply(const std::string& action, std::int32_t key, const std::vector<std::pair<std::string, std::string>>& fields,
                        const SearchTestRows& grid) {
    testserver::ReplyText reply;
    reply.field("Action", action).field("IphoneKey", std::to_string(key));
    // Only the values are converted to GBK; the field names go in as they are. Callers therefore
    // pass UTF-8, and bytes that are not valid text need a reply built by hand.
    for (const auto& [k, v] : fields) reply.field(k, account::gbk(v.c_str()));
    SearchTestRows gbkRows;
    for (const auto& row : grid) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(account::gbk(cell.c_str()));
        gbkRows.push_back(cells);
    }
    // With no rows the reply has fields only, which is the form of a cancel confirmation or an
    // error.
    if (!gbkRows.empty()) reply.grid(gbkRows);
    return reply.text();
}

// Plays a connection report without touching a socket. It carries the attempt number the trade
// connection holds at this moment, so it speaks of the present connection and not of an earlier
// one.
void reportSearchConnected() {
    CommNotifyInfo info{};
    info.m_nEvent = COMM_EVENT_CONNECTED;
    info.m_nAttempt = g_pExchangeComm->ConnectionAttempt();
    g_pExchangeComm->OnCommNotify(platform::MsgParam(0), &info);
}

std::vector<std::string> searchUtf8Row(const std::vector<std::string>& gbkCells) {
    std::vector<std::string> out;
    // Builds the expected side by the same rule the query follows for cells: an empty cell becomes
    // one blank. A cell that cannot be decoded becomes "?", which would show up as a mismatch.
    for (const auto& cell : gbkCells) out.push_back(cell.empty() ? " " : platform::gb18030ToUtf8(cell).value_or("?"));
    return out;
}

// Starts each test with the stock login set, fresh trade connections and no trade page. Replies
// are offered by hand here; the loopback fixture further down derives from this one and adds a
// server.
class SearchCommTest : public ::testing::Test {
protected:
    void SetUp() override {
        QMBServerListDeal::InitAllState(0);
        // A confirmed request goes only under the login it was confirmed in.
        QMBServerListDeal::SetTradeLogState(1, JY_LOGIN_STOCK);
        QMBCCommDataManager::InitAllComm();
        // The request writer keeps state between requests. Resetting it here and in TearDown keeps
        // the text written by one test independent of the tests run before it.
        QMBExchangeDealRequest::ResetWriterState(0);
        g_nPageType = 0;
        QMBUIBaseMessage::SetMessageObserver(
            [this](int nMsg, const platform::MsgParam&, const platform::MsgParam&) { posted.push_back(nMsg); });
    }
    void TearDown() override {
        QMBUIBaseMessage::SetMessageObserver(nullptr);
        QMBExchangeDealRequest::ResetWriterState(0);
        // configureFundCodes fills this global, so it is dropped here to keep the fund codes out
        // of the next test.
        g_pSystermConfig.reset();
        g_nPageType = 0;
    }
    // Fund codes are those that begin with "51" or "15".
    static void configureFundCodes() {
        g_pSystermConfig = std::make_unique<QMBCSystermConfig>();
        // Each prefix is closed by "&", and the count set below has to match the number of
        // prefixes in the list, here 2.
        g_pSystermConfig->m_strFundJJDM = QMBCHqDataBuffer("51&15&");
        g_pSystermConfig->m_nFundJJDMCount = 2;
    }
    std::vector<std::string> alertTexts() const { return comm.alertMessages(); }

    // Declared first and so destroyed last: the communication objects and their alerts go before
    // the run loop whose timers they use.
    testsupport::ScopedVirtualRunLoop loop;
    FreshDocuments docs;
    mgrtest::ScopedComm comm;
    std::vector<int> posted;
};

TEST_F(SearchCommTest, RequestTextsOfEachFormAndTradePage) {
    struct SearchTextCase {
        const char* name;
        // The number is also what the query stores in m_nSearchT, so one value picks the call and
        // checks its result. The case with 7 goes through the default branch of the switch.
        int form;  // 0, 1, 2, 3, 7
        const char* action;
        std::int32_t questType;
        std::int32_t pageType;  // g_nPageType
        std::optional<std::string> fundAccount;
        const char* own;  // the lines before the header
        bool margin;      // margin header
        const char* tail; // the lines after the header
    };
    // The fund account is treated in three ways. Page 3819 writes its line even when none is set,
    // as an empty FUNDACCOUNT. Page 3822 writes it only when one is set. Pages 3814 and 3816 leave
    // it out although the cases set one.
    const SearchTextCase cases[] = {
        {"plain", 0, "117", 0, 0, std::nullopt, "Action=117\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, ""},
        {"dated", 1, "115", 0, 0, std::nullopt,
         "Action=115\r\nBeginDate=20261201\r\nEndDate=20261215\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false,
         ""},
        {"dated on a margin query", 1, "405", 4620, 0, std::nullopt,
         "Action=405\r\nBeginDate=20261201\r\nEndDate=20261215\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", true,
         ""},
        {"dated on margin type 3706", 1, "405", 3706, 0, std::nullopt,
         "Action=405\r\nBeginDate=20261201\r\nEndDate=20261215\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", true,
         ""},
        {"direction first", 2, "117", 0, 0, std::nullopt,
         "Direction=1\r\nAction=117\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, ""},
        {"margin", 3, "403", 0, 0, std::nullopt, "Action=403\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", true, ""},
        {"margin dated", 7, "404", 0, 0, std::nullopt,
         "Action=404\r\nBeginDate=20261201\r\nEndDate=20261215\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", true,
         ""},
        {"fund query asks 200 rows", 0, "145", 4016, 0, std::nullopt,
         "Action=145\r\nStartPos=0\r\nMaxCount=200\r\nVolume=200\r\n", false, ""},
        {"cancelling page 3805", 0, "113", 0, 3805, std::nullopt,
         "Action=113\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, "Direction=1\r\n"},
        {"cancelling margin page 4611", 3, "401", 0, 4611, std::nullopt,
         "Action=401\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", true, "Direction=1\r\n"},
        {"cancelling page 4648 with a fund account", 0, "113", 0, 4648, "10880001",
         "Action=113\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, "Direction=1\r\nFUNDACCOUNT=10880001\r\n"},
        {"page 3816", 0, "341", 0, 3816, "10880001", "Action=341\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false,
         "ACCOUNTTYPE=ZJACCOUNT\r\naccount=\r\n"},
        {"page 3819 without a fund account", 0, "127", 0, 3819, std::nullopt,
         "Action=127\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, "FUNDACCOUNT=\r\n"},
        {"page 3819 with a fund account", 0, "127", 0, 3819, "10880011",
         "Action=127\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, "FUNDACCOUNT=10880011\r\n"},
        {"page 3814", 0, "194", 0, 3814, "10880001", "Action=194\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false,
         ""},
        {"another page with a fund account", 0, "117", 0, 3822, "10880001",
         "Action=117\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, "FUNDACCOUNT=10880001\r\n"},
        {"another page without", 0, "117", 0, 3822, std::nullopt,
         "Action=117\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n", false, ""},
        {"unknown page", 0, "117", 0, -1, std::nullopt, "Action=117\r\nStartPos=0\r\nMaxCount=10\r\nVolume=10\r\n",
         false, ""},
    };
    for (const SearchTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The page type is set before LoadPage, because the lines after the header depend on the
        // page that is showing at the time of writing.
        g_nPageType = c.pageType;
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query);
        query.setM_nQuestType(c.questType);
        query.setM_strFundAccount(c.fundAccount);
        switch (c.form) {
        case 0: query.SetSearchSimple(c.action); break;
        case 1: query.SetSearchExtand(c.action, 20261201, 20261215); break;
        case 2: query.SetGGSearchSimple(c.action); break;
        case 3: query.SetRZRQSearchSimple(c.action); break;
        default: query.SetRZRQSearchExtand(c.action, 20261201, 20261215); break;
        }
        EXPECT_EQ(query.m_nSearchT, c.form);
        // Reset here and again before the expected header is written, so both headers start from
        // the same writer state and can be compared byte for byte.
        QMBExchangeDealRequest::ResetWriterState(0);
        query.LoadPage();

        QMBExchangeDealRequest::ResetWriterState(0);
        QMBCHqDataBuffer header;
        if (c.margin)
            QMBExchangeDealRequest::AddRZRQHeader(query.GetRequesterKey(), &header);
        else
            QMBExchangeDealRequest::AddHeader(query.GetRequesterKey(), &header);
        const std::string headerText(header.data(), static_cast<std::size_t>(header.GetLength()));
        // Guards the comparison below: were the expected header empty or without the query's key,
        // the equality could hold for the wrong reason.
        ASSERT_NE(headerText.find(searchReplyKeyLine(query.GetRequesterKey())), std::string::npos);
        // The whole text is compared, so an extra or misplaced line fails too. For page 3805 it is
        // Action=113, StartPos=0, MaxCount=10 and Volume=10, then the header, then Direction=1.
        EXPECT_EQ(tradetest::requestText(query), std::string(c.own) + headerText + c.tail);
        // The query was not registered by viewDidAppear, so nothing takes the text away and it
        // stays marked as pending.
        EXPECT_EQ(query.m_cBeSending, 1);
        EXPECT_EQ(screen.events, std::vector<std::string>{"send"});
    }
}

// A value with a line end would let its remainder stand as a request line of its own. The query
// refuses to write the whole request, so neither a cut nor a partly written text is left.
TEST_F(SearchCommTest, NothingIsWrittenWithoutAnActionOrWithAFundAccountThatAddsLines) {
    struct SearchRefusalCase {
        const char* name;
        const char* action;  // none: never set up
        std::optional<std::string> fundAccount;
    };
    const SearchRefusalCase cases[] = {
        {"never set up", nullptr, std::nullopt},
        {"empty action", "", std::nullopt},
        {"action with a line end", "117\r\nAction=110", std::nullopt},
        {"fund account with a line end", "117", std::string("10880001\r\nAction=110")},
    };
    for (const SearchRefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This page type writes the fund account after the header, so the account with a line end
        // would reach the request if it were not refused.
        g_nPageType = 3822;
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query);
        query.setM_strFundAccount(c.fundAccount);
        // A null action skips the setup call, which leaves the query as constructed.
        if (c.action) query.SetSearchSimple(c.action);
        query.viewDidAppear(false);
        query.LoadPage();
        query.NextPage();
        EXPECT_EQ(tradetest::requestText(query), "");
        EXPECT_EQ(query.m_cBeSending, 0);
        // The screen must not hear "send" for a refused request, or it would show itself waiting
        // for an answer that cannot come.
        EXPECT_TRUE(screen.events.empty());
    }
}

TEST_F(SearchCommTest, WrongDateOrderKeepsTheOldDates) {
    QMBUIBaseSearchComm query;
    query.SetSearchExtand("115", 20261201, 20261210);
    // The end, 20261214, is before the beginning, 20261215. Both dates are turned down together,
    // so the pair from SetSearchExtand stays whole and no mix of old and new dates arises.
    query.SetSearchDate(20261215, 20261214);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"选择日期错误：结束日期小于开始日期！"});
    EXPECT_EQ(query.m_QuestInfo.m_nBegDate, 20261201);
    EXPECT_EQ(query.m_QuestInfo.m_nEndDate, 20261210);
    // A range of a single day is allowed: only an end smaller than the beginning is refused. The
    // alert count checked at the end therefore stays at 1.
    query.SetSearchDate(20261214, 20261214);
    EXPECT_EQ(query.m_QuestInfo.m_nBegDate, 20261214);
    EXPECT_EQ(query.m_QuestInfo.m_nEndDate, 20261214);
    EXPECT_EQ(alertTexts().size(), 1u);
}

TEST_F(SearchCommTest, ActionIsCutToItsField) {
    QMBUIBaseSearchComm query;
    const std::string longAction(40, '7');
    query.SetSearchSimple(longAction.c_str());
    // Forty characters go in and 31 come out. Reading the field as a C string also shows that it
    // is still closed by a zero after the cut.
    EXPECT_EQ(std::string(query.m_QuestInfo.m_action), std::string(31, '7'));
    EXPECT_EQ(query.m_QuestInfo.m_nKey, query.GetRequesterKey());
    EXPECT_GT(query.GetRequesterKey(), 0);
    QMBUIBaseSearchComm other;
    // Both queries are alive at this point. Their keys have to differ, since the key is what leads
    // a reply to the query that asked.
    EXPECT_NE(other.GetRequesterKey(), query.GetRequesterKey());
}

// Pages forward and back by a reply's "MaxCount"; the limits show their
// alerts, which go by themselves after 2 seconds.
TEST_F(SearchCommTest, PagingAndItsLimits) {
    struct SearchPagingCase {
        const char* name;
        int records;
        std::vector<std::string> steps;  // "next" / "back"
        std::vector<std::string> positions;  // StartPos after each step, "last" / "first" for the alerts
    };
    // Take 35 records in pages of 10. The first request has StartPos 0, which counts as record 1,
    // so the next pages start at 11, 21 and 31. From 31 another step would be 41, beyond 35, hence
    // "last". Going back gives 21, 11 and 1, then "first".
    const SearchPagingCase cases[] = {
        {"35 records", 35, {"next", "next", "next", "next", "back", "back", "back", "back"},
         {"11", "21", "31", "last", "21", "11", "1", "first"}},
        {"exactly 10 records", 10, {"next", "back"}, {"last", "first"}},
        {"11 records", 11, {"next", "next", "back"}, {"11", "last", "1"}},
        {"no records", 0, {"next"}, {"last"}},
    };
    for (const SearchPagingCase& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query);
        query.viewDidAppear(false);
        query.SetSearchSimple("117");
        query.LoadPage();
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "StartPos"), "0");
        // "MaxCount" means two things here: in a request it is the number of rows per page, in a
        // reply it is the total number of records, which the paging limits are worked out from.
        tradetest::offerTradeReply(searchReply("117", query.GetRequesterKey(), {{"MaxCount", std::to_string(c.records)}},
                                     {{"证券代码"}, {"600000"}}));
        EXPECT_EQ(query.m_MaxCount, c.records);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(c.steps[i] + " " + std::to_string(i));
            // Kept so that a step stopped at a limit can be shown to leave the earlier request
            // text as it was.
            const std::string before = tradetest::requestText(query);
            const std::size_t alerts = comm.alerts.alerts().size();
            if (c.steps[i] == "next")
                query.NextPage();
            else
                query.BackPage();
            if (c.positions[i] == "last" || c.positions[i] == "first") {
                EXPECT_EQ(tradetest::requestText(query), before) << "no request";
                ASSERT_EQ(comm.alerts.alerts().size(), alerts + 1);
                const auto& shown = comm.alerts.alerts().back();
                EXPECT_EQ(shown.content.message, c.positions[i] == "last" ? "最后一页!" : "第一页!");
                EXPECT_EQ(shown.content.title, "系统提示");
                EXPECT_EQ(shown.content.buttons, std::vector<std::string>{"确定"});
                // The two advances add up to 2.01 seconds, so the alert has to be there just
                // before the 2 seconds are over and gone just after.
                loop->advance(1.99);
                EXPECT_TRUE(comm.alerts.isShown(shown.id));
                loop->advance(0.02);
                EXPECT_FALSE(comm.alerts.isShown(shown.id));
            } else {
                // No reply is offered between the steps, so the position moves when the page is
                // asked for, not when its rows arrive.
                EXPECT_EQ(query.m_StartPos(), std::stoi(c.positions[i]));
                EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "StartPos"), c.positions[i]);
                EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "MaxCount"), "10");
                EXPECT_EQ(comm.alerts.alerts().size(), alerts);
            }
        }
        // Takes the query off the listeners before it goes out of scope at the end of the round.
        query.viewDidDisappear(false);
    }
}

// A confirmed request of the query waits in a slot of its own: the pages
// asked for meanwhile are written and move the position as ever, and take
// nothing of its place.
TEST_F(SearchCommTest, PagesLeaveAWaitingConfirmedRequestAlone) {
    const char* const steps[] = {"next", "back", "load"};
    // Its connect hangs: the request waits.
    comm.connects.Hold();
    QMBCCommDataManager::SetJYAddress("127.0.0.1", tradetest::kHeldTradePort, true);
    QMBUIBaseSearchComm query;
    SearchScreenProbe screen(query);
    query.viewDidAppear(false);
    query.SetSearchSimple("117");
    query.LoadPage();
    // Without this total of 35 the query would take the first page for the last, and the "next"
    // step would show an alert instead of asking.
    tradetest::offerTradeReply(
        searchReply("117", query.GetRequesterKey(), {{"MaxCount", "35"}}, {{"证券代码"}, {"600000"}}));
    std::string confirmed;
    ASSERT_EQ(query.Confirmed().Queue([&](QMBMoneyRequest& out) {
        const bool written =
            QMBMoneyRequestProbe::Write(out, QMBMoneyKind::FundAccountTransfer, "OUTFUNDACCOUNT=10880002\r\n");
        // The text is copied while it is being written, so the later checks can compare the
        // waiting request with its exact bytes.
        confirmed = QMBMoneyRequestProbe::Text(out);
        return written;
    }), QMBConfirmedRequests::Queued::Waiting);
    ASSERT_TRUE(query.ConfirmedWaiting());
    // From 0 a step forward gives 11 and a step back gives 1. LoadPage then starts over at 0,
    // which is why the third value is not 1.
    const std::string positions[] = {"11", "1", "0"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i]);
        screen.events.clear();
        if (i == 0)
            query.NextPage();
        else if (i == 1)
            query.BackPage();
        else
            query.LoadPage();
        EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "StartPos"), positions[i]);
        // Each page is written to the query's own text, so the confirmed text has to stay
        // identical after every step.
        EXPECT_EQ(testsupport::waitingText(query.Confirmed()), confirmed) << "no page over it";
        EXPECT_EQ(screen.events, std::vector<std::string>{"send"});
    }
    EXPECT_TRUE(comm.alerts.alerts().empty());
    query.viewDidDisappear(false);
}

TEST_F(SearchCommTest, PageLimitChecks) {
    struct SearchLimitCase {
        std::int32_t startPos, rows, total;
        bool noBack, noNext;
    };
    // A start of 0 counts as 1. {11, 10, 21} has a next page, because 11 + 10 = 21 is still a
    // record; with a total of 20 the same start is the last page. {2, 10, 35} can go back, as it
    // is past record 1.
    const SearchLimitCase cases[] = {
        {0, 10, 35, true, false}, {0, 10, 10, true, true},  {1, 10, 10, true, true},  {11, 10, 21, false, false},
        {11, 10, 20, false, true}, {31, 10, 35, false, true}, {2, 10, 35, false, false}, {0, 200, 150, true, true},
    };
    for (const SearchLimitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.startPos) + "/" + std::to_string(c.total));
        QMBUIBaseSearchComm query;
        query.setM_StartPos(c.startPos);
        query.setM_nRequestRows(c.rows);
        query.m_MaxCount = c.total;
        // The result is true when the limit is reached, so true means there is no such page.
        // Argument 0 asks about going back and 1 about going on.
        EXPECT_EQ(query.HavePageInfo(0), c.noBack);
        EXPECT_EQ(query.HavePageInfo(1), c.noNext);
    }
}

TEST_F(SearchCommTest, ReplyRowsTitlesAndFirstColumn) {
    QMBUIBaseSearchComm query;
    SearchScreenProbe screen(query);
    query.viewDidAppear(false);
    query.SetSearchSimple("117");
    query.LoadPage();
    const std::int32_t key = query.GetRequesterKey();
    tradetest::offerTradeReply(searchReply("117", key, {{"MaxCount", "12"}, {"DrawFirstCol", "1"}},
                                 {{"证券代码", "证券名称", ""}, {"600000", "示例银行", "2000"}, {"000001", "", "1500"}}));
    // On the first page the first grid row is taken as the titles and does not appear among the
    // rows. Empty cells read as one blank in both.
    EXPECT_EQ(*screen.titles, (std::vector<std::string>{"证券代码", "证券名称", " "}));
    EXPECT_EQ(*screen.rows, (SearchTestRows{{"600000", "示例银行", "2000"}, {"000001", " ", "1500"}}));
    EXPECT_EQ(query.m_nDrawInFirstCol(), 1);
    // The order matters to a screen: "recv" ends its waiting, "first" comes once for a first page,
    // and "rows" comes last, when both arrays are filled.
    EXPECT_EQ(screen.events, (std::vector<std::string>{"send", "recv", "first", "rows"}));

    // A later page: the titles stay, the rows are replaced, the first column is not read again.
    screen.events.clear();
    // The total is 12, so from 0 the next page starts at 11 and is allowed.
    query.NextPage();
    tradetest::offerTradeReply(searchReply("117", key, {{"MaxCount", "12"}, {"DrawFirstCol", "0"}}, {{"600010", "华信银行", "300"}}));
    EXPECT_EQ(*screen.titles, (std::vector<std::string>{"证券代码", "证券名称", " "}));
    EXPECT_EQ(*screen.rows, (SearchTestRows{{"600010", "华信银行", "300"}}));
    // The reply says 0 this time but the value stays 1, since the column belongs to the titles,
    // which only the first page brings.
    EXPECT_EQ(query.m_nDrawInFirstCol(), 1);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"send", "recv", "rows"}));

    // Another action with the query's key goes to the other-reply hook; the rows stay.
    screen.events.clear();
    // The key matches but the action is not the one asked for, so the answer is not read as a page
    // and must not empty the rows.
    tradetest::offerTradeReply(searchReply("110", key, {{"ErrorNo", "0"}}, {}));
    EXPECT_EQ(*screen.rows, (SearchTestRows{{"600010", "华信银行", "300"}}));
    EXPECT_EQ(screen.events, (std::vector<std::string>{"recv", "other"}));

    // Another query's reply is not taken.
    screen.events.clear();
    QMBUIBaseSearchComm other;
    // The reply has the right action and one valid row. Only the key differs, so this shows that
    // the key alone is enough to turn it away.
    tradetest::offerTradeReply(searchReply("117", other.GetRequesterKey(), {}, {{"600021", "东岳钢铁", "800"}}));
    EXPECT_TRUE(screen.events.empty());
    EXPECT_EQ(screen.rows->size(), 1u);

    // Returns the query to its starting state. For the two column indexes that is -1, since 0
    // would name the first column.
    query.InitSearch();
    EXPECT_EQ(query.m_StartPos(), 0);
    EXPECT_EQ(query.m_MaxCount, 0);
    EXPECT_EQ(query.m_nDrawInFirstCol(), 0);
    EXPECT_EQ(query.m_nCodeIndex(), -1);
    EXPECT_EQ(query.m_nNotDrawIndex(), -1);
}

TEST_F(SearchCommTest, ArraysTheScreenLetGoAreNotWritten) {
    QMBUIBaseSearchComm query;
    // Held by a pointer so the screen can be destroyed while the query that refers to it lives on.
    auto screen = std::make_unique<SearchScreenProbe>(query);
    query.viewDidAppear(false);
    query.SetSearchSimple("117");
    query.LoadPage();
    std::weak_ptr<QMBSearchRows> rows = screen->rows;
    screen.reset();
    // Expired means the query holds no owning reference to the rows. Were it to keep one, a closed
    // screen's data would stay alive as long as the query.
    EXPECT_TRUE(rows.expired());
    tradetest::offerTradeReply(searchReply("117", query.GetRequesterKey(), {{"MaxCount", "1"}}, {{"证券代码"}, {"600000"}}));
    // The reply gave a total of 1, yet the count stays 0: a page is dropped as a whole when there
    // is nowhere to put its rows.
    EXPECT_EQ(query.m_MaxCount, 0) << "nothing taken without the arrays";
    EXPECT_EQ(query.m_delegate(), nullptr);
}

TEST_F(SearchCommTest, FundFilterKeepsOnlyFundCodes) {
    configureFundCodes();
    struct SearchFilterCase {
        const char* name;
        std::int32_t questType;
        // Which cell of a row holds the code. The screen has to set it for a filtered query; with
        // -1 or an index beyond the row no code can be read, and no row is kept.
        std::int32_t codeIndex;
        SearchTestRows reply;  // title row first
        SearchTestRows kept;
    };
    // 200 rows: a fund code every fourth row.
    SearchTestRows mixed{{"基金代码", "基金名称"}};
    SearchTestRows mixedFunds;
    for (int i = 0; i < 200; ++i) {
        // Adding 1000 keeps every code at six digits. Row 0 is 511000, row 1 is 601001 and row 4
        // is 511004, so 50 of the 200 rows are funds, spread evenly among the rows to be dropped.
        const std::string code = (i % 4 == 0 ? "51" : "60") + std::to_string(1000 + i);
        mixed.push_back({code, "名称" + std::to_string(i)});
        if (i % 4 == 0) mixedFunds.push_back(mixed.back());
    }
    SearchTestRows stocks{{"基金代码", "基金名称"}};
    for (int i = 0; i < 200; ++i) stocks.push_back({"60" + std::to_string(1000 + i), "股票"});
    const SearchFilterCase cases[] = {
        {"200 rows, funds kept", 4016, 0, mixed, mixedFunds},
        {"code column not given: titles only", 4057, -1, mixed, {}},
        {"code column beyond the row: titles only", 4070, 5, mixed, {}},
        {"no fund at all", 4063, 0, stocks, {}},
        {"empty code skipped", 4065, 0, {{"基金代码", "基金名称"}, {"", "甲"}, {"159915", "乙"}}, {{"159915", "乙"}}},
        {"not a filtered query: every row", 4052, 0, {{"基金代码"}, {"600000"}, {"159915"}}, {{"600000"}, {"159915"}}},
    };
    for (const SearchFilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query);
        query.viewDidAppear(false);
        query.setM_nQuestType(c.questType);
        query.setM_nCodeIndex(c.codeIndex);
        query.SetSearchSimple("145");
        query.LoadPage();
        tradetest::offerTradeReply(searchReply("145", query.GetRequesterKey(), {{"MaxCount", "200"}}, c.reply));
        // Filtering leaves the title row alone even when no data row passes, so the screen can
        // still draw its header.
        EXPECT_EQ(*screen.titles, c.reply.front());
        SearchTestRows keptUtf8;
        for (const auto& row : c.kept) {
            std::vector<std::string> cells;
            for (const auto& cell : row) cells.push_back(cell.empty() ? " " : cell);
            keptUtf8.push_back(cells);
        }
        EXPECT_EQ(*screen.rows, keptUtf8);
        // The screen is told of the rows even when none were kept, so it redraws as empty and does
        // not go on showing older ones.
        EXPECT_EQ(screen.events.back(), "rows");
    }
    // True means the row is to be dropped, so a fund code gives false. An empty code matches no
    // prefix and is dropped as well.
    EXPECT_TRUE(QMBUIBaseSearchComm::IsNeedFilter("600000"));
    EXPECT_FALSE(QMBUIBaseSearchComm::IsNeedFilter("510050"));
    EXPECT_TRUE(QMBUIBaseSearchComm::IsNeedFilter(""));
}

TEST_F(SearchCommTest, ErrorRepliesByDelegate) {
    struct SearchErrorCase {
        const char* name;
        bool face;
        bool answers;
        int error;
        std::vector<std::string> events;  // after "send"
    };
    // With a face delegate every error goes there, exit errors included. Without one, only an exit
    // error goes on to the screen, and only when the screen says it takes it. An ordinary error
    // such as -5 then leaves just the alert.
    const SearchErrorCase cases[] = {
        {"face gets every error", true, true, -207001, {"recv", "error -207001"}},
        {"face gets an ordinary error", true, true, -5, {"recv", "error -5"}},
        {"no face: exit error to the screen", false, true, -204009, {"loginout 1"}},
        {"no face: exit error -204007", false, true, -204007, {"loginout 1"}},
        {"no face: ordinary error", false, true, -5, {}},
        {"no face, screen does not take it", false, false, -207001, {}},
    };
    for (const SearchErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query, c.face);
        screen.answersLoginout = c.answers;
        query.viewDidAppear(false);
        query.SetSearchSimple("117");
        query.LoadPage();
        // LoadPage logs "send" for the cases with a face and nothing for the others; clearing
        // makes the expected lists start at the reply.
        screen.events.clear();
        tradetest::offerTradeReply(searchReply("117", query.GetRequesterKey(),
                                     {{"ErrorNo", std::to_string(c.error)}, {"ErrorMessage", "会话已失效"}}, {}));
        EXPECT_EQ(screen.events, c.events);
        // The server's message is shown in all six cases, whichever delegate hears of the error.
        EXPECT_EQ(alertTexts(), std::vector<std::string>{"会话已失效"});
        EXPECT_TRUE(screen.rows->empty());
    }
}

// The server's message with bytes that do not decode: the alert shows the
// rest with U+FFFD in their place, on an error and on another action's
// result alike.
TEST_F(SearchCommTest, MessagesKeepTheirReadableTextAroundUndecodableBytes) {
    using testserver::account::gbk;
    const std::string fffd = "\xEF\xBF\xBD";
    struct SearchMessageCase {
        const char* name;
        // The cases need two different query classes, so each one carries a function that makes
        // its own.
        std::function<std::unique_ptr<QMBUIBaseSearchComm>()> make;
        const char* action;
        const char* error;
        std::string message;  // GBK
        std::string shown;
    };
    const auto base = [] { return std::make_unique<QMBUIBaseSearchComm>(); };
    const auto orders = [] { return std::make_unique<QMBUISearchDRWTComm>(); };
    // A broken byte costs only itself. In the second case 81 would begin a two-byte character, but
    // the blank 20 cannot be its second byte, so 81 alone becomes U+FFFD and the blank stays in
    // the text.
    const SearchMessageCase cases[] = {
        {"an error, a lone FF", base, "117", "-5", gbk("会话") + "\xFF" + gbk("已失效"), "会话" + fffd + "已失效"},
        {"an error, a lead byte before a blank", base, "117", "-5", gbk("会话") + "\x81\x20" + gbk("已失效"),
         "会话" + fffd + " 已失效"},
        {"a cancel's result on today's orders", orders, "BATCHWITHDRAW", "0", gbk("撤单") + "\x80" + gbk("已提交"),
         "撤单" + fffd + "已提交"},
    };
    for (const SearchMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        const std::unique_ptr<QMBUIBaseSearchComm> query = c.make();
        SearchScreenProbe screen(*query);
        query->viewDidAppear(false);
        query->SetSearchSimple("117");
        query->LoadPage();
        // Built by hand because searchReply converts its values from UTF-8, which could not carry
        // these raw bytes.
        testserver::ReplyText reply;
        reply.field("Action", c.action).field("IphoneKey", std::to_string(query->GetRequesterKey()));
        reply.field("ErrorNo", c.error).field("ErrorMessage", c.message);
        tradetest::offerTradeReply(reply.text());
        EXPECT_EQ(alertTexts(), std::vector<std::string>{c.shown});
        query->viewDidDisappear(false);
    }
}

TEST_F(SearchCommTest, ClassOperations) {
    // The page factory sets -1 for a page id it does not know.
    static_assert(std::is_same_v<decltype(g_nPageType), std::int32_t>);
    // 3805, 3907, 4611 and 4648 count as cancelling pages. The second list holds close neighbours,
    // so a check written as a range would fail here.
    for (int page : {3805, 3907, 4611, 4648}) EXPECT_TRUE(QMBUIBaseSearchComm::IsWITHDRAW(page)) << page;
    for (int page : {3804, 3806, 4612, -1, 0}) EXPECT_FALSE(QMBUIBaseSearchComm::IsWITHDRAW(page)) << page;
    // The margin types are the range 4601 to 4699 plus the two single values 3706 and 3707. The
    // second loop tests the numbers just outside each.
    for (int type : {4601, 4650, 4699, 3706, 3707}) EXPECT_TRUE(QMBUIBaseSearchComm::IsRZRQMsgType(type)) << type;
    for (int type : {4600, 4700, 3705, 3708, 0}) EXPECT_FALSE(QMBUIBaseSearchComm::IsRZRQMsgType(type)) << type;
    QMBUIBaseSearchComm query;
    // These eight types are single values with gaps: 4059 lies between 4058 and 4060 and is not
    // filtered, as the next loop checks.
    for (int type : {4016, 4057, 4058, 4060, 4061, 4063, 4065, 4070}) {
        query.setM_nQuestType(type);
        EXPECT_TRUE(query.IsNeedFilterQuest()) << type;
    }
    for (int type : {0, 4052, 4053, 4059, 4071}) {
        query.setM_nQuestType(type);
        EXPECT_FALSE(query.IsNeedFilterQuest()) << type;
    }
}

TEST_F(SearchCommTest, TodaysOrdersMarkCancellableRowsAndReloadAfterACancel) {
    QMBUISearchDRWTComm query;
    SearchScreenProbe screen(query);
    query.viewDidAppear(false);
    query.SetSearchSimple("113");
    query.LoadPage();
    const std::int32_t key = query.GetRequesterKey();
    // The index fields of the reply name the columns by position, counted from 0. DrawIndex 3 is
    // the last column, the one whose cells are rewritten below.
    tradetest::offerTradeReply(searchReply("113", key,
                                 {{"MaxCount", "3"}, {"StockIndex", "1"}, {"ContactIndex", "0"}, {"DrawIndex", "3"}},
                                 {{"合同编号", "证券代码", "委托数量", "可撤"},
                                  {"1001", "600000", "100", "1"},
                                  {"1002", "000001", "200", "0"},
                                  {"1003", "601318", "300", ""}}));
    EXPECT_EQ(query.m_nStockIndex, 1);
    EXPECT_EQ(query.m_nContactIndex, 0);
    EXPECT_EQ(query.m_nDrawIndex, 3);
    // The reply has no such field, and a column that is not named reads as -1, so it cannot be
    // mistaken for column 0.
    EXPECT_EQ(query.m_nAccountIndex, -1);
    EXPECT_EQ(screen.titles->back(), "可撤");
    // Only the cell "1" becomes 是. Both "0" and an empty cell become 否, so an order counts as
    // cancellable only when the server says so. The title of the column is left as it came.
    EXPECT_EQ(*screen.rows, (SearchTestRows{{"1001", "600000", "100", "是"},
                                            {"1002", "000001", "200", "否"},
                                            {"1003", "601318", "300", "否"}}));

    // A cancel confirmation: its message, the rows untouched, the first page again.
    query.NextPage();  // refused: 3 records on one page
    // Removes the alert of the refused step above, so the list compared below holds the cancel's
    // message alone.
    comm.alerts.clear();
    screen.events.clear();
    tradetest::offerTradeReply(searchReply("BATCHWITHDRAW", key, {{"ErrorNo", "0"}, {"ErrorMessage", "撤单请求已提交"}}, {}));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"撤单请求已提交"});
    EXPECT_EQ(screen.rows->size(), 3u);
    // "send" follows "recv" because the query asks for its first page again by itself: the cancel
    // may have changed the orders on show. The "other" hook is not called here.
    EXPECT_EQ(screen.events, (std::vector<std::string>{"recv", "send"}));
    EXPECT_EQ(query.m_StartPos(), 0);
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "Action"), "113");
    EXPECT_EQ(tradetest::requestField(tradetest::requestText(query), "StartPos"), "0");
    // Nothing is connected in this test, so the reload stays pending and its text can be read.
    EXPECT_EQ(query.m_cBeSending, 1);
}

TEST_F(SearchCommTest, DeliveryRecordsNameEmptyCellsWhenTheyHaveADirection) {
    struct SearchDeliveryCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        std::int32_t direction;
        std::vector<std::string> row;
    };
    // The second case matters most: 0 is a real column, so the presence of a direction has to be
    // judged against -1 and not as zero or nonzero.
    const SearchDeliveryCase cases[] = {
        {"with a direction column", {{"BuyDirection", "2"}}, 2, {"20261201", "其他", "买入"}},
        {"direction column 0", {{"BuyDirection", "0"}}, 0, {"20261201", "其他", "买入"}},
        {"without", {}, -1, {"20261201", " ", "买入"}},
    };
    for (const SearchDeliveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMBUISearchJGComm query;
        SearchScreenProbe screen(query);
        query.viewDidAppear(false);
        query.SetSearchExtand("114", 20261201, 20261215);
        query.LoadPage();
        tradetest::offerTradeReply(searchReply("114", query.GetRequesterKey(), c.fields,
                                     {{"日期", "", "买卖"}, {"20261201", "", "买入"}}));
        EXPECT_EQ(query.m_nBuyDirection, c.direction);
        EXPECT_EQ(screen.titles->at(1), " ") << "the title row keeps the base rule";
        ASSERT_EQ(screen.rows->size(), 1u);
        // The empty middle cell reads 其他 when a direction column was named, and one blank
        // otherwise. Cells that hold text are the same in all three cases.
        EXPECT_EQ(screen.rows->front(), c.row);
    }
}

// ---- over the loopback test server ---------------------------------------------

class SearchCommLoopbackTest : public SearchCommTest {
protected:
    // The base comes first, as it sets up the trade connection that is given the address here. A
    // failed assertion in SetUp keeps the test body from running against a server that does not
    // listen.
    void SetUp() override {
        SearchCommTest::SetUp();
        controls = testserver::installAccountScript(server);
        ASSERT_TRUE(server.listen(Channel::Trade, 0));
        QMBCCommDataManager::SetJYAddress("127.0.0.1", server.port(Channel::Trade), true);
    }
    // "Action@IphoneKey" of every request the server got.
    std::vector<std::string> received() const {
        std::vector<std::string> out;
        for (const auto& r : server.tradeRequests()) out.push_back(r.field("Action") + "@" + r.field("IphoneKey"));
        return out;
    }
    // Starts the trade connection and waits for it. The session may still be missing on the first
    // polls, so the pointer is checked before it is used.
    bool connected() {
        QMBCCommDataManager::InitExchangeComm(nullptr, 0, false);
        return processEventsUntil([] {
            const QMBCSession* s = ManagerProbe::Session(g_pExchangeCommManager);
            return s && s->IsConnect();
        });
    }

    TestServer server{mgrtest::kKey};
    // Lets a test change how the script answers the next request, for example with an error or to
    // another key.
    std::shared_ptr<testserver::AccountControls> controls;
};

// The request cycle: on one connected report every registered listener with
// a pending text sends it, in the order of registration; an unregistered or
// idle one sends nothing. A marker query registered last is the later event
// the others are measured against.
TEST_F(SearchCommLoopbackTest, RequestCycleOnAConnectedReport) {
    class SearchCycleView : public QMBUIBaseTradeView {
    public:
        // Emptied first so that exactly one request is held. OnSendDataState comes last, as it
        // marks the finished text as ready to go.
        void Queue(const char* action) {
            m_strSending.Empty();
            m_strSending.AddStr((std::string("Action=") + action + "\r\n").c_str());
            QMBExchangeDealRequest::AddHeader(GetRequesterKey(), &m_strSending);
            OnSendDataState();
        }
    };
    struct SearchCycleCase {
        const char* name;
        bool viewRegistered, viewPending;
        bool queryRegistered, queryPending;
        bool queryFirst;  // registered before the view
        // The marker stands at the end of each list because it is registered last. Once the server
        // has its request, whatever was to be sent before it has arrived too.
        std::vector<std::string> sent;  // "view", "query", "marker" in order
    };
    const SearchCycleCase cases[] = {
        {"both pending, view first", true, true, true, true, false, {"view", "query", "marker"}},
        {"both pending, query first", true, true, true, true, true, {"query", "view", "marker"}},
        {"query not registered", true, true, false, true, false, {"view", "marker"}},
        {"view not registered", false, true, true, true, false, {"query", "marker"}},
        {"nothing pending", true, false, true, false, false, {"marker"}},
        {"query idle", true, true, true, false, false, {"view", "marker"}},
    };
    ASSERT_TRUE(connected());
    for (const SearchCycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server.tradeRequests().size();
        auto view = platform::New<SearchCycleView>(CGRectMake(0, 0, 600, 335));
        view->setPageType(3822);
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query);
        QMBUIBaseSearchComm marker;
        SearchScreenProbe markerScreen(marker);
        query.SetSearchSimple("117");
        marker.SetSearchSimple("116");
        // Registration alone decides the order of sending. The texts are queued further down with
        // the view first in each case, so the "query first" case would fail if the order of
        // queuing counted.
        if (c.queryFirst && c.queryRegistered) query.viewDidAppear(false);
        if (c.viewRegistered) view->viewDidAppear(false);
        if (!c.queryFirst && c.queryRegistered) query.viewDidAppear(false);
        marker.viewDidAppear(false);
        if (c.viewPending) view->Queue("118");
        if (c.queryPending) query.LoadPage();
        marker.LoadPage();
        reportSearchConnected();
        // Looks only from index before onwards, as the server keeps the requests of the earlier
        // cases as well.
        ASSERT_TRUE(processEventsUntil([&] {
            for (std::size_t i = before; i < server.tradeRequests().size(); ++i)
                if (server.tradeRequests()[i].field("IphoneKey") == std::to_string(marker.GetRequesterKey())) return true;
            return false;
        }));
        std::vector<std::string> sent;
        for (std::size_t i = before; i < server.tradeRequests().size(); ++i) {
            const std::string key = server.tradeRequests()[i].field("IphoneKey");
            // A key that belongs to none of the three is kept as it is, so a stray request shows
            // its number in the failed comparison.
            sent.push_back(key == std::to_string(view->GetRequesterKey())    ? "view"
                           : key == std::to_string(query.GetRequesterKey()) ? "query"
                           : key == std::to_string(marker.GetRequesterKey()) ? "marker"
                                                                              : key);
            if (sent.back() == "marker") break;
        }
        EXPECT_EQ(sent, c.sent);
        // A registered query has sent its text or had none, so the flag is 0. An unregistered one
        // keeps a pending text, and its flag stays 1.
        EXPECT_EQ(query.m_cBeSending, c.queryRegistered ? 0 : (c.queryPending ? 1 : 0));
        EXPECT_EQ(view->m_cBeSending, c.viewRegistered ? 0 : (c.viewPending ? 1 : 0));
        // The view's text is emptied when it is sent. It is left only where the view had a text
        // but was not registered to hear the connected report.
        EXPECT_EQ(view->m_strSending.IsEmpty(), c.viewRegistered || !c.viewPending);
        // Let the answers in before the listeners go.
        ASSERT_TRUE(processEventsUntil([&] { return markerScreen.events.size() >= 3; }));
        view->viewDidDisappear(false);
    }
}

// The connected report hands the query's pending text to the session: a
// confirmed request the session refuses is emptied, ends the screen's
// waiting and is said; one it takes, and an ordinary text it refuses, stay
// as before, without a word.
TEST_F(SearchCommLoopbackTest, AConfirmedRequestTheSessionRefusesIsSaid) {
    constexpr const char* kNotSent = "资金归集未能发出：交易连接不可用，请稍后重试！";
    ASSERT_TRUE(connected());
    // Each entry says whether the request is a confirmed one, whether the session is made to
    // refuse it, and whether the user is to be told. Only the last decides the expected alert and
    // events.
    for (const mgrtest::SessionRefusal& c : mgrtest::kSessionRefusals) {
        SCOPED_TRACE(c.name);
        comm.alerts.clear();
        const std::size_t before = server.tradeRequests().size();
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query);
        query.viewDidAppear(false);
        query.SetSearchSimple("117");
        const auto write = [&query](QMBCHqDataBuffer& text) {
            text.AddStr("Action=116\r\n");
            QMBExchangeDealRequest::AddHeader(query.GetRequesterKey(), &text);
            return true;
        };
        // Stays empty for a confirmed request, since that goes into its own slot and must leave
        // the page's own text untouched.
        std::string written;
        if (c.confirmed) {
            QMBConfirmedTexts texts;
            texts.notSent = kNotSent;
            const auto collection = [](QMBMoneyRequest& out) {
                QMBCHqDataBuffer body;
                QMBExchangeDealRequest::AddHeader(out.Key(), &body);
                return out.Write(QMBMoneyKind::FundAccountTransfer, body);
            };
            // Waiting means the request was accepted into the slot but not yet handed to the
            // session; the connected report below does that.
            ASSERT_EQ(query.Confirmed().Queue(collection, texts), QMBConfirmedRequests::Queued::Waiting);
        } else {
            write(query.SendingText());
            written = tradetest::requestText(query);
            query.OnSendDataState();
        }
        if (c.refused) SetTradeCipherKey("");
        reportSearchConnected();
        SetTradeCipherKey(mgrtest::kKey);
        EXPECT_EQ(alertTexts(), c.said ? std::vector<std::string>{kNotSent} : std::vector<std::string>{});
        // The additional "recv" takes the screen out of its waiting state, as no answer will come
        // for a request that was not sent.
        EXPECT_EQ(screen.events, c.said ? (std::vector<std::string>{"send", "recv"}) : std::vector<std::string>{"send"});
        EXPECT_EQ(tradetest::requestText(query), written) << "the page's own text is as it was";
        EXPECT_EQ(query.m_cBeSending, 0);
        EXPECT_FALSE(query.ConfirmedWaiting());
        if (c.refused) {
            // That nothing was sent can only be judged after pending events have run, so the loop
            // is settled before the count is compared.
            ASSERT_TRUE(testsupport::settle());
            EXPECT_EQ(server.tradeRequests().size(), before);
        } else {
            // Waits for the request and then for its answer, so a late reply cannot fall into the
            // next case.
            ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == before + 1; }));
            ASSERT_TRUE(processEventsUntil([&] { return screen.events.size() >= 2; }));
        }
        query.viewDidDisappear(false);
    }
}

TEST_F(SearchCommLoopbackTest, PagesThroughThePositions) {
    QMBUIBaseSearchComm query;
    SearchScreenProbe screen(query);
    query.viewDidAppear(false);
    query.SetSearchSimple("117");
    auto rowsOf = [](int startPos) {
        SearchTestRows out;
        const auto page = account::positionPage(startPos, 10);
        // The script puts the title row only on the page that starts at 0. That row is skipped
        // there, while any other start has data from its first row.
        for (std::size_t i = startPos == 0 ? 1 : 0; i < page.size(); ++i) out.push_back(searchUtf8Row(page[i]));
        return out;
    };
    auto waitForRows = [&](std::size_t pages) {
        return processEventsUntil([&] {
            // Counts all pages received so far. Looking only at the last event would be satisfied
            // by the previous page before the new one has come.
            return std::count(screen.events.begin(), screen.events.end(), "rows") == static_cast<long>(pages);
        });
    };
    const std::vector<std::string> titles = searchUtf8Row(account::positionTitles().front());

    query.LoadPage();
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(*screen.titles, titles);
    EXPECT_EQ(*screen.rows, rowsOf(0));
    EXPECT_EQ(query.m_MaxCount, account::kPositionRecords);
    EXPECT_EQ(screen.rows->front()[1], "示例银行") << "the quote side's name of 600000";

    // There are 25 positions, so after 0 the pages start at 11 and 21. The last one holds records
    // 21 to 25, the 5 rows checked after the loop.
    const int positions[] = {11, 21};
    std::size_t pages = 1;
    for (int position : positions) {
        SCOPED_TRACE(position);
        query.NextPage();
        // The connection is already up, and the step of 0.1 seconds lets it report itself again,
        // which is what sends the pending page.
        loop->advance(0.1);
        ASSERT_TRUE(waitForRows(++pages));
        EXPECT_EQ(*screen.titles, titles) << "the titles stay";
        EXPECT_EQ(*screen.rows, rowsOf(position));
    }
    EXPECT_EQ(screen.rows->size(), 5u);
    // From 21 the next start would be 31, beyond 25, so only the alert appears and the list of
    // requests checked at the end has no entry for it.
    query.NextPage();
    EXPECT_EQ(comm.alerts.last()->content.message, "最后一页!");

    query.BackPage();
    loop->advance(0.1);
    ASSERT_TRUE(waitForRows(++pages));
    EXPECT_EQ(*screen.rows, rowsOf(11));
    query.BackPage();
    loop->advance(0.1);
    ASSERT_TRUE(waitForRows(++pages));
    EXPECT_EQ(query.m_StartPos(), 1);
    // The first page is now asked for with start 1 and not 0, so the reply has no title row and
    // the titles of the first load have to last.
    EXPECT_EQ(*screen.rows, rowsOf(1));
    EXPECT_EQ(*screen.titles, titles);

    std::vector<std::string> positionsAsked;
    for (const auto& r : server.tradeRequests()) positionsAsked.push_back(r.field("StartPos"));
    // Five requests for six loads and steps: the one refused at the last page did not reach the
    // server.
    EXPECT_EQ(positionsAsked, (std::vector<std::string>{"0", "11", "21", "11", "1"}));
    EXPECT_TRUE(server.problems().empty());
}

TEST_F(SearchCommLoopbackTest, HistoryTradesByDateRange) {
    struct SearchHistoryCase {
        int beg, end;
        int records;
    };
    // The three ranges give more than a page, less than a page and nothing: 14 records show 10
    // rows, 5 show 5, and 0 show none but are still reported to the screen.
    const SearchHistoryCase cases[] = {{20261201, 20261231, 14}, {20261207, 20261210, 5}, {20261212, 20261213, 0}};
    for (const SearchHistoryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.beg) + "-" + std::to_string(c.end));
        QMBUIBaseSearchComm query;
        SearchScreenProbe screen(query);
        query.viewDidAppear(false);
        query.SetSearchExtand("115", c.beg, c.end);
        query.LoadPage();
        loop->advance(0.1);  // a connection made before reports itself again
        ASSERT_TRUE(processEventsUntil([&] { return !screen.events.empty() && screen.events.back() == "rows"; }));
        EXPECT_EQ(query.m_MaxCount, c.records);
        // Checks the expected number against the script's own count, so a change to the demo
        // trades shows up here and not as a fault of the query.
        EXPECT_EQ(account::historyTradeCount(c.beg, c.end), c.records);
        EXPECT_EQ(static_cast<int>(screen.rows->size()), std::min(c.records, 10));
        for (const auto& row : *screen.rows) {
            // The first cell is the date as yyyymmdd, so comparing the numbers compares the dates,
            // and both ends of the range are included.
            EXPECT_GE(std::stoi(row[0]), c.beg);
            EXPECT_LE(std::stoi(row[0]), c.end);
        }
        EXPECT_EQ(server.tradeRequests().back().field("BeginDate"), std::to_string(c.beg));
        EXPECT_EQ(server.tradeRequests().back().field("EndDate"), std::to_string(c.end));
    }
}

// A reply whose key belongs to no live listener reaches nobody: the query
// that asked has gone, or the server answers another key.
TEST_F(SearchCommLoopbackTest, ReplyToAKeyWithoutAListenerIsDropped) {
    QMBUIBaseSearchComm live;
    SearchScreenProbe liveScreen(live);
    live.viewDidAppear(false);
    live.SetSearchSimple("117");

    // Kept outside the block, as the key is still needed after the query that owned it is gone.
    std::int32_t goneKey = 0;
    {
        auto gone = std::make_unique<QMBUIBaseSearchComm>();
        SearchScreenProbe goneScreen(*gone);
        gone->viewDidAppear(false);
        gone->SetSearchSimple("117");
        goneKey = gone->GetRequesterKey();
        // Set before the first request, which opens the connection: the server then takes the
        // request but holds back its answer until the query has been destroyed.
        server.setConnectionSetup(Channel::Trade, {.stalled = true});
        gone->LoadPage();
        // The request has to reach the server while the query still exists; the end of the block
        // then destroys the query and its screen.
        ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 1; }));
    }
    // The server answers the gone query's request now.
    const int id = server.lastConnection(Channel::Trade);
    // Built from the stored request, so the late reply carries the key of the query that no longer
    // exists.
    testserver::ReplyText late = testserver::replyTo(server.tradeRequests().front());
    late.field("ErrorNo", "0").field("MaxCount", "25").grid(account::positionPage(0, 10));
    server.sendTradeReply(id, testserver::TradeReply{late.text(), testserver::ReplyWrapping::Plain});
    server.setStalled(id, false);

    // And the next answer to the live query goes to the gone key as well.
    controls->answerNextToKey(account::kPositionQuery, goneKey);
    live.LoadPage();
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return server.tradeRequests().size() == 2; }));
    // The live query's next request is answered as usual: the later event.
    live.LoadPage();
    loop->advance(0.1);
    ASSERT_TRUE(processEventsUntil([&] { return !liveScreen.events.empty() && liveScreen.events.back() == "rows"; }));
    // Two answers went to the gone key and one to the live query, so exactly one page may be
    // logged. The three requests counted below are one by the gone query and two by the live one.
    EXPECT_EQ(std::count(liveScreen.events.begin(), liveScreen.events.end(), "rows"), 1);
    EXPECT_EQ(std::count(liveScreen.events.begin(), liveScreen.events.end(), "recv"), 1);
    EXPECT_EQ(server.tradeRequests().size(), 3u);
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(SearchCommLoopbackTest, EndedSessionPostsLogoutAndLogin) {
    struct SearchEndedCase {
        const char* name;
        int error;
        std::int32_t pageType;
        std::vector<int> posted;
    };
    // The page type of the host decides which pair is posted: 3802 and 3801 for the ordinary page,
    // 4650 and 4649 for the margin page. Logout comes before login in both, and an ordinary error
    // posts nothing.
    const SearchEndedCase cases[] = {
        {"-207001", -207001, 3822, {3802, 3801}},
        {"-204009", -204009, 3822, {3802, 3801}},
        {"-204007 on a margin page", -204007, 4650, {4650, 4649}},
        {"an ordinary error", -130, 3822, {}},
    };
    for (const SearchEndedCase& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        comm.alerts.clear();
        auto host = platform::New<SearchHostView>(CGRectMake(0, 0, 600, 335));
        host->setPageType(c.pageType);
        QMBUIBaseSearchComm query;
        // Only the page delegate is set. With a face delegate the error would go there, and the
        // host would not be asked about the ended session.
        query.setM_delegate(host.get());
        // The test keeps both arrays alive itself, as the query does not own them and drops a page
        // when they are gone.
        auto rows = std::make_shared<QMBSearchRows>();
        auto titles = std::make_shared<QMBSearchTitles>();
        query.setM_ayGridData(rows);
        query.setM_ayTitleData(titles);
        query.viewDidAppear(false);
        query.SetSearchSimple("117");
        // Affects one answer only, which is why the second load below succeeds without any further
        // change to the script.
        controls->failNext(account::kPositionQuery, c.error, account::kSessionEndedMessage);
        query.LoadPage();
        loop->advance(0.1);
        ASSERT_TRUE(processEventsUntil([&] { return !alertTexts().empty(); }));
        EXPECT_EQ(alertTexts(), std::vector<std::string>{account::kSessionEndedMessage});
        EXPECT_EQ(posted, c.posted);
        // An error reply is not counted as a page, so the later wait for pages to reach 1 can only
        // be met by the second request.
        EXPECT_EQ(host->pages, 0);

        // The next request is answered again.
        query.LoadPage();
        loop->advance(0.1);
        ASSERT_TRUE(processEventsUntil([&] { return host->pages == 1; }));
        // A full first page of 10 out of the 25 positions; the title row went into titles and is
        // not counted.
        EXPECT_EQ(rows->size(), 10u);
    }
}

}  // namespace
