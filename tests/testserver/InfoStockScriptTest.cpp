// The information of one stock or index on the information listener: the
// company columns (Actions 81 and 82, nested and paged), the latest news
// (Action 80 "4"), the intraday lists by column and menu site (Action 79),
// the article texts and the failures a test asks for. Requests are written
// by the client's own request builder and the replies read by its own
// parser.
#include "InfoScriptTestSupport.h"
#include "comm/QMBCInfoBase.h"
#include "comm/QMBCJyDataParse.h"
#include "comm/QMBExchangeDealRequest.h"
#include "platform/TextCodec.h"
#include "testserver/InfoScript.h"
#include "testserver/InfoStockScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Goes out with each request of send() and must come back in its reply.
constexpr std::int32_t kStockKey = 6543;

// Copies by length, so a zero byte inside the data does not cut the text short; an invalid buffer
// reads as "".
std::string stockBufferText(const QMBCHqDataBuffer& b) {
    return b.IsValid() ? std::string(b.data(), static_cast<std::size_t>(b.GetLength())) : std::string();
}

// Text that cannot be converted turns into a marker, which then shows up in the failing
// comparison.
std::string fromGbk(const std::string& gbk) { return platform::gb18030ToUtf8(gbk).value_or("<not GBK>"); }

// A reply as the client read it: ErrorNo, the message, MaxCount, the rows
// as "cell|cell|…" (UTF-8) and the raw table as text.
struct StockReply {
    int errorNo = 0;
    std::string message;
    // Stays empty when the reply has no MaxCount, which is thus not mistaken for "0".
    std::string maxCount;
    std::vector<std::string> rows;
    std::vector<std::size_t> cellCounts;
    std::string text;
    // The text that was sent, kept so that a test can check which action the builder chose.
    std::string request;
};

// A quote page's list builder: stock code (empty for none) and menu id.
QMBCInfoBase listBuilder(const std::string& code, const std::string& menu) {
    // The two values decide the action: a code with an empty menu id goes out as Action 81, a code
    // with a menu id as 82, and a menu id without a code as 80.
    QMBCInfoBase builder;
    builder.m_sStockCode.CopyStr(code.c_str());
    builder.m_sMenuID.CopyStr(menu.c_str());
    return builder;
}

// The intraday list's builder: holdings flag, column id and menu site.
QMBCInfoBase intradayBuilder(const std::string& code, const std::string& column, int site) {
    QMBCInfoBase builder = listBuilder(code, column);
    builder.m_bIsChiCangInfo = 1;
    // The site decides an extra line of the Action 79 request: 2 writes Direction=3, 3 writes
    // Direction=4, 4 and 5 write Op_type=1, and 5 adds menu_kind=3. Site 0 writes the MaxCount=50
    // and StartPos=0 pair.
    builder.m_bUsetMenuSite = site;
    return builder;
}

// Runs a request through the client's own code at both ends: the builder writes it, the base
// fixture sends it and feeds the reply to a parser, and send() copies the results out, since that
// parser lives only for the call.
class InfoStockScriptTest : public infotest::InfoScriptTest {
protected:
    // Works on the caller's builder, not a copy, so a paging test can move the same builder on
    // between calls.
    StockReply send(QMBCInfoBase& builder) {
        QMBCHqDataBuffer request;
        builder.GetMenu(nullptr, &request, kStockKey, true);
        StockReply out;
        out.request = stockBufferText(request);
        QMBCJyDataParse parser;
        askAndParse(out.request, parser);
        EXPECT_TRUE(parser.IsIphoneKey(kStockKey));
        // The reply must carry the number of the latest request, so this check comes before
        // another request is built.
        EXPECT_EQ(parser.GetReqno(), QMBExchangeDealRequest::LastReqno());
        out.errorNo = parser.GetErrorNo();
        // The message pointer may be null, and a std::string must not be made from that.
        out.message = fromGbk(parser.GetErrorMessage() ? parser.GetErrorMessage() : "");
        if (const auto max = parser.GetByName("MaxCount")) out.maxCount = stockBufferText(*max);
        for (const auto& row : parser.m_ayRetGrid) {
            std::string joined;
            // A bar closes each cell, the last one too, so empty cells remain visible: "a", "" and
            // "b" become "a||b|".
            for (const auto& cell : row) joined += fromGbk(stockBufferText(cell)) + "|";
            out.rows.push_back(joined);
            out.cellCounts.push_back(row.size());
        }
        out.text = fromGbk(stockBufferText(parser.m_strGridData));
        return out;
    }

    // The named parameter is an lvalue, so this calls the overload above and not itself; it lets a
    // test pass a temporary builder.
    StockReply send(QMBCInfoBase&& builder) { return send(builder); }
};

TEST_F(InfoStockScriptTest, CompanyColumnsListNodesAndArticlesAndNest) {
    // A node row has 1 in its fifth cell and its number of children in the title and the sixth; an
    // article row has a date, a time and 0. The lists agree with each other: 1101 announces (3)
    // and returns three rows, 1106 announces (2) and returns two.
    struct {
        const char* code;
        const char* menu;  // "" asks the top level (Action 81)
        const char* action;
        std::vector<std::string> rows;
    } const lists[] = {
        {"600000", "", "Action=81",
         {"1101|公司概况(3)|||1|(3)|", "1102|财务分析(3)|||1|(3)|", "110301|股东研究|2026-12-15|15:05|0|",
          "110401|分红融资|2026-12-15|14:40|0|", "1105|公司公告(45)|||1|(45)|"}},
        {"600000", "1101", "Action=82",
         {"110101|基本资料|2026-12-15|15:05|0|", "110102|发行上市|2026-12-15|14:40|0|",
          "110103|经营范围|2026-12-15|14:15|0|"}},
        {"000002", "1102", "Action=82",
         {"110201|主要财务指标|2026-12-15|15:05|0|", "110202|利润表|2026-12-15|14:40|0|",
          "1106|历年财务数据(2)|||1|(2)|"}},
        {"000002", "1106", "Action=82",
         {"110601|2025年年度报告摘要|2026-12-15|15:05|0|", "110602|2024年年度报告摘要|2026-12-15|14:40|0|"}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(std::string(list.code) + " " + list.menu);
        const StockReply reply = send(listBuilder(list.code, list.menu));
        // A search from the back that starts at position 0 can match only there, so this tests how
        // the request begins.
        EXPECT_EQ(reply.request.rfind(std::string(list.action) + "\r\nStockCode=" + list.code + "\r\n", 0), 0u)
            << reply.request;
        EXPECT_EQ(reply.errorNo, 0);
        EXPECT_EQ(reply.rows, list.rows);
        // These lists fit on one page, so the whole count equals the rows received.
        EXPECT_EQ(reply.maxCount, std::to_string(list.rows.size()));
    }
}

TEST_F(InfoStockScriptTest, TheLongColumnPagesByNineteenRows) {
    QMBCInfoBase builder = listBuilder("600000", testserver::info::kLongColumn);
    std::vector<std::size_t> pageSizes;
    std::vector<std::string> firstTitles;
    for (;;) {
        const StockReply reply = send(builder);
        ASSERT_EQ(reply.errorNo, 0);
        ASSERT_FALSE(reply.rows.empty());
        EXPECT_EQ(reply.maxCount, "45");
        // The builder never sees the reply, so the test hands it the total before asking
        // NextPage() whether there is more.
        builder.m_nHaveMax = std::stoi(reply.maxCount);
        pageSizes.push_back(reply.rows.size());
        // The id has six digits and its bar is at index 6; searching from 7 finds the bar after
        // the title, leaving "110501|title".
        firstTitles.push_back(reply.rows.front().substr(0, reply.rows.front().find('|', 7)));
        if (!builder.NextPage()) break;
        // Three pages are expected; this stops the loop after five if NextPage() keeps agreeing.
        ASSERT_LT(pageSizes.size(), 5u) << "paging must end";
    }
    // 45 rows make 19 + 19 + 7, so the pages begin at notices 1, 20 and 39.
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{19, 19, 7}));
    EXPECT_EQ(firstTitles, (std::vector<std::string>{"110501|示例银行：第1号临时公告", "110520|示例银行：第20号临时公告",
                                                     "110539|示例银行：第39号临时公告"}));
    // A page past the end has no rows and still the whole count.
    builder.m_nStartPos = 45;
    const StockReply past = send(builder);
    EXPECT_EQ(past.rows, std::vector<std::string>{});
    EXPECT_EQ(past.maxCount, "45");
}

TEST_F(InfoStockScriptTest, LatestNewsListsForTheMarketAndForAStock) {
    const StockReply market = send(listBuilder("", testserver::info::kLatestNews));
    EXPECT_EQ(market.request.rfind("Action=80\r\n", 0), 0u);
    ASSERT_EQ(market.rows.size(), 8u);
    EXPECT_EQ(market.rows[0], "40001|【沪深港快讯】两市午后震荡走高|2026-12-15|15:05|0|");
    // Markup, an ampersand and quotes in a title must arrive as they are, neither escaped nor
    // dropped.
    EXPECT_EQ(market.rows[3], "40004|<b>标记</b> & \"引号\" 测试|2026-12-15|13:50|0|");
    EXPECT_EQ(market.maxCount, "8");

    const StockReply stock = send(listBuilder("600000", testserver::info::kStockLatestNews));
    EXPECT_EQ(stock.request.rfind("Action=82\r\nStockCode=600000\r\n", 0), 0u);
    ASSERT_EQ(stock.rows.size(), 8u);
    // The id is made of the column, the six-digit code and a two-digit row: 10005, 600000, 01.
    // Lists for the whole market have 000000 in place of the code.
    EXPECT_EQ(stock.rows[0], "1000560000001|银行行业：景气度改善|2026-12-15|15:05|0|");
}

TEST_F(InfoStockScriptTest, ArticleTextsComeAsTheRawTable) {
    // The ids reach the edges of their lists: 110545 is the last of the 45 notices, and
    // 1000560000008 the last of eight news rows.
    struct {
        const char* code;
        const char* id;
        std::string text;
    } const articles[] = {
        // A company article through Action 82.
        {"600000", "110102",
         "示例银行（600000）发行上市\r\n一、发行上市的示例内容。\r\n二、600000的数据仅供测试。\r\n三、本页由测试服务器生成。"},
        {"000001", "110301", "(2026-12-15 09:00)深圳银行（000001）股东研究\r\n本节为000001的示例资料。\r\n数据截至2026年9月30日。"},
        {"600000", "110545",
         "示例银行（600000）示例银行：第45号临时公告\r\n一、示例银行：第45号临时公告的示例内容。\r\n二、600000的数据仅供测试。"
         "\r\n三、本页由测试服务器生成。"},
        // The latest news through Action 80: "标题:", a time alone, no ")", markup.
        {"", "40001", "(2026-12-15 15:05)标题:两市午后震荡走高\r\n沪指收涨0.56%，深成指涨0.81%。\r\n两市成交额放大至9800亿元。"},
        {"", "40002", "(2026-12-15 15:00)北向资金全天净买入41.2亿元，\r\n其中沪股通净买入25.6亿元。"},
        {"", "40003", "Market close: the Shanghai index rose 0.56%.\r\nTurnover grew on the day."},
        {"", "40004",
         "(2026-12-15 14:20)标题:标记测试\r\n<script>alert('x')</script> & <b>粗体</b> &amp; \"引号\"\r\n"
         "<img src=x onerror=alert(2)>第三行"},
        // Intraday articles, as the dialog asks them (Action 80) and as a stock list does (Action 82).
        {"", "1000160000001",
         "(2026-12-15 15:05)标题:示例银行：关于召开2026年第三次临时股东大会的通知\r\n本文为示例银行（600000）的示例资讯正文。\r\n"
         "第二段：以上内容仅供测试。"},
        {"", "1000200000202",
         "(2026-12-15 14:40)标题:<b>中国地产</b> & 机构调研纪要\r\n<script>alert('x')</script> & <b>粗体</b> &amp;\r\n"
         "调研纪要第二行。"},
        {"", "306700000003", "(2026-12-15 14:15)标题:两市逾三千只个股上涨\r\n本文为大盘的示例资讯正文。\r\n第二段：以上内容仅供测试。"},
        {"600000", "1000560000008",
         "(2026-12-15 12:10)标题:银行行业：年度展望\r\n本文为示例银行（600000）的示例资讯正文。\r\n第二段：以上内容仅供测试。"},
    };
    for (const auto& article : articles) {
        SCOPED_TRACE(article.id);
        QMBCInfoBase builder = listBuilder(article.code, article.id);
        builder.m_nStartPos = 1;
        const StockReply reply = send(builder);
        EXPECT_EQ(reply.errorNo, 0) << reply.message;
        // An article is not a list, so the raw table is compared, line breaks and markup included,
        // and not the parsed rows.
        EXPECT_EQ(reply.text, article.text);
    }
}

TEST_F(InfoStockScriptTest, EveryIntradayColumnFillsTheRowsItsLayoutNeeds) {
    // The value of filled follows the emptiest row. Column 10003 has an institution in cell 4 but
    // nothing in cell 3, so it stops at 3, while 10004 also fills the rating, institution and
    // price and reaches 6.
    struct {
        const char* code;
        const char* column;
        int site;
        const char* siteLine;  // what the menu site writes
        std::size_t filled;    // cells 1 to filled - 1 are not empty
        std::string first;
    } const columns[] = {
        {"600000", "10001", 0, "MaxCount=50\r\nStartPos=0", 3,
         "1000160000001|示例银行：关于召开2026年第三次临时股东大会的通知|15:05||||2026-12-15|"},
        {"600000", "10002", 0, "MaxCount=50\r\nStartPos=0", 3, "1000260000001|示例银行盘中快速拉升|15:05||||2026-12-15|"},
        {"600000", "10004", 3, "Direction=4", 6, "1000460000001|示例银行：业绩稳健增长|15:05|买入|朔禾证券|12.50|2026-12-15|"},
        {"000002", "10005", 2, "Direction=3", 5, "1000500000201|房地产行业：景气度改善|15:05|房地产|朔禾证券||2026-12-15|"},
        {"", "3067", 4, "Op_type=1", 3, "306700000001|沪指窄幅震荡 成交小幅萎缩|15:05||||2026-12-15|"},
        {"", "10003", 5, "Op_type=1\r\nmenu_kind=3", 3, "1000300000001|朔禾证券：市场周度策略|15:05||朔禾证券||2026-12-15|"},
        {"", "10004", 3, "Direction=4", 6, "1000400000001|示例银行:维持评级|15:05|买入|朔禾证券|12.50|2026-12-15|"},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(std::string(c.column) + " " + c.code);
        const StockReply reply = send(intradayBuilder(c.code, c.column, c.site));
        EXPECT_EQ(reply.request.rfind(std::string("Action=79\r\nStockCode=") + c.code + "\r\n", 0), 0u);
        EXPECT_NE(reply.request.find(c.siteLine), std::string::npos) << reply.request;
        ASSERT_EQ(reply.errorNo, 0) << reply.message;
        ASSERT_EQ(reply.rows.size(), 8u);
        EXPECT_EQ(reply.maxCount, "8");
        // Only the first row is compared in full; the loop below checks the shape of the others.
        EXPECT_EQ(reply.rows.front(), c.first);
        for (std::size_t row = 0; row < reply.rows.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(reply.cellCounts[row], 7u);
            // The cells the layout reads are filled.
            std::vector<std::string> cells;
            std::size_t from = 0;
            // Takes the joined row apart again. As each cell ends in a bar, no text is left over
            // when the search fails.
            for (std::size_t bar; (bar = reply.rows[row].find('|', from)) != std::string::npos; from = bar + 1)
                cells.push_back(reply.rows[row].substr(from, bar - from));
            for (std::size_t cell = 0; cell < c.filled; ++cell) EXPECT_FALSE(cells.at(cell).empty()) << cell;
        }
    }
    // The index research column holds one title without an institution.
    const StockReply research = send(intradayBuilder("", "10003", 5));
    // Row 4 of the list: its title has no institution in front, unlike that of row 1, yet the
    // institution cell is filled.
    EXPECT_EQ(research.rows.at(3), "1000300000004|市场情绪指标跟踪|13:50||南方证券||2026-12-15|");
}

TEST_F(InfoStockScriptTest, HeldStockListsStillComeFromTheirOwnHandler) {
    // Column 10001 was asked above with site 0 and gave eight rows of seven cells. Here the code
    // ends in a comma and the site is 1, and one row of nine cells shows that another handler
    // answered.
    QMBCInfoBase held = intradayBuilder("600000,", "10001", 1);
    const StockReply reply = send(held);
    ASSERT_EQ(reply.rows.size(), 1u);
    EXPECT_EQ(reply.cellCounts[0], 9u);
    EXPECT_EQ(reply.rows[0].rfind("10001600000|1215)(600000 示例银行 董事会决议公告)(09:00|", 0), 0u) << reply.rows[0];
    // An industry list of held stocks without codes is refused, not taken for an intraday list.
    const StockReply none = send(intradayBuilder("", "10005", 2));
    EXPECT_EQ(none.errorNo, testserver::info::kNoCodesError);
}

TEST_F(InfoStockScriptTest, RequestsTheServerCannotAnswerGetErrorReplies) {
    using namespace testserver::info;
    // Each case lies just outside what is accepted: "60000" is one digit short, 110104 follows the
    // three articles of 1101, and 1000160000009 asks for row 9 of eight. A column must also suit
    // the code: 10001 needs a stock, and 3067 must not have one.
    struct {
        const char* what;
        QMBCInfoBase request;
        int errorNo;
        const char* message;
    } const cases[] = {
        {"81 without a code", listBuilder("60000", ""), kNoStockError, kNoStockMessage},
        {"82 with letters in the code", listBuilder("60000a", "1101"), kNoStockError, kNoStockMessage},
        {"82 unknown column", listBuilder("600000", "1199"), kNoColumnError, kNoColumnMessage},
        {"82 article past the column", listBuilder("600000", "110104"), kNoColumnError, kNoColumnMessage},
        {"82 intraday id past the rows", listBuilder("600000", "1000160000009"), kNoColumnError, kNoColumnMessage},
        {"80 unknown id", listBuilder("", "49999"), kNoColumnError, kNoColumnMessage},
        {"79 stock column without a stock", intradayBuilder("", "10001", 0), kNoStockError, kNoStockMessage},
        {"79 index column for a stock", intradayBuilder("600000", "3067", 4), kNoKindError, kNoKindMessage},
        {"79 unknown column", intradayBuilder("600000", "10009", 0), kNoKindError, kNoKindMessage},
        {"79 short code", intradayBuilder("60000", "10002", 0), kNoStockError, kNoStockMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is const and send() needs a builder it may change, hence the copy.
        QMBCInfoBase builder = c.request;
        const StockReply reply = send(builder);
        EXPECT_EQ(reply.errorNo, c.errorNo);
        EXPECT_EQ(reply.message, c.message);
        // An error reply must bring no rows along with its message.
        EXPECT_EQ(reply.rows, std::vector<std::string>{});
    }
}

TEST_F(InfoStockScriptTest, EachListAndTextFailsOnDemandOnceAndOnlyItsOwn) {
    using namespace testserver::info;
    // A kind is as narrow as one column or one article: failing 1101 leaves 1102 alone, and
    // failing the text 40001 leaves 40002 alone.
    struct {
        std::string kind;
        QMBCInfoBase request;
        QMBCInfoBase neighbour;  // another kind, not touched
    } const cases[] = {
        {kStockColumnsKind, listBuilder("600000", ""), listBuilder("600000", "1101")},
        {stockColumnKind("1101"), listBuilder("600000", "1101"), listBuilder("600000", "1102")},
        {stockColumnKind("110101"), listBuilder("600000", "110101"), listBuilder("600000", "110102")},
        {stockColumnKind("10005"), listBuilder("600000", "10005"), listBuilder("600000", "")},
        {treeKind("4"), listBuilder("", "4"), listBuilder("", "40001")},
        {treeKind("40001"), listBuilder("", "40001"), listBuilder("", "40002")},
        {treeKind("1000160000001"), listBuilder("", "1000160000001"), listBuilder("", "4")},
        {intradayKind("10001"), intradayBuilder("600000", "10001", 0), intradayBuilder("600000", "10002", 0)},
        {intradayKind("10004"), intradayBuilder("", "10004", 3), intradayBuilder("", "3067", 4)},
        {intradayKind("10003"), intradayBuilder("", "10003", 5), intradayBuilder("", "10004", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QMBCInfoBase request = c.request;
        QMBCInfoBase neighbour = c.neighbour;
        // Shows that the request works undisturbed and serves as the measure for the last one.
        const StockReply good = send(request);
        ASSERT_EQ(good.errorNo, 0);
        // A list fills the rows and an article the raw text, so either will do here.
        ASSERT_FALSE(good.rows.empty() && good.text.empty());

        controls->failNext(c.kind, -9, "资讯服务暂停");
        // Sent between arming and failing: the neighbour must neither fail nor use up the failure
        // meant for the request.
        EXPECT_EQ(send(neighbour).errorNo, 0);
        const StockReply failed = send(request);
        EXPECT_EQ(failed.errorNo, -9);
        EXPECT_EQ(failed.message, "资讯服务暂停");

        // Armed only after the failure has been used, so that the two orders do not meet.
        controls->emptyNext(c.kind);
        const StockReply empty = send(request);
        // An empty answer is a success without content, unlike the failure before it.
        EXPECT_EQ(empty.errorNo, 0);
        EXPECT_EQ(empty.rows, std::vector<std::string>{});
        EXPECT_EQ(empty.text, "");

        // With both orders used up, the same request must give the same content as at the start.
        const StockReply again = send(request);
        EXPECT_EQ(again.rows, good.rows);
        EXPECT_EQ(again.text, good.text);
    }
    // Failures a test asked for must not be recorded as problems of the server.
    EXPECT_TRUE(server.problems().empty());
}

}  // namespace
